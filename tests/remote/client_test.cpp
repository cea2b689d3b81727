// The client calls against a running `vyl --headless /sms PORT`: creating,
// looking up, calling methods (an object answer re-made here) and reading
// and setting attributes.
#include <gtest/gtest.h>

#include <string>

#include "remote_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/vylremote.h"

namespace {

// The tests here share one headless process, so what one of them changes there is still changed
// for the next.
class Client : public vyl::tests::RemoteHome {
protected:
    static void SetUpTestSuite()
    {
        // The port is picked first, since both the process's argument and url_ are built from it.
        port_ = vyl::tests::free_port();
        vyl_ = new vyl::tests::HeadlessVyl(std::to_string(port_));
        url_ = "vylremote://127.0.0.1:" + std::to_string(port_);
        // Checked last: a failure here returns at once, and vyl_ is then already set for
        // TearDownTestSuite to delete.
        ASSERT_TRUE(vyl::tests::HeadlessVyl::answers(url_));
    }
    static void TearDownTestSuite()
    {
        delete vyl_;
        vyl_ = nullptr;
    }
    static const char *url() { return url_.c_str(); }

    static inline int port_ = 0;
    static inline std::string url_;
    static inline vyl::tests::HeadlessVyl *vyl_ = nullptr;
};

// Parses text into atoms, sends them with the selector and frees them again. A null text sends no
// arguments. The answer lands in rv; when it is an object, the caller frees it.
t_kernel_err call_method(t_remoteobject *x, const char *selector, const char *text, t_atom *rv)
{
    long argc = 0;
    t_atom *argv = nullptr;
    if (text)
        atom_setparse(&argc, &argv, text);
    t_kernel_err err = remote_object_method_typed(x, gensym(selector), argc, argv, rv, 0, nullptr);
    sysmem_freeptr(argv);
    return err;
}

TEST_F(Client, MakesADictionaryThereAndCallsItsMethods)
{
    t_remoteobject *dict = remote_object_new_typed(url(), gensym("nobox"), gensym("dictwrap"), 0, nullptr, 0, nullptr);
    ASSERT_NE(dict, nullptr);
    t_atom rv;
    EXPECT_EQ(call_method(dict, "set", "a 1", &rv), 0);
    ASSERT_EQ(call_method(dict, "get", "a", &rv), 0);
    EXPECT_EQ(atom_gettype(&rv), ATOMTYPE_LONG);
    EXPECT_EQ(atom_getlong(&rv), 1);

    ASSERT_EQ(call_method(dict, "getkeys", nullptr, &rv), 0);
    ASSERT_EQ(atom_gettype(&rv), ATOMTYPE_OBJ);
    // The key list comes back as an object of this process, which can be asked directly and has to
    // be freed here.
    auto *keys = static_cast<t_object *>(atom_getobj(&rv));
    EXPECT_EQ(object_classname(keys), gensym("atomarray"));
    long count = 0;
    t_atom *atoms = nullptr;
    object_method(keys, gensym("getatoms"), &count, &atoms);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getsym(atoms), gensym("a"));
    // Freed after the last read of atoms, which getatoms handed out from it.
    object_free(keys);
    object_free(dict);
}

TEST_F(Client, ReadsAndSetsAttributes)
{
    t_remoteobject *app = remote_object_get(url(), gensym("vyl"), 0, nullptr);
    ASSERT_NE(app, nullptr);
    long argc = 0;
    t_atom *argv = nullptr;
    t_atom five;
    atom_setlong(&five, 5);
    EXPECT_EQ(remote_object_attr_setvalueof(app, gensym("eventinterval"), 1, &five, 0, nullptr), 0);
    ASSERT_EQ(remote_object_attr_getvalueof(app, gensym("eventinterval"), &argc, &argv, 0, nullptr), 0);
    ASSERT_EQ(argc, 1);
    EXPECT_EQ(atom_getlong(argv), 5);
    // The values were allocated for the caller, who frees them.
    sysmem_freeptr(argv);
    // The setting lives in the shared process and would outlast this test, so 5 is replaced.
    atom_setlong(&five, 2);
    remote_object_attr_setvalueof(app, gensym("eventinterval"), 1, &five, 0, nullptr);

    // An attribute that is not there answers the code alone: no values.
    EXPECT_NE(remote_object_attr_getvalueof(app, gensym("no_such_attribute"), &argc, &argv, 0, nullptr), 0);
    // Before the failing call argc was 1 and argv still held the freed address, so the zero and
    // the null must have been written by that call.
    EXPECT_EQ(argc, 0);
    EXPECT_EQ(argv, nullptr);
    object_free(app);
}

TEST_F(Client, UnknownNamesAndAbsentPeersGiveNoHandle)
{
    EXPECT_EQ(remote_object_get(url(), gensym("no_object_bound_here"), 0, nullptr), nullptr);
    std::string absent = "127.0.0.1:" + std::to_string(vyl::tests::free_port());
    EXPECT_EQ(remote_object_get(absent.c_str(), gensym("vyl"), 0, nullptr), nullptr);
    EXPECT_EQ(remote_object_method_typed(nullptr, gensym("x"), 0, nullptr, nullptr, 0, nullptr), -1);
}

TEST(ClientAlone, FreeingADetachedHandleSendsNothing)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero byte inside the text; a plain C string would end there and lose
    // the \r\n.
    vyl::tests::FakePeer peer("remote message object_get_response 0 7\0\r\n"s);
    t_remoteobject *kept = remote_object_get(peer.url().c_str(), gensym("vyl"), 0, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(peer.first_request(), "remote message object_get \"vyl\"\0\r\n"s);
    // A detached handle is released here alone. The two gets account for both connections counted
    // below; a message sent on freeing kept would have made it three.
    object_method(kept, gensym("detach"));
    object_free(kept);
    t_remoteobject *dropped = remote_object_get(peer.url().c_str(), gensym("vyl"), 0, nullptr);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(peer.connections(), 2);
    object_free(dropped);
    EXPECT_EQ(peer.connections(), 3) << "freeing an attached handle frees the remote object";
}

TEST(ClientAlone, AShortOrWrongResponseGivesNoHandle)
{
    using namespace std::string_literals;
    // The first response has the right name but one number where "0 7" has two, the second has two
    // numbers under another request's name, and the third has no message form at all.
    for (std::string response : {"remote message object_get_response 0\0\r\n"s,
                                 "remote message object_new_typed_response 0 3\0\r\n"s, "garbage\r\n"s}) {
        vyl::tests::FakePeer peer(response);
        EXPECT_EQ(remote_object_get(peer.url().c_str(), gensym("vyl"), 0, nullptr), nullptr) << response;
    }
}

} // namespace
