// The search path kept in step with a peer: local changes forwarded to a
// recording peer (once, never echoed, nothing without a counterpart's name,
// tried again after an absent peer), the peer's own calls applied to the
// local search path, and the current instance's binding.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "remote_fixtures.h"
#include "vyl/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/remote.h"
#include "vyl/internal/types.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/qelem.h"

namespace {

using namespace std::string_literals;

/* The peer's answers: a handle id 7 for any name, 0 for any call. */
std::string answer_peer(const std::string &request)
{
    if (request.find("message object_get ") != std::string::npos)
        return "remote message object_get_response 0 7\0\r\n"s;
    return "remote message object_method_typed_response 0 0\0\r\n"s;
}

/* The calls on the counterpart among the peer's requests. */
std::vector<std::string> calls_of(const std::vector<std::string> &requests)
{
    std::vector<std::string> calls;
    for (const std::string &r : requests)
        if (r.find("object_method_typed ") != std::string::npos)
            calls.push_back(r.substr(0, r.find('\0')));
    return calls;
}

class PathSync : public vyl::tests::RemoteHome {
protected:
    PathSync()
    {
        remotevylpathsync_initclass();
        peer_port_ = vyl::tests::free_port();
        server_ = vylserver_new();
        t_atom port;
        atom_setlong(&port, peer_port_ - 1); // the peer is the next port up
        vylserver_start(server_, nullptr, 1, &port);
        sched_dequeue();
        lib1_ = make_folder("lib1");
        make_folder("lib1/sub");
    }
    ~PathSync() override
    {
        while (t_pathlink *first = *path_listhead(PATHLIST_SEARCH))
            path_remove(path_listhead(PATHLIST_SEARCH), first->path, 0);
        path_freeunlinked();
        vylserver_release(server_);
    }

    std::string make_folder(const std::string &relative)
    {
        std::string path = home() + "/" + relative;
        std::filesystem::create_directories(path);
        return path;
    }
    t_object *new_sync(const char *remote = nullptr)
    {
        t_atom name;
        atom_setsym(&name, gensym(remote ? remote : ""));
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("remotevylpathsync"), remote ? 1 : 0, &name));
    }
    /* The folder's name as the search path gives it. */
    static std::string full_name(const std::string &posix)
    {
        t_pathid path = 0;
        char file[MAX_PATH_CHARS];
        char name[MAX_PATH_CHARS];
        if (path_frompathname(posix.c_str(), &path, file) != 0 || path_topathname(path, "", name) != 0)
            return "";
        return name;
    }
    static long call_typed(t_object *x, const char *selector, std::vector<t_atom> args, t_atom *rv)
    {
        return static_cast<long>(object_method_typed(x, gensym(selector), static_cast<long>(args.size()),
                                                     args.empty() ? nullptr : args.data(), rv));
    }

    int peer_port_ = 0;
    t_object *server_ = nullptr;
    std::string lib1_;
};

TEST_F(PathSync, ALocalAddAndRemoveReachThePeerOnceAndASubfolderSendsNothing)
{
    vyl::tests::FakePeer peer(answer_peer, peer_port_);
    t_object *sync = new_sync("their_sync");
    ASSERT_NE(sync, nullptr);
    path_addnamed(PATHLIST_SEARCH, lib1_.c_str(), 1, 0); // brings lib1/sub in: not its own root
    std::string name = full_name(lib1_);
    path_removenamed(0, lib1_.c_str());
    std::vector<std::string> requests = peer.requests();
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(requests.front(), "remote message object_get \"their_sync\"\0\r\n"s);
    EXPECT_EQ(calls_of(requests),
              (std::vector<std::string>{"remote message object_method_typed 7 \"addpath\" \"" + name + "\" 1",
                                        "remote message object_method_typed 7 \"removepath\" \"" + name + "\" 0"}));
    object_free(sync);
}

TEST_F(PathSync, ThePeersOwnChangeIsAppliedAndNotSentBack)
{
    vyl::tests::FakePeer peer(answer_peer, peer_port_);
    t_object *sync = new_sync("their_sync");
    t_atom rv;
    t_atom folder;
    atom_setsym(&folder, gensym(lib1_.c_str()));
    t_atom flag;
    atom_setlong(&flag, 0);
    EXPECT_EQ(call_typed(sync, "addpath", {folder, flag}, &rv), 0);
    EXPECT_EQ(atom_getlong(&rv), 0);
    ASSERT_NE(*path_listhead(PATHLIST_SEARCH), nullptr);
    EXPECT_EQ(path_listcount(path_listhead(PATHLIST_SEARCH)), 1) << "not recursive";
    EXPECT_EQ(call_typed(sync, "removepath", {folder}, &rv), 0);
    EXPECT_EQ(*path_listhead(PATHLIST_SEARCH), nullptr);
    EXPECT_TRUE(peer.requests().empty());
    object_free(sync);
}

