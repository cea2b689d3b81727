// The message connection to a local process, against a peer on the
// toolkit's own connection server and against raw peers sending bad
// frames: messages both ways with their bytes, in order on the main thread,
// the connection lines in the log, and a connection closed on a bad frame.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ipc_frame.h"
#include "log_capture.h"
#include "remote_fixtures.h"
#include "toolkit_peer.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"
#include "vyl/internal/remote.h"
#include "vyl/internal/systhread.h"
#include "vyl/qelem.h"

namespace {

using namespace std::string_literals;

/* An owner of the test: keeps each message and whether it came on the main thread. */
struct IpcOwner {
    // The header comes first because one address serves both as t_object * and as IpcOwner *.
    t_object ob;
};
struct IpcReceived {
    t_object *wrapper;
    std::string bytes;
    bool on_main;
};
// Shared by the owners and the tests without a lock, which holds as long as messages arrive on the
// main thread, where the tests read it.
std::vector<IpcReceived> s_ipc_received;

void record_message(IpcOwner *, t_object *wrapper, const char *bytes, t_ptr_int count)
{
    // Copied by count, not up to a zero byte, so zeros inside a message are kept and nothing
    // points into the sender's buffer after the call.
    s_ipc_received.push_back({wrapper, std::string(bytes, static_cast<size_t>(count)), systhread_ismainthread() != 0});
}

// The class is made and registered once, on the first call; later calls just allocate another
// instance, which the caller frees.
t_object *new_owner()
{
    static t_class *c = [] {
        t_class *k = class_new("ipcwrapper_test_owner", nullptr, nullptr, sizeof(IpcOwner), nullptr, 0, 0);
        class_addmethod(k, as_method(record_message), "handlemessage", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

// Runs the main thread's queue until done() holds or the time is up. The queue is run once more
// after the loop, so work queued during the last sleep still counts, and a surplus message can
// show up in a later size check.
bool ipc_pump_until(const std::function<bool()> &done, int wait_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        sched_dequeue();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sched_dequeue();
    return done();
}

class IpcWrapper : public vyl::tests::RemoteHome {
protected:
    IpcWrapper()
    {
        // The class has to be set up before new_wrapper asks for an "ipcwrapper" by name.
        jipcwrapper_initclass();
        s_ipc_received.clear();
        owner_ = new_owner();
    }
    // The tests free their wrapper in the body, so the owner it was given outlives it.
    ~IpcWrapper() override { object_free(owner_); }
    t_object *new_wrapper(int port)
    {
        // object_new takes variable arguments, so the port is widened to t_ptr_int by hand; a bare
        // int could be read back with the wrong size.
        return static_cast<t_object *>(
            object_new(gensym("nobox"), gensym("ipcwrapper"), owner_, static_cast<t_ptr_int>(port)));
    }

    t_object *owner_ = nullptr;
};

TEST_F(IpcWrapper, TradesMessagesWithAToolkitPeer)
{
    LogCapture log;
    vyl::tests::ToolkitPeer peer;
    ASSERT_NE(peer.port(), 0);
    t_object *wrapper = new_wrapper(peer.port());
    ASSERT_NE(wrapper, nullptr);
    // Nothing has been sent yet: making the wrapper is enough to connect.
    ASSERT_TRUE(peer.wait_connected(5000));
    const std::string port = std::to_string(peer.port());
    EXPECT_TRUE(log.holds("): VYL SIDE connection made " + port + "\n"));
    object_method(wrapper, gensym("sendmessage"), "abc");
    // Four bytes arrive for "abc", as the closing zero is sent along.
    EXPECT_EQ(peer.wait_messages(1, 5000), (std::vector<std::string>{"abc\0"s}));

    constexpr int k_count = 1000;
    // Length and number both vary, so a lost, merged or swapped message shows: i = 41 gives 41 %
    // 40 = 1 and the text "message x41".
    for (int i = 0; i < k_count; ++i)
        ASSERT_TRUE(peer.send("message " + std::string(static_cast<size_t>(i % 40), 'x') + std::to_string(i)));
    // Waits for at least 1000; the exact count is checked next, so a message delivered twice fails
    // there.
    ASSERT_TRUE(ipc_pump_until([] { return s_ipc_received.size() >= k_count; }, 20000)) << s_ipc_received.size();
    ASSERT_EQ(s_ipc_received.size(), static_cast<size_t>(k_count));
    for (int i = 0; i < k_count; ++i) {
        EXPECT_EQ(s_ipc_received[i].bytes, "message " + std::string(static_cast<size_t>(i % 40), 'x') + std::to_string(i));
        EXPECT_EQ(s_ipc_received[i].wrapper, wrapper);
        EXPECT_TRUE(s_ipc_received[i].on_main);
    }
    // Freeing the wrapper closes the connection, which writes the "connection lost" line checked
    // next.
    object_free(wrapper);
    EXPECT_TRUE(log.holds("): VYL SIDE connection lost " + port + "\n"));
}

TEST_F(IpcWrapper, WithNoPeerSendingGivesUpSilently)
{
    LogCapture log;
    int port = vyl::tests::free_port();
    t_object *wrapper = new_wrapper(port);
    auto before = std::chrono::steady_clock::now();
    object_method(wrapper, gensym("sendmessage"), "abc");
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1)) << "a refused connection answers at once";
    EXPECT_FALSE(log.holds("connection made"));
    object_free(wrapper);
    // A connection that was not made is not reported lost either.
    EXPECT_FALSE(log.holds("connection lost"));
}

TEST_F(IpcWrapper, BadFramesCloseTheConnectionAndDeliverNothing)
{
    // Builds the eight bytes before a message, magic then length, each with its low byte first: a
    // length of 5 becomes 05 00 00 00.
    auto header = [](uint32_t magic, uint32_t length) {
        std::string h(8, '\0');
        for (int i = 0; i < 4; ++i) {
            h[i] = static_cast<char>(magic >> (8 * i));
            h[4 + i] = static_cast<char>(length >> (8 * i));
        }
        return h;
    };
    // Put behind most of the bad frames, to show whether reading went on after them.
    const std::string good = vyl::remote::ipc_frame("ok", 2);
    struct Case {
        const char *what;
        std::string bytes;
        bool delivered_after; /* the good frame behind it arrives */
        bool peer_closes;     /* else the wrapper must close by itself */
    } cases[] = {
        {"a length of 2^31", header(vyl::remote::k_ipc_magic, 0x80000000u) + good, false, false},
        {"a length past 64 MiB", header(vyl::remote::k_ipc_magic, (64u << 20) + 1) + good, false, false},
        {"a wrong magic", header(0x12345678u, 2) + "ok" + good, false, false},
        {"a cut-short message", header(vyl::remote::k_ipc_magic, 5) + "ab", false, true},
        {"a message of no bytes", header(vyl::remote::k_ipc_magic, 0) + good, true, false},
    };
    for (const Case &c : cases) {
        // A new capture for each case, because freeing the wrapper of the case before may itself
        // log "connection lost".
        LogCapture log;
        s_ipc_received.clear();
        vyl::remote::StreamSocket listener;
        // The listener must be open before the wrapper is made, since the wrapper connects on
        // creation.
        int port = vyl::tests::listen_on_free_port(&listener);
        t_object *wrapper = new_wrapper(port);
        std::unique_ptr<vyl::remote::StreamSocket> peer = listener.accept();
        ASSERT_NE(peer, nullptr) << c.what;
        peer->write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        // The cut-short header promises 5 bytes and 2 follow, which could still be a slow sender;
        // the end of the stream is what makes it bad. In the other closing cases the peer stays
        // open, so the wrapper has to act on the header.
        if (c.peer_closes)
            peer->shutdown();
        if (c.delivered_after) {
            EXPECT_TRUE(ipc_pump_until([] { return !s_ipc_received.empty(); }, 5000)) << c.what;
            // An empty message must not cost the connection: the good frame behind it still gets
            // through.
            EXPECT_FALSE(log.holds("connection lost")) << c.what;
        } else {
            EXPECT_TRUE(ipc_pump_until([&] { return log.holds("connection lost"); }, 5000)) << c.what;
            // Looked at after the connection is reported lost and the queue has run again, so a
            // good frame read by mistake would have been delivered.
            EXPECT_TRUE(s_ipc_received.empty()) << c.what;
        }
        object_free(wrapper);
    }
}

} // namespace
