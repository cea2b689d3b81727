/*
 * The class "ipcwrapper": gives its owner a message connection to a local
 * process on a TCP port, in the framing of the toolkit's inter-process
 * connections, so a peer built on the toolkit talks to it.  A reader thread
 * per connection hands each message to the owner's "handlemessage" on the
 * main thread, in order.
 */
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "ipc_frame.h"
#include "main_queue.h"
#include "remote_internal.h"
#include "stream_socket.h"
#include "worker_thread.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::remote {

namespace {

constexpr int k_connect_ms = 2000;

/* One connection of a wrapper; every call but the reader's is on the main thread. */
class WrapperConnection {
public:
    WrapperConnection(t_object *wrapper, t_object *owner, long port)
        : m_wrapper(wrapper), m_owner(owner), m_port(port), m_queue(wrapper)
    {
    }
    ~WrapperConnection() { disconnect(); }

    bool connect()
    {
        disconnect();
        m_socket = std::make_unique<StreamSocket>();
        if (!m_socket->connectTcp("127.0.0.1", static_cast<int>(m_port), k_connect_ms))
            return false;
        ++m_generation;
        m_connected.store(true);
        m_reader.start([this, generation = m_generation] { read_messages(generation); });
        cpost("WrapperInterprocessConnection(%p): VYL SIDE connection made %d\n", static_cast<void *>(this),
              static_cast<int>(m_port));
        return true;
    }

    void disconnect()
    {
        if (!m_socket)
            return;
        m_socket->shutdown();
        m_reader.join();
        m_socket.reset();
        lost();
    }

    bool send(const char *text)
    {
        if (!m_connected.load() && !connect())
            return false;
        std::string frame = ipc_frame(text, std::strlen(text) + 1);
        return m_socket->write(frame.data(), static_cast<int>(frame.size())) == static_cast<int>(frame.size());
    }

    /* Main thread: drops messages not yet handed over. */
    void forget_waiting() { m_queue.clear(); }

private:
    void read_messages(unsigned generation)
    {
        StreamSocket *socket = m_socket.get();
        auto read_exact = [socket](void *buffer, size_t count) {
            return socket->read(buffer, static_cast<int>(count)) == static_cast<int>(count);
        };
        for (;;) {
            auto message = std::make_shared<std::string>();
            FrameResult got = read_ipc_frame(read_exact, message.get());
            if (got == FrameResult::ended)
                break;
            if (got == FrameResult::message)
                m_queue.post([this, message] { deliver(*message); });
        }
        m_connected.store(false);
        m_queue.post([this, generation] {
            if (generation == m_generation)
                lost();
        });
    }

    void deliver(const std::string &message)
    {
        object_method(m_owner, gensym("handlemessage"), m_wrapper, message.data(),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(message.size())));
    }

    /* The end of a connection, told once. */
    void lost()
    {
        m_connected.store(false);
        if (m_told_generation == m_generation)
            return;
        m_told_generation = m_generation;
        cpost("WrapperInterprocessConnection(%p): VYL SIDE connection lost %d\n", static_cast<void *>(this),
              static_cast<int>(m_port));
    }

    t_object *m_wrapper;
    t_object *m_owner;
    long m_port;
    MainQueue m_queue;
    std::unique_ptr<StreamSocket> m_socket;
    WorkerThread m_reader;
    std::atomic<bool> m_connected{false};
    unsigned m_generation = 0;
    unsigned m_told_generation = 0;
};

struct t_ipcwrapper {
    t_object ob;
    WrapperConnection *connection;
};

t_class *s_class = nullptr;

void *ipcwrapper_new(t_object *owner, t_ptr_int port)
{
    auto *x = static_cast<t_ipcwrapper *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->connection = new (std::nothrow) WrapperConnection(&x->ob, owner, static_cast<long>(port));
    if (x->connection)
        x->connection->connect();
    return x;
}

void ipcwrapper_free(t_ipcwrapper *x)
{
    if (!x->connection)
        return;
    x->connection->disconnect();
    x->connection->forget_waiting();
    delete x->connection;
}

t_ptr_int ipcwrapper_connect(t_ipcwrapper *x)
{
    return x->connection && x->connection->connect() ? 1 : 0;
}

void ipcwrapper_disconnect(t_ipcwrapper *x)
{
    if (x->connection)
        x->connection->disconnect();
}

void ipcwrapper_sendmessage(t_ipcwrapper *x, const char *text)
{
    if (x->connection && text)
        x->connection->send(text);
}

} // namespace

void ipcwrapper_register()
{
    if (s_class)
        return;
    t_class *c = class_new("ipcwrapper", as_method(ipcwrapper_new), as_method(ipcwrapper_free),
                           sizeof(t_ipcwrapper), nullptr, 0);
    class_addmethod(c, as_method(ipcwrapper_connect), "connect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(ipcwrapper_disconnect), "disconnect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(ipcwrapper_sendmessage), "sendmessage", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}

} // namespace vyl::remote

extern "C" void jipcwrapper_initclass(void)
{
    vyl::remote::ipcwrapper_register();
    vyl::remote::jurl_register();
}
