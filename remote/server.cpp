/*
 * The remote server: the single "vylserver" of this process listens on a
 * TCP port of the loopback address or on a local socket, reads each
 * request on the connection's own thread, and runs it on the main thread,
 * where all object work belongs.  Only the six request selectors run;
 * any other is answered "<selector>_response" -1.  A client read made on
 * the main thread keeps serving through the nested pass.
 */
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "remote_internal.h"
#include "transport.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/types.h"
#include "vyl/defer.h"
#include "vyl/qelem.h"
#include "vyl/quittask.h"

namespace {

/* One request in flight, from its arrival to its answer. */
struct Request {
    t_object *connection = nullptr;
    t_symbol *s = nullptr;
    long argc = 0;
    t_atom *argv = nullptr;
    t_atom_long flags = 0;
    long contentlength = 0;
    char *content = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;

    void finish()
    {
        sysmem_freeptr(argv);
        sysmem_freeptr(content);
        argv = nullptr;
        content = nullptr;
        std::lock_guard<std::mutex> held(mutex);
        done = true;
        wake.notify_one();
    }
};

/* One id handed out: the symbol whose bound object it names. */
struct Entry {
    t_symbol *symbol;
    bool owned;
};

struct t_vylserver {
    t_object ob;
    std::map<t_atom_long, Entry> *table;
    t_object *transport;
    t_atom_long nextid;
    t_atom startparam;
    t_symbol *peer;
    std::deque<Request *> *pending;
    t_qelem *service;
    t_systhread_mutex lock;
    t_systhread_cond cond;
    int entercount;
    bool closing; /* being freed: new requests are not taken */
};

t_class *s_class = nullptr;
/* The process's single server; client reads on other threads ask for it. */
std::atomic<t_vylserver *> s_vylserver_instance{nullptr};

t_vylserver *instance()
{
    return s_vylserver_instance.load();
}
Request *s_current = nullptr;

t_symbol *instance_symbol()
{
    return gensym("s_vylserver_instance");
}

void respond(Request *r, long argc, t_atom *argv, long contentlength = 0, char *content = nullptr)
{
    std::string name = std::string(r->s->s_name) + "_response";
    vylremote_sendmessage(r->connection, gensym(name.c_str()), argc, argv, 0, contentlength, content);
}

void respond_code(Request *r, t_kernel_err err)
{
    t_atom code;
    atom_setlong(&code, err);
    respond(r, 1, &code);
}

void respond_id(Request *r, t_kernel_err err, t_atom_long id)
{
    t_atom atoms[2];
    atom_setlong(atoms, err);
    atom_setlong(atoms + 1, id);
    respond(r, 2, atoms);
}

bool named(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_SYM && atom_getsym(a)->s_name[0];
}

t_atom_long hand_out(t_vylserver *x, t_symbol *symbol, bool owned)
{
    t_atom_long id = x->nextid++;
    (*x->table)[id] = Entry{symbol, owned};
    return id;
}

t_object *object_of(t_vylserver *x, const t_atom *id)
{
    auto found = x->table->find(atom_getlong(id));
    t_object *object = found != x->table->end() ? found->second.symbol->s_thing : nullptr;
    if (!object)
        vylremote_cpost(0, "vylserver_getobjectfromid: NULL object: so=%p bound_symbol=%s\n",
                        found != x->table->end() ? static_cast<void *>(&found->second) : nullptr,
                        found != x->table->end() ? found->second.symbol->s_name : "(null)");
    return object;
}

void *make_object(t_symbol *name_space, t_symbol *classname, long argc, t_atom *argv)
{
    void *made = object_new_typed(name_space, classname, argc, argv);
    if (made)
        return made;
    // The audio extension registers its classes when first asked for one.
    cpost("loading audio lib!\n");
    if (!gensym("dsp")->s_thing) {
        if (void *probe = object_new(gensym("box"), gensym("cycle~")))
            object_free(probe);
    }
    return object_new_typed(name_space, classname, argc, argv);
}

void serve_new(t_vylserver *x, Request *r)
{
    t_object *made = nullptr;
    if (r->argc >= 2 && named(r->argv) && named(r->argv + 1))
        made = static_cast<t_object *>(
            make_object(atom_getsym(r->argv), atom_getsym(r->argv + 1), r->argc - 2, r->argv + 2));
    if (!made) {
        respond_id(r, KERNEL_ERR_GENERIC, 0);
        return;
    }
    t_symbol *symbol = symbol_unique();
    symbol->s_thing = made;
    respond_id(r, KERNEL_ERR_NONE, hand_out(x, symbol, true));
}

void serve_get(t_vylserver *x, Request *r)
{
    if (r->argc < 1 || !named(r->argv) || !atom_getsym(r->argv)->s_thing) {
        respond_id(r, KERNEL_ERR_GENERIC, 0);
        return;
    }
    respond_id(r, KERNEL_ERR_NONE, hand_out(x, atom_getsym(r->argv), false));
}

void serve_free(t_vylserver *x, Request *r)
{
    auto found = r->argc >= 1 ? x->table->find(atom_getlong(r->argv)) : x->table->end();
    if (found == x->table->end()) {
        respond_code(r, KERNEL_ERR_GENERIC);
        return;
    }
    Entry entry = found->second;
    x->table->erase(found);
    if (entry.owned && entry.symbol->s_thing) {
        t_object *object = entry.symbol->s_thing;
        entry.symbol->s_thing = nullptr;
        object_free(object);
    }
    respond_code(r, KERNEL_ERR_NONE);
}

/* A returned object travels as its class name with its serialised form as
   content; the object itself is handed over and freed here. */
void serve_method(t_vylserver *x, Request *r)
{
    t_object *object = r->argc >= 2 && atom_gettype(r->argv + 1) == ATOMTYPE_SYM ? object_of(x, r->argv) : nullptr;
    if (!object) {
        respond_code(r, KERNEL_ERR_GENERIC);
        return;
    }
    t_symbol *selector = atom_getsym(r->argv + 1);
    vylremote_cpost(0, "vylservercontext_object_method_typed: calling %s method on %p\n", selector->s_name,
                    static_cast<void *>(object));
    t_atom answer[2];
    atom_setlong(answer, 0);
    answer[1].a_type = ATOMTYPE_NOTHING;
    atom_setlong(answer, object_method_typed(object, selector, r->argc - 2, r->argv + 2, answer + 1));
    t_handle blob = nullptr;
    if (atom_gettype(answer + 1) == ATOMTYPE_OBJ) {
        auto *returned = static_cast<t_object *>(atom_getobj(answer + 1));
        atom_setlong(answer + 1, 0);
        if (returned && object_getmethod(returned, gensym("serializeblob"))) {
            atom_setsym(answer + 1, object_classname(returned));
            object_method(returned, gensym("serializeblob"), &blob);
        } else if (returned) {
            vylremote_cpost(0, "vylservercontext_object_method_typed: object atom but no serializeblob\n");
        }
        if (returned)
            object_free(returned);
    }
    long count = atom_gettype(answer + 1) == ATOMTYPE_NOTHING ? 1 : 2;
    long size = blob ? static_cast<long>(sysmem_handlesize(blob)) : 0;
    respond(r, count, answer, size, blob ? *blob : nullptr);
    if (blob)
        sysmem_freehandle(blob);
}

void serve_attr_set(t_vylserver *x, Request *r)
{
    t_object *object = r->argc >= 2 && named(r->argv + 1) ? object_of(x, r->argv) : nullptr;
    if (!object) {
        respond_code(r, KERNEL_ERR_GENERIC);
        return;
    }
    t_symbol *name = atom_getsym(r->argv + 1);
    vylremote_cpost(0, "vylservercontext_object_attr_setvalueof: attrname=%s and obj=%p\n", name->s_name,
                    static_cast<void *>(object));
    respond_code(r, object_attr_setvalueof(object, name, r->argc - 2, r->argv + 2));
}

void serve_attr_get(t_vylserver *x, Request *r)
{
    t_object *object = r->argc >= 2 && named(r->argv + 1) ? object_of(x, r->argv) : nullptr;
    if (!object) {
        respond_code(r, KERNEL_ERR_GENERIC);
        return;
    }
    t_symbol *name = atom_getsym(r->argv + 1);
    vylremote_cpost(0, "vylservercontext_object_attr_getvalueof: attrname=%s obj=%p\n", name->s_name,
                    static_cast<void *>(object));
    long count = 0;
    t_atom *values = nullptr;
    t_kernel_err err = object_attr_getvalueof(object, name, &count, &values);
    if (err)
        count = 0;
    t_atom *answer = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>((count + 1) * sizeof(t_atom))));
    if (answer) {
        atom_setlong(answer, err);
        for (long k = 0; k < count; ++k)
            answer[k + 1] = values[k];
        respond(r, count + 1, answer);
    } else {
        respond_code(r, KERNEL_ERR_OUT_OF_MEMORY);
    }
    sysmem_freeptr(answer);
    sysmem_freeptr(values);
}