TEST_F(PathSync, WithoutACounterpartOrAPeerNothingIsSentAndTheNextChangeTriesAgain)
{
    t_object *alone = new_sync();
    {
        vyl::tests::FakePeer peer(answer_peer, peer_port_);
        path_addnamed(PATHLIST_SEARCH, lib1_.c_str(), 0, 0);
        path_removenamed(0, lib1_.c_str());
        EXPECT_TRUE(peer.requests().empty()) << "no remoteobjid";
    }
    object_free(alone);

    t_object *sync = new_sync("their_sync");
    path_addnamed(PATHLIST_SEARCH, lib1_.c_str(), 0, 0); // no peer listens: refused at once
    EXPECT_EQ(path_listcount(path_listhead(PATHLIST_SEARCH)), 1);
    vyl::tests::FakePeer peer(answer_peer, peer_port_);
    path_removenamed(0, lib1_.c_str());
    std::vector<std::string> calls = calls_of(peer.requests());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(" \"removepath\" "), std::string::npos);
    object_free(sync);
}

TEST_F(PathSync, ANotificationFromAnotherThreadIsForwardedFromTheMainThread)
{
    vyl::tests::FakePeer peer(answer_peer, peer_port_);
    t_object *sync = new_sync("their_sync");
    t_pathid path = 0;
    char file[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(lib1_.c_str(), &path, file), 0);
    std::thread([&] {
        t_atom args[2];
        atom_setlong(args, path);
        atom_setlong(args + 1, 1);
        object_method_typed(sync, gensym("notifypathadded"), 2, args, nullptr);
    }).join();
    EXPECT_TRUE(peer.requests().empty()) << "not from the notifying thread";
    sched_dequeue();
    EXPECT_EQ(calls_of(peer.requests()).size(), 1u);
    object_free(sync);
}

TEST_F(PathSync, PeerCallsReadAndAddSeveralPaths)
{
    t_object *sync = new_sync();
    std::string lib2 = make_folder("lib2");
    std::string lib3 = make_folder("lib3");
    t_atom rv;
    call_typed(sync, "getallpaths", {}, &rv);
    EXPECT_EQ(atom_gettype(&rv), ATOMTYPE_NOTHING) << "an empty search path gives no array";

    for (const char *selector : {"addpath", "removepath"}) {
        atom_setlong(&rv, 0);
        EXPECT_EQ(call_typed(sync, selector, {}, &rv), -1) << selector << " without arguments";
        EXPECT_EQ(atom_getlong(&rv), -1) << selector;
    }

    t_atom five[5];
    atom_setsym(five, gensym(lib1_.c_str()));
    atom_setlong(five + 1, 1);
    atom_setsym(five + 2, gensym(lib2.c_str()));
    atom_setlong(five + 3, 0);
    atom_setsym(five + 4, gensym(lib3.c_str()));
    call_typed(sync, "addpaths", {five[0], five[1], five[2], five[3], five[4]}, &rv);

    atom_setlong(&rv, 0);
    call_typed(sync, "getallpaths", {}, &rv);
    ASSERT_EQ(atom_gettype(&rv), ATOMTYPE_OBJ);
    long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(atom_getobj(&rv)), &ac, &av);
    ASSERT_EQ(ac, 4) << "two pairs applied, the fifth atom ignored, lib1/sub not a root";
    EXPECT_EQ(atom_getsym(av)->s_name, full_name(lib1_));
    EXPECT_EQ(atom_getlong(av + 1), 1);
    EXPECT_EQ(atom_getsym(av + 2)->s_name, full_name(lib2));
    EXPECT_EQ(atom_getlong(av + 3), 0);
    object_free(atom_getobj(&rv));
    object_free(sync);
}

TEST_F(PathSync, OnlyFreeingTheCurrentInstanceClearsItsBinding)
{
    t_symbol *current = gensym("##remotevylpathsync_instance##");
    t_object *older = new_sync();
    t_object *newer = new_sync();
    EXPECT_EQ(current->s_thing, newer);
    t_symbol *local = object_attr_getsym(newer, gensym("localobjid"));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->s_thing, newer) << "a peer reaches it by that name";
    object_free(older);
    EXPECT_EQ(current->s_thing, newer);
    object_free(newer);
    EXPECT_EQ(current->s_thing, nullptr);
    EXPECT_EQ(local->s_thing, nullptr);
}

} // namespace
