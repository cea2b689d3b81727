// The server in this process: a client read made on the main thread keeps
// serving it (the nested pass), requests flagged 1 wait for the top-level
// pass, and a new server hands out ids from 1 again.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "remote_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"
#include "vyl/internal/remote.h"
#include "vyl/qelem.h"

namespace {

using namespace std::string_literals;

class Server : public vyl::tests::RemoteHome {
protected:
    Server()
    {
        port_ = vyl::tests::free_port();
        server_ = vylserver_new();
        t_atom port;
        atom_setlong(&port, port_);
        vylserver_start(server_, nullptr, 1, &port);
        sched_dequeue(); // the deferred start of listening
        gensym("remote_test_target")->s_thing = server_;
        url_ = "127.0.0.1:" + std::to_string(port_);
    }
    ~Server() override
    {
        gensym("remote_test_target")->s_thing = nullptr;
        vylserver_release(server_);
    }

    int port_ = 0;
    t_object *server_ = nullptr;
    std::string url_;
};

/* A raw request to the server; the socket stays open for its answer. */
std::unique_ptr<vyl::remote::StreamSocket> send_request(int port, const std::string &frame)
{
    auto socket = std::make_unique<vyl::remote::StreamSocket>();
    EXPECT_TRUE(socket->connectTcp("127.0.0.1", port, 1000));
    socket->write(frame.data(), static_cast<int>(frame.size()));
    return socket;
}

/* Runs the top-level pass once a request has arrived. */
void serve_arrived()
{
    for (int k = 0; k < 200 && vylserver_connectionspending() == 0; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sched_dequeue();
}

/* The answer line waiting on socket, or "" when none came in time. */
std::string answer(vyl::remote::StreamSocket *socket, int wait_ms)
{
    socket->setReadTimeout(wait_ms);
    std::string line;
    char byte = 0;
    while (socket->read(&byte, 1) == 1 && byte != '\n')
        line += byte;
    return line;
}

TEST_F(Server, AReadOnTheMainThreadServesCallsIntoThisProcess)
{
    t_remoteobject *self = remote_object_get(url_.c_str(), gensym("remote_test_target"), 0, nullptr);
    ASSERT_NE(self, nullptr);
    t_remoteobject *again = remote_object_get(url_.c_str(), gensym("remote_test_target"), 0, nullptr);
    ASSERT_NE(again, nullptr);
    long argc = 0;
    t_atom *argv = nullptr;
    ASSERT_EQ(remote_object_attr_getvalueof(again, gensym("startparam"), &argc, &argv, 0, nullptr), 0);
    ASSERT_EQ(argc, 1);
    EXPECT_EQ(atom_getlong(argv), port_);
    sysmem_freeptr(argv);
    object_free(self);
    object_free(again);
}

/* A method that answers the length and first byte of its request's content. */
t_kernel_err probe_content(t_object *, t_symbol *, long, t_atom *, t_atom *rv)
{
    long length = 0;
    char *content = nullptr;
    t_kernel_err err = vylserver_getcontent(&length, &content);
    atom_setlong(rv, err ? -1 : length * 1000 + (content ? content[0] : 0));
    return err;
}

TEST_F(Server, AMethodReadsTheContentOfItsRequest)
{
    static t_class *c = [] {
        t_class *made = class_new("remotecontentprobe", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(probe_content), "content", ATOMTYPE_GIMMEBACK, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_object *probe = static_cast<t_object *>(object_alloc(c));
    gensym("remote_content_probe")->s_thing = probe;
    t_remoteobject *remote = remote_object_get(url_.c_str(), gensym("remote_content_probe"), 0, nullptr);
    ASSERT_NE(remote, nullptr);
    t_atom rv;
    char bytes[] = "hello";
    EXPECT_EQ(remote_object_method_typed(remote, gensym("content"), 0, nullptr, &rv, 5, bytes), 0);
    EXPECT_EQ(atom_getlong(&rv), 5 * 1000 + 'h');
    EXPECT_EQ(vylserver_getcontent(nullptr, nullptr), -1) << "no request runs now";
    object_free(remote);
    gensym("remote_content_probe")->s_thing = nullptr;
    object_free(probe);
}

TEST_F(Server, RequestsFlaggedOneWaitUntilTheReadHasFinished)
{
    std::mutex sent;
    std::unique_ptr<vyl::remote::StreamSocket> plain, flagged;
    vyl::tests::FakePeer peer("remote message object_get_response 0 9\0\r\n"s, 1000, [&] {
        std::lock_guard<std::mutex> held(sent);
        flagged = send_request(port_, "remote flags 1 message object_get \"remote_test_target\"\0\r\n"s);
        plain = send_request(port_, "remote message object_get \"remote_test_target\"\0\r\n"s);
    });
    t_remoteobject *far = remote_object_get(peer.url().c_str(), gensym("x"), 0, nullptr);
    ASSERT_NE(far, nullptr);
    object_method(far, gensym("detach"));
    object_free(far);

    std::lock_guard<std::mutex> held(sent);
    EXPECT_EQ(answer(plain.get(), 100), "remote message object_get_response 0 1\0\r"s) << "served by the nested pass";
    EXPECT_EQ(vylserver_connectionspending(), 1);
    EXPECT_EQ(answer(flagged.get(), 100), "") << "held back while the read ran";
    sched_dequeue();
    EXPECT_EQ(answer(flagged.get(), 2000), "remote message object_get_response 0 2\0\r"s);
}

TEST_F(Server, IdsStartAtOneForEachNewServer)
{
    std::unique_ptr<vyl::remote::StreamSocket> first =
        send_request(port_, "remote message object_get \"remote_test_target\"\0\r\n"s);
    serve_arrived();
    EXPECT_EQ(answer(first.get(), 2000), "remote message object_get_response 0 1\0\r"s);
    first.reset();

    vylserver_release(server_);
    server_ = vylserver_new();
    t_atom port;
    atom_setlong(&port, port_);
    vylserver_start(server_, nullptr, 1, &port);
    sched_dequeue();
    gensym("remote_test_target")->s_thing = server_;
    std::unique_ptr<vyl::remote::StreamSocket> second =
        send_request(port_, "remote message object_get \"remote_test_target\"\0\r\n"s);
    serve_arrived();
    EXPECT_EQ(answer(second.get(), 2000), "remote message object_get_response 0 1\0\r"s);
}

TEST(ServerAlone, NamesThePeerOnTheNextPortOrTheLocalSocket)
{
    struct Case {
        long argc;
        long port;
        const char *peer;
    } cases[] = {{1, 7400, "vylremote://127.0.0.1:7401"}, {0, 0, "vfs64_8111"}};
    for (const Case &c : cases) {
        t_object *server = vylserver_new();
        t_atom port;
        atom_setlong(&port, c.port);
        vylserver_start(server, nullptr, c.argc, &port);
        EXPECT_EQ(vylserver_getremoteurl(), gensym(c.peer));
        vylserver_release(server);
    }
    EXPECT_EQ(vylserver_getremoteurl(), nullptr);
}

} // namespace