struct Handler {
    const char *selector;
    void (*serve)(t_vylserver *, Request *);
};

const Handler k_handlers[] = {
    {"object_new_typed", serve_new},
    {"object_get", serve_get},
    {"object_free", serve_free},
    {"object_method_typed", serve_method},
    {"object_attr_setvalueof", serve_attr_set},
    {"object_attr_getvalueof", serve_attr_get},
};

void run_request(t_vylserver *x, Request *r)
{
    Request *previous = s_current;
    s_current = r;
    const Handler *handler = nullptr;
    for (const Handler &h : k_handlers)
        if (std::strcmp(h.selector, r->s->s_name) == 0)
            handler = &h;
    if (handler)
        handler->serve(x, r);
    else
        respond_code(r, KERNEL_ERR_GENERIC);
    s_current = previous;
    r->finish();
}

/* The next request to run, taken out of the list; requests flagged 1 stay
   while nested. */
Request *take_request(t_vylserver *x, bool nested)
{
    systhread_mutex_lock(x->lock);
    Request *taken = nullptr;
    for (auto at = x->pending->begin(); at != x->pending->end(); ++at) {
        if (nested && ((*at)->flags & 1))
            continue;
        taken = *at;
        x->pending->erase(at);
        break;
    }
    systhread_mutex_unlock(x->lock);
    return taken;
}

