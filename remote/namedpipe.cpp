/*
 * The named-pipe transports: "namedpipeconnection", with the transport
 * methods of "tcpconnection" over a FIFO pair (its listener offers the
 * pipe to one peer at a time, keeping the peer's first byte), and
 * "namedpipewrapper", plain access to one pipe for scripts and plug-ins.
 */
#include <memory>
#include <mutex>
#include <string>

#include "fifo_pair.h"
#include "remote_internal.h"
#include "transport.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/types.h"

namespace vyl::remote {

namespace {

using Busy = std::shared_ptr<std::atomic<bool>>;

struct t_namedpipeconnection {
    t_object ob;
    FifoPair *pipe;
    t_systhread listener;
    std::recursive_mutex *lock; /* guards the listener's current pipe */
    std::atomic<bool> *stop;
    t_object *owner;
    t_symbol *name;
    char heldback;
    char pending;
    std::atomic<int> *in_flight;
    Busy *busy; /* set while a peer of the listener talks on its pipe */
    char handleimmediate;
};

struct t_namedpipewrapper {
    t_object ob;
    FifoPair *pipe;
};

t_class *s_connection_class = nullptr;
t_class *s_wrapper_class = nullptr;

void *pipe_new()
{
    auto *x = static_cast<t_namedpipeconnection *>(object_alloc(s_connection_class));
    if (!x)
        return nullptr;
    x->lock = new std::recursive_mutex;
    x->stop = new std::atomic<bool>(false);
    x->in_flight = new std::atomic<int>(0);
    x->busy = new Busy(std::make_shared<std::atomic<bool>>(false));
    x->name = gensym("");
    return x;
}

long pipe_stoplistening(t_namedpipeconnection *x)
{
    if (!x->listener)
        return 0;
    x->stop->store(true);
    {
        std::lock_guard<std::recursive_mutex> held(*x->lock);
        if (x->pipe)
            x->pipe->close();
    }
    systhread_join(x->listener, nullptr);
    x->listener = nullptr;
    delete x->pipe;
    x->pipe = nullptr;
    return 0;
}

/* The peer is done with the listener's pipe: the next may come. */
void release_pipe(t_namedpipeconnection *x)
{
    (*x->busy)->store(false);
}

void pipe_free(t_namedpipeconnection *x)
{
    pipe_stoplistening(x);
    while (x->in_flight->load() > 0)
        systhread_sleep(1);
    release_pipe(x);
    delete x->pipe;
    delete x->lock;
    delete x->stop;
    delete x->in_flight;
    delete x->busy;
}

long pipe_connect(t_namedpipeconnection *x, t_symbol *s)
{
    if (!s)
        return -1;
    delete x->pipe;
    x->pipe = new FifoPair;
    return x->pipe->openExisting(s->s_name) ? 0 : -1;
}

long pipe_disconnect(t_namedpipeconnection *x)
{
    if (!x->pipe)
        return -1;
    delete x->pipe;
    x->pipe = nullptr;
    release_pipe(x);
    return 0;
}

void *pipe_listenthread(void *arg)
{
    auto *x = static_cast<t_namedpipeconnection *>(arg);
    while (!x->stop->load()) {
        if ((*x->busy)->load()) {
            systhread_sleep(5);
            continue;
        }
        auto *pipe = new FifoPair;
        {
            std::lock_guard<std::recursive_mutex> held(*x->lock);
            delete x->pipe;
            x->pipe = pipe;
        }
        if (!pipe->create(x->name->s_name, false)) {
            systhread_sleep(5);
            continue;
        }
        char first = 0;
        if (pipe->read(&first, 1, -1) != 1)
            continue;
        auto *connection = static_cast<t_namedpipeconnection *>(pipe_new());
        {
            std::lock_guard<std::recursive_mutex> held(*x->lock);
            x->pipe = nullptr;
        }
        if (!connection) {
            delete pipe;
            continue;
        }
        connection->pipe = pipe;
        connection->heldback = first;
        connection->pending = 1;
        connection->owner = x->owner;
        connection->name = x->name;
        *connection->busy = *x->busy;
        (*x->busy)->store(true);
        hand_to_owner(x->owner, &connection->ob, x->handleimmediate != 0, x->in_flight);
    }
    return nullptr;
}

long pipe_startlistening(t_namedpipeconnection *x, long argc, t_atom *argv)
{
    if (argc < 2 || !argv || atom_gettype(argv) != ATOMTYPE_SYM || !atom_getsym(argv)->s_name[0])
        return -1;
    pipe_stoplistening(x);
    x->stop->store(false);
    x->name = atom_getsym(argv);
    x->owner = static_cast<t_object *>(atom_getobj(argv + 1));
    return systhread_create(pipe_listenthread, x, 0, 0, 0, &x->listener) ? -1 : 0;
}

long pipe_isconnected(t_namedpipeconnection *x)
{
    return x->pipe && x->pipe->isOpen() ? 1 : 0;
}

long pipe_write(t_namedpipeconnection *x, const char *bytes, long count)
{
    return x->pipe ? x->pipe->write(bytes, static_cast<int>(count)) : 0;
}

long pipe_read(t_namedpipeconnection *x, char *buffer, long count)
{
    if (!x->pipe || !buffer || count < 1)
        return 0;
    if (!x->pending)
        return x->pipe->read(buffer, static_cast<int>(count), k_server_read_ms);
    buffer[0] = x->heldback;
    x->pending = 0;
    if (count == 1)
        return 1;
    int more = x->pipe->read(buffer + 1, static_cast<int>(count - 1), 1);
    return 1 + (more > 0 ? more : 0);
}

long pipe_readline(t_namedpipeconnection *x, char **line, long *length)
{
    if (!line || !length || !pipe_isconnected(x))
        return -1;
    return read_line([x](char *byte) -> long { return pipe_read(x, byte, 1) == 1 ? 1 : -1; }, false, line, length);
}

void pipe_waitforclientdisconnect(t_namedpipeconnection *x)
{
    char byte;
    while (pipe_isconnected(x) && pipe_read(x, &byte, 1) >= 1) {
    }
}

void *wrapper_new()
{
    auto *x = static_cast<t_namedpipewrapper *>(object_alloc(s_wrapper_class));
    if (x)
        x->pipe = new FifoPair;
    return x;
}

void wrapper_free(t_namedpipewrapper *x)
{
    delete x->pipe;
}

long wrapper_createnewpipe(t_namedpipewrapper *x, t_symbol *name)
{
    return namedpipewrapper_createnewpipe_flags(&x->ob, name, 0);
}

long wrapper_openexisting(t_namedpipewrapper *x, t_symbol *name)
{
    return name && x->pipe->openExisting(name->s_name) ? 0 : -1;
}

long wrapper_isopen(t_namedpipewrapper *x)
{
    return x->pipe->isOpen() ? 1 : 0;
}

long wrapper_close(t_namedpipewrapper *x)
{
    if (!x->pipe->isOpen())
        return -1;
    delete x->pipe;
    x->pipe = new FifoPair;
    return 0;
}

/* The write waits for the peer to read as long as it takes. */
long wrapper_write(t_namedpipewrapper *x, const char *bytes, long count, long)
{
    return x->pipe->write(bytes, static_cast<int>(count));
}

long wrapper_read(t_namedpipewrapper *x, char *buffer, long count, long timeout_ms)
{
    if (!buffer || count <= 0)
        return -1;
    return x->pipe->read(buffer, static_cast<int>(count), static_cast<int>(timeout_ms));
}

long wrapper_readline(t_namedpipewrapper *x, char **line, long *length, long timeout_ms)
{
    if (!line || !length || !x->pipe->isOpen())
        return -1;
    return read_line([x, timeout_ms](char *byte) -> long { return x->pipe->read(byte, 1, static_cast<int>(timeout_ms)); },
                     true, line, length);
}

} // namespace

void namedpipe_register()
{
    if (s_connection_class)
        return;
    t_class *c = class_new("namedpipeconnection", as_method(pipe_new), as_method(pipe_free),
                           sizeof(t_namedpipeconnection), nullptr, 0);
    class_addmethod(c, as_method(pipe_connect), "connect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pipe_disconnect), "disconnect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pipe_startlistening), "startlistening", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pipe_stoplistening), "stoplistening", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pipe_isconnected), "isconnected", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pipe_write), "write", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pipe_read), "read", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pipe_readline), "readline", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pipe_waitforclientdisconnect), "waitforclientdisconnect", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("handleimmediate", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_namedpipeconnection, handleimmediate)));
    class_register(gensym("nobox"), c);
    s_connection_class = c;

    t_class *w = class_new("namedpipewrapper", as_method(wrapper_new), as_method(wrapper_free),
                           sizeof(t_namedpipewrapper), nullptr, 0);
    class_addmethod(w, as_method(wrapper_createnewpipe), "createnewpipe", ATOMTYPE_CANT, 0);
    class_addmethod(w, as_method(wrapper_openexisting), "openexisting", ATOMTYPE_CANT, 0);
    class_addmethod(w, as_method(wrapper_isopen), "isopen", ATOMTYPE_CANT, 0);
    class_addmethod(w, as_method(wrapper_close), "close", ATOMTYPE_CANT, 0);
    class_addmethod(w, as_method(wrapper_write), "write", ATOMTYPE_CANT, 0);
    class_addmethod(w, as_method(wrapper_read), "read", ATOMTYPE_CANT, 0);
    class_addmethod(w, as_method(wrapper_readline), "readline", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), w);
    s_wrapper_class = w;
}

} // namespace vyl::remote

extern "C" t_kernel_err namedpipewrapper_createnewpipe_flags(t_object *x, t_symbol *name, long flags)
{
    auto *w = reinterpret_cast<vyl::remote::t_namedpipewrapper *>(x);
    if (!w || !name || !name->s_name[0])
        return KERNEL_ERR_GENERIC;
    delete w->pipe;
    w->pipe = new vyl::remote::FifoPair;
    return w->pipe->create(name->s_name, (flags & NAMEDPIPE_FLAG_MUSTBENEW) != 0) ? KERNEL_ERR_NONE
                                                                                  : KERNEL_ERR_GENERIC;
}
