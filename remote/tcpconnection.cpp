/*
 * The class "tcpconnection": one stream socket (TCP on the loopback
 * address, or a Unix-domain socket in the user's private folder) behind
 * the transport methods "connect", "startlistening", "read", "readline",
 * "write", "waitforclientdisconnect" and "disconnect".  A listener runs on
 * its own thread and hands each accepted peer to its owner.
 */
#include <cstring>
#include <memory>
#include <string>

#include "stream_socket.h"
#include "transport.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/types.h"
#include "vyl/vylremote.h"

namespace vyl::remote {

namespace {

// Wraps one StreamSocket in an object that either connects out, or listens and produces further
// objects of its own kind. A listening object runs listen_thread, which puts an accepted socket
// into a new t_tcpconnection and passes it to hand_to_owner. The stop flag and the count of peers
// are shared with other threads, so an object is taken down in a fixed order: end the listener
// thread, wait for the count to reach 0, then delete. Lines are read byte by byte, content in one
// block.
struct t_tcpconnection {
    t_object ob;
    StreamSocket *socket;
    t_systhread listener;
    std::atomic<bool> *stop;
    std::atomic<int> *in_flight; /* peers of this listener being handled */
    t_object *owner;
    char handleimmediate;
    char wantsprefix;
};

t_class *s_class = nullptr;

/* Host and port, or a socket name, from a "connect" text. */
struct Address {
    std::string host;
    int port = 0;
    std::string name;
};

Address grok_url(const char *text)
{
    std::string url(text);
    size_t scheme = url.find("://");
    if (scheme != std::string::npos)
        url.erase(0, scheme + 3);
    url = url.substr(0, 2047);
    Address out;
    size_t colon = url.find(':');
    if (colon == std::string::npos) {
        out.name = url;
        return out;
    }
    out.host = url.substr(0, colon);
    std::string digits = url.substr(colon + 1);
    // At most five digits keep std::stoi in range. Anything else, such as "74x" or an empty port,
    // becomes -1, which also keeps tcp_connect from taking the text for a socket name.
    bool decimal = !digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
    out.port = decimal ? std::stoi(digits) : -1;
    return out;
}

std::string socket_path(const t_tcpconnection *x, const std::string &name)
{
    // An absolute path or an empty name passes unchanged even when wantsprefix is set.
    if (!x->wantsprefix || name.empty() || name[0] == '/')
        return name;
    return user_folder() + "/" + name;
}

void *tcp_new()
{
    auto *x = static_cast<t_tcpconnection *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // The C++ members are held by pointer because object_alloc works from the size of the struct
    // and runs no constructors; tcp_free deletes them.
    x->socket = new StreamSocket;
    x->stop = new std::atomic<bool>(false);
    x->in_flight = new std::atomic<int>(0);
    x->wantsprefix = 1;
    return x;
}

long tcp_stoplistening(t_tcpconnection *x)
{
    if (!x->listener)
        return 0;
    // The flag goes up before the shutdown wakes accept, or the thread could find it still down
    // and go round again. The close comes after the join, so the descriptor is not released while
    // the thread may still use it.
    x->stop->store(true);
    x->socket->shutdown();
    systhread_join(x->listener, nullptr);
    x->listener = nullptr;
    x->socket->close();
    return 0;
}

void tcp_free(t_tcpconnection *x)
{
    tcp_stoplistening(x);
    // Handler threads hold a pointer to in_flight, so the count must fall to 0 before it is
    // deleted. It cannot rise again, as the listener thread has been joined.
    while (x->in_flight->load() > 0)
        systhread_sleep(1);
    delete x->socket;
    delete x->stop;
    delete x->in_flight;
}

long tcp_connect(t_tcpconnection *x, t_symbol *s)
{
    if (!s)
        return -1;
    Address address = grok_url(s->s_name);
    bool ok;
    // A socket name leaves host empty and port 0; a malformed port is -1 and so takes the TCP
    // branch.
    if (address.host.empty() && address.port == 0) {
        vylremote_cpost(0, "tcpconnection_connect: calling connect\n");
        ok = x->socket->connectUnix(socket_path(x, address.name), 100);
        vylremote_cpost(0, ok ? "tcpconnection_connect: succeeded\n" : "tcpconnection_connect: failed!\n");
    } else {
        ok = x->socket->connectTcp(address.host, address.port, 100);
    }
    if (ok)
        x->socket->setReadTimeout(k_client_read_ms);
    return ok ? 0 : -1;
}

void *listen_thread(void *arg)
{
    auto *x = static_cast<t_tcpconnection *>(arg);
    while (!x->stop->load()) {
        std::unique_ptr<StreamSocket> peer = x->socket->accept();
        vylremote_cpost(0, "tcpconnection_listenthread: returned %p from waitForNextConnection\n",
                        static_cast<void *>(peer.get()));
        if (!peer) {
            // A null peer while stop is down means a failed accept; the pause keeps repeated
            // failures from spinning this thread.
            if (!x->stop->load())
                systhread_sleep(5);
            continue;
        }
        auto *connection = static_cast<t_tcpconnection *>(tcp_new());
        // The unique_ptr still owns the peer here and destroys it on the way round.
        if (!connection)
            continue;
        peer->setReadTimeout(k_server_read_ms);
        // The unconnected socket made by tcp_new gives way to the accepted one, which tcp_free
        // deletes from now on.
        delete connection->socket;
        connection->socket = peer.release();
        connection->wantsprefix = 0;
        connection->owner = x->owner;
        // The connection may already be freed when this returns, so nothing here may touch it
        // afterwards.
        hand_to_owner(x->owner, &connection->ob, x->handleimmediate != 0, x->in_flight);
    }
    return nullptr;
}

long tcp_startlistening(t_tcpconnection *x, long argc, t_atom *argv)
{
    if (argc < 2 || !argv)
        return -1;
    // The first atom is a port or a socket name, the second the owner. A running listener must be
    // joined before stop is lowered, as its thread reads the same flag, socket and owner.
    tcp_stoplistening(x);
    x->stop->store(false);
    x->owner = static_cast<t_object *>(atom_getobj(argv + 1));
    bool ok = false;
    if (atom_gettype(argv) == ATOMTYPE_LONG) {
        ok = x->socket->listenTcp(static_cast<int>(atom_getlong(argv)));
    } else if (atom_gettype(argv) == ATOMTYPE_SYM && atom_getsym(argv)->s_name[0]) {
        std::string refusal;
        ok = x->socket->listenUnix(socket_path(x, atom_getsym(argv)->s_name), &refusal);
        if (!refusal.empty())
            error("%s", refusal.c_str());
    }
    if (!ok)
        return -1;
    long err = systhread_create(listen_thread, x, 0, 0, 0, &x->listener);
    if (err)
        x->listener = nullptr;
    return err ? -1 : 0;
}

long tcp_isconnected(t_tcpconnection *x)
{
    return x->socket->isConnected() ? 1 : 0;
}

long tcp_write(t_tcpconnection *x, const char *bytes, long count)
{
    return x->socket->write(bytes, static_cast<int>(count));
}

long tcp_read(t_tcpconnection *x, char *buffer, long count)
{
    if (!buffer || count < 0)
        return -1;
    return x->socket->read(buffer, static_cast<int>(count));
}

long tcp_readline(t_tcpconnection *x, char **line, long *length)
{
    if (!line || !length || !x->socket->isConnected())
        return -1;
    // Reading one byte at a time leaves whatever follows the line on the socket, where tcp_read
    // then finds the content.
    return read_line([x](char *byte) -> long { return x->socket->read(byte, 1); }, false, line, length);
}

void tcp_waitforclientdisconnect(t_tcpconnection *x)
{
    char byte;
    // Bytes that arrive are thrown away; closing, an error or the read time limit ends the wait.
    while (x->socket->isConnected() && x->socket->read(&byte, 1) >= 1) {
    }
}

long tcp_disconnect(t_tcpconnection *x)
{
    // A listener does not count as connected, so it gets -1 here and is ended by stoplistening
    // instead.
    if (!x->socket->isConnected())
        return -1;
    x->socket->close();
    return 0;
}

void add_flag(t_class *c, const char *name, long offset)
{
    // The attribute is declared as a char at this offset, so the field behind it must stay a char.
    class_addattr(c, attr_offset_new(name, gensym("char"), 0, nullptr, nullptr, offset));
}

} // namespace

void tcpconnection_register()
{
    if (s_class)
        return;
    t_class *c = class_new("tcpconnection", as_method(tcp_new), as_method(tcp_free), sizeof(t_tcpconnection),
                           nullptr, 0);
    // These methods take raw C arguments, so callers such as write_bytes in wire.cpp must pass
    // exactly what the signatures expect.
    class_addmethod(c, as_method(tcp_connect), "connect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tcp_disconnect), "disconnect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tcp_startlistening), "startlistening", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tcp_stoplistening), "stoplistening", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tcp_isconnected), "isconnected", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tcp_write), "write", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tcp_read), "read", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tcp_readline), "readline", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tcp_waitforclientdisconnect), "waitforclientdisconnect", ATOMTYPE_CANT, 0);
    add_flag(c, "handleimmediate", offsetof(t_tcpconnection, handleimmediate));
    add_flag(c, "wantsprefix", offsetof(t_tcpconnection, wantsprefix));
    class_register(gensym("nobox"), c);
    s_class = c;
}

} // namespace vyl::remote