void serve_pending(t_vylserver *x, bool nested)
{
    ++x->entercount;
    vylremote_cpost(0, "vylserver_serviceconnections: fromread=%s entercount=%d\n", nested ? "true" : "false",
                    x->entercount);
    while (Request *r = take_request(x, nested))
        run_request(x, r);
    --x->entercount;
}

void service_top(t_vylserver *x)
{
    serve_pending(x, false);
}

void free_connection(t_object *connection, t_symbol *, short, t_atom *)
{
    object_free(connection);
}

long server_handleconnection(t_vylserver *x, t_object *connection)
{
    vylremote_cpost(0, "vylserver_handleconnection: x=%p connection=%p\n", static_cast<void *>(x),
                    static_cast<void *>(connection));
    auto *r = new Request;
    r->connection = connection;
    if (vylremote_readmessage(connection, &r->s, &r->argc, &r->argv, &r->flags, &r->contentlength, &r->content)) {
        sysmem_freeptr(r->argv);
        sysmem_freeptr(r->content);
        delete r;
        defer_low(connection, as_method(free_connection), nullptr, 0, nullptr);
        return -1;
    }
    systhread_mutex_lock(x->lock);
    bool taken = !x->closing;
    if (taken) {
        x->pending->push_back(r);
        qelem_set(x->service);
        systhread_cond_signal(x->cond);
    }
    systhread_mutex_unlock(x->lock);
    if (!taken)
        r->finish();
    {
        std::unique_lock<std::mutex> held(r->mutex);
        r->wake.wait(held, [r] { return r->done; });
    }
    vylremote_cpost(0, "vylserver_handleconnection: x=%p connection=%p msc=%p waitcompletion returned\n",
                    static_cast<void *>(x), static_cast<void *>(connection), static_cast<void *>(r));
    object_method(connection, gensym("waitforclientdisconnect"));
    vylremote_cpost(0, "vylserver_handleconnection: x=%p connection=%p msc=%p waitforclientdisconnect returned\n",
                    static_cast<void *>(x), static_cast<void *>(connection), static_cast<void *>(r));
    object_method(connection, gensym("disconnect"));
    vylremote_cpost(0, "vylservercontext_free: x=%p\n", static_cast<void *>(r));
    delete r;
    defer_low(connection, as_method(free_connection), nullptr, 0, nullptr);
    return 0;
}

