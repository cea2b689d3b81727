// The named-pipe transports: the FIFO pair and its modes, the wrapper's
// create, open and line reads, and a listener handing on a peer with its
// first byte held back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "remote_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/types.h"

namespace {

using vyl::tests::call;

class NamedPipe : public vyl::tests::RemoteHome {
protected:
    static t_object *wrapper() { return static_cast<t_object *>(object_new(gensym("nobox"), gensym("namedpipewrapper"))); }
    std::string folder() const { return home() + "/run/vyl"; }
};

TEST_F(NamedPipe, CreatingWithFlagOneNeedsANewName)
{
    t_object *a = wrapper();
    EXPECT_EQ(namedpipewrapper_createnewpipe_flags(a, gensym("fresh"), NAMEDPIPE_FLAG_MUSTBENEW), 0);
    struct stat info;
    ASSERT_EQ(stat((folder() + "/fresh_in").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    t_object *b = wrapper();
    EXPECT_EQ(namedpipewrapper_createnewpipe_flags(b, gensym("fresh"), NAMEDPIPE_FLAG_MUSTBENEW), -1);
    EXPECT_EQ(call(b, "createnewpipe", gensym("fresh")), 0) << "without the flag an existing pipe is taken";
    EXPECT_EQ(call(b, "openexisting", gensym("absent")), -1);
    object_free(b);
    object_free(a);
}

TEST_F(NamedPipe, TheWrapperReadsLinesEndedByLineFeedsOrZeroBytes)
{
    t_object *creator = wrapper();
    ASSERT_EQ(call(creator, "createnewpipe", gensym("lines")), 0);
    t_object *opener = wrapper();
    ASSERT_EQ(call(opener, "openexisting", gensym("lines")), 0);
    EXPECT_EQ(call(opener, "isopen"), 1);
    std::string bytes("abc\0def\r\n", 9);
    EXPECT_EQ(call(opener, "write", bytes.data(), reinterpret_cast<void *>(9L), reinterpret_cast<void *>(100L)), 9);
    for (const char *expected : {"abc", "def"}) {
        char *line = nullptr;
        long length = 0;
        EXPECT_EQ(call(creator, "readline", &line, &length, reinterpret_cast<void *>(1000L)), 0);
        EXPECT_STREQ(line, expected);
        sysmem_freeptr(line);
    }
    char buffer[4];
    EXPECT_EQ(call(creator, "read", buffer, reinterpret_cast<void *>(0L), reinterpret_cast<void *>(10L)), -1);
    EXPECT_EQ(call(creator, "close"), 0);
    EXPECT_EQ(call(creator, "close"), -1);
    object_free(opener);
    object_free(creator);
}

/* The owner of a listener: keeps the connection it is handed. */
struct Owner {
    t_object ob;
    std::atomic<t_object *> *handed;
};

void owner_handleconnection(Owner *x, t_object *connection)
{
    x->handed->store(connection);
}

TEST_F(NamedPipe, AListenerHandsOnItsPeerWithTheFirstByteHeldBack)
{
    static t_class *c = [] {
        t_class *made = class_new("pipetestowner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addmethod(made, as_method(owner_handleconnection), "handleconnection", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    std::atomic<t_object *> handed{nullptr};
    auto *owner = static_cast<Owner *>(object_alloc(c));
    owner->handed = &handed;
    t_object *listener = static_cast<t_object *>(object_new(gensym("nobox"), gensym("namedpipeconnection")));
    t_atom atoms[2];
    atom_setsym(atoms, gensym("served"));
    atom_setobj(atoms + 1, owner);
    ASSERT_EQ(call(listener, "startlistening", reinterpret_cast<void *>(2L), atoms), 0);

    t_object *client = static_cast<t_object *>(object_new(gensym("nobox"), gensym("namedpipeconnection")));
    bool connected = false;
    for (int k = 0; k < 200 && !connected; ++k) {
        connected = call(client, "connect", gensym("served")) == 0;
        if (!connected)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(connected);
    EXPECT_EQ(call(client, "write", const_cast<char *>("hello\n"), reinterpret_cast<void *>(6L)), 6);
    for (int k = 0; k < 200 && !handed.load(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    t_object *connection = handed.load();
    ASSERT_NE(connection, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(call(connection, "read", buffer, reinterpret_cast<void *>(1L)), 1);
    EXPECT_EQ(buffer[0], 'h');
    char *line = nullptr;
    long length = 0;
    EXPECT_EQ(call(connection, "readline", &line, &length), 0);
    EXPECT_STREQ(line, "ello");
    sysmem_freeptr(line);
    EXPECT_EQ(call(connection, "write", const_cast<char *>("ok\n"), reinterpret_cast<void *>(3L)), 3);
    line = nullptr;
    EXPECT_EQ(call(client, "readline", &line, &length), 0);
    EXPECT_STREQ(line, "ok");
    sysmem_freeptr(line);

    object_free(client);
    object_free(connection);
    call(listener, "stoplistening");
    object_free(listener);
    object_free(owner);
}

} // namespace