void start_listening(t_vylserver *x, t_symbol *, short argc, t_atom *argv)
{
    if (x->transport && argc == 1) {
        t_atom atoms[2] = {argv[0], {}};
        atom_setobj(atoms + 1, &x->ob);
        object_method(x->transport, gensym("startlistening"), reinterpret_cast<void *>(2L), atoms);
    }
}

void stop_transport(t_vylserver *x)
{
    if (!x->transport)
        return;
    object_method(x->transport, gensym("stoplistening"));
    object_free(x->transport);
    x->transport = nullptr;
}

/* No longer the process's server: a new one may start at once. */
void retire(t_vylserver *x)
{
    if (s_vylserver_instance == x)
        s_vylserver_instance = nullptr;
    if (instance_symbol()->s_thing == &x->ob)
        instance_symbol()->s_thing = nullptr;
    if (x->transport)
        object_method(x->transport, gensym("stoplistening"));
}

void server_free(t_vylserver *x)
{
    quittask_remove2(as_method(object_free), x);
    retire(x);
    // Requests not run yet get no answer; freeing the transport then waits
    // until no connection thread can reach this server any more.
    systhread_mutex_lock(x->lock);
    x->closing = true;
    std::deque<Request *> left;
    left.swap(*x->pending);
    systhread_mutex_unlock(x->lock);
    for (Request *r : left)
        r->finish();
    stop_transport(x);
    delete x->table;
    delete x->pending;
    qelem_free(x->service);
    systhread_cond_free(x->cond);
    systhread_mutex_free(x->lock);
}

void free_later(t_vylserver *x, t_symbol *, short, t_atom *)
{
    object_free(x);
}

void *server_new()
{
    auto *x = static_cast<t_vylserver *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->table = new std::map<t_atom_long, Entry>;
    x->pending = new std::deque<Request *>;
    x->nextid = 1;
    x->service = qelem_new(x, as_method(service_top));
    systhread_mutex_new(&x->lock, 0);
    systhread_cond_new(&x->cond);
    atom_setsym(&x->startparam, gensym("vfs64_8111"));
    x->peer = gensym("vfs64_8111");
    return x;
}

} // namespace

namespace vyl::remote {

void server_register()
{
    if (s_class)
        return;
    t_class *c = class_new("vylserver", as_method(server_new), as_method(server_free), sizeof(t_vylserver), nullptr,
                           0);
    class_addmethod(c, as_method(vylserver_start), "start", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylserver_stop), "stop", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(server_handleconnection), "handleconnection", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("startparam", gensym("atom"), 0, nullptr, nullptr,
                                     offsetof(t_vylserver, startparam)));
    class_register(gensym("nobox"), c);
    s_class = c;
}

bool server_exists()
{
    return instance() != nullptr;
}

void server_service_nested()
{
    if (t_vylserver *x = instance())
        serve_pending(x, true);
}

void server_wait_unless(const std::atomic<bool> &done)
{
    t_vylserver *x = instance();
    if (!x || done.load())
        return;
    bool runnable = false;
    for (Request *r : *x->pending)
        runnable = runnable || !(r->flags & 1);
    if (!runnable)
        systhread_cond_wait(x->cond, x->lock);
}

} // namespace vyl::remote

extern "C" {

t_object *vylserver_new(void)
{
    vylremote_init();
    if (t_vylserver *old = instance())
        object_free(old);
    auto *x = static_cast<t_vylserver *>(object_new(gensym("nobox"), gensym("vylserver")));
    if (!x)
        return nullptr;
    s_vylserver_instance = x;
    instance_symbol()->s_thing = &x->ob;
    quittask_install(as_method(object_free), x);
    return &x->ob;
}

void vylserver_release(t_object *server)
{
    auto *x = reinterpret_cast<t_vylserver *>(server);
    if (!x)
        return;
    if (x->entercount == 0) {
        object_free(x);
        return;
    }
    // Asked from a request it is running: the request answers first.
    retire(x);
    defer_low(x, as_method(free_later), nullptr, 0, nullptr);
}

t_object *vylserver_instance(void)
{
    return s_vylserver_instance ? &instance()->ob : nullptr;
}

void vylserver_start(t_object *server, t_symbol *, long argc, t_atom *argv)
{
    auto *x = reinterpret_cast<t_vylserver *>(server);
    if (!x)
        return;
    stop_transport(x);
    t_atom listen;
    if (argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_LONG) {
        atom_setsym(&x->startparam, gensym("vfs64_8111"));
        x->peer = gensym("vfs64_8111");
        atom_setsym(&listen, gensym("vfs64_8111_LS"));
    } else {
        t_atom_long port = atom_getlong(argv);
        atom_setlong(&x->startparam, port);
        char url[64];
        std::snprintf(url, sizeof url, "vylremote://127.0.0.1:%ld", static_cast<long>(port + 1));
        x->peer = gensym(url);
        atom_setlong(&listen, port);
    }
    x->transport = static_cast<t_object *>(object_new(gensym("nobox"), gensym("tcpconnection")));
    if (x->transport)
        defer_low(x, as_method(start_listening), nullptr, 1, &listen);
}

long vylserver_stop(t_object *server)
{
    auto *x = reinterpret_cast<t_vylserver *>(server);
    if (!x || !x->transport)
        return -1;
    return reinterpret_cast<t_ptr_int>(object_method(x->transport, gensym("stoplistening")));
}

t_symbol *vylserver_getremoteurl(void)
{
    if (t_vylserver *x = instance())
        return x->peer;
    const char *line = g_vylapp_commandline;
    const char *at = line ? std::strstr(line, "/sms ") : nullptr;
    t_object *application = gensym("vyl")->s_thing;
    if (!at || !application)
        return nullptr;
    long argc = 0;
    t_atom *argv = nullptr;
    atom_setparse(&argc, &argv, at + 5);
    t_atom rv;
    object_method_typed(application, gensym("startvylserver"), argc > 0 ? 1 : 0, argv, &rv);
    sysmem_freeptr(argv);
    return instance() ? instance()->peer : nullptr;
}

t_kernel_err vylserver_getcontent(long *contentlength, char **content)
{
    if (contentlength)
        *contentlength = 0;
    if (content)
        *content = nullptr;
    if (!s_current)
        return KERNEL_ERR_GENERIC;
    if (contentlength)
        *contentlength = s_current->contentlength;
    if (content)
        *content = s_current->content;
    return KERNEL_ERR_NONE;
}

t_kernel_err vylserver_readmessage_lock(void)
{
    return instance() ? static_cast<t_kernel_err>(systhread_mutex_lock(instance()->lock))
                                : static_cast<t_kernel_err>(KERNEL_ERR_GENERIC);
}

t_kernel_err vylserver_readmessage_unlock(void)
{
    return instance() ? static_cast<t_kernel_err>(systhread_mutex_unlock(instance()->lock))
                                : static_cast<t_kernel_err>(KERNEL_ERR_GENERIC);
}

t_kernel_err vylserver_readmessage_signal(void)
{
    return instance() ? static_cast<t_kernel_err>(systhread_cond_signal(instance()->cond))
                                : static_cast<t_kernel_err>(KERNEL_ERR_GENERIC);
}

t_kernel_err vylserver_readmessage_wait(void)
{
    return instance()
               ? static_cast<t_kernel_err>(systhread_cond_wait(instance()->cond, instance()->lock))
               : static_cast<t_kernel_err>(KERNEL_ERR_GENERIC);
}

long vylserver_connectionspending(void)
{
    if (!instance())
        return 0;
    systhread_mutex_lock(instance()->lock);
    long n = static_cast<long>(instance()->pending->size());
    systhread_mutex_unlock(instance()->lock);
    return n;
}

} // extern "C"
