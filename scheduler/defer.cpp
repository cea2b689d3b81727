/*
 * Deferred calls: records of the bare class "deferral" that hold a call
 * function(object, selector, argc, argv), a copy of its atoms and the
 * queue element that carries it to the main thread (a main-queue element,
 * or a "sysqelem" for defer_sys_low).  The record frees itself, atoms and
 * element with it, after its call ran.
 *
 * Every queued call for an object is dropped when the object is freed, the
 * "idlepriority" and system-queue ones included, so a pass never finds a
 * call for a freed object and never has to look at freed memory to tell.
 */
#include <cstring>
#include <mutex>

#include "queue_service.h"
#include "stored_call.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/qelem.h"
#include "vyl/symbol.h"
#include "vyl/sysqelem.h"
#include "vyl/systhread.h"
#include "vyl/internal/types.h"

namespace {

struct deferral {
    t_messlist *d_messlist;
    t_ptr_int d_magic;
    t_object *d_object;
    t_symbol *d_selector;
    method d_fn;
    short d_argc;
    t_atom *d_argv;
    void *d_element; /* t_qelem, or t_sysqelem for the system queue */
    char d_idle;
    bool d_system;   /* the element is a t_sysqelem */
};

enum class Queue { tail, front, system };

t_class *s_class = nullptr;
std::once_flag s_class_made;
t_symbol *s_idlepriority = nullptr;

void run(deferral *d);

void deferral_free(deferral *d)
{
    if (d->d_argv)
        sysmem_freeptr(d->d_argv);
    if (d->d_system)
        object_free(d->d_element);
    else
        qelem_free(static_cast<t_qelem *>(d->d_element));
}

void make_class()
{
    s_class = class_new("deferral", nullptr, as_method(deferral_free), sizeof(deferral), nullptr, 0);
    if (s_class)
        s_class->c_tiny = 1;
}

t_symbol *idlepriority()
{
    defer_init();
    return s_idlepriority;
}

bool copy_atoms(deferral *d, short argc, const t_atom *argv)
{
    if (argc <= 0 || !argv)
        return true;
    d->d_argv = reinterpret_cast<t_atom *>(sysmem_newptr(argc * static_cast<long>(sizeof(t_atom))));
    if (!d->d_argv)
        return false;
    std::memcpy(d->d_argv, argv, argc * sizeof(t_atom));
    d->d_argc = argc;
    return true;
}

deferral *deferral_new(void *x, method fn, t_symbol *s, short argc, t_atom *argv)
{
    std::call_once(s_class_made, make_class);
    if (argc < 0) {
        error("defer: negative argument count %ld", static_cast<long>(argc));
        return nullptr;
    }
    auto *d = static_cast<deferral *>(object_alloc(s_class));
    if (!d)
        return nullptr;
    d->d_object = static_cast<t_object *>(x);
    d->d_selector = s;
    d->d_fn = fn;
    if (!copy_atoms(d, argc, argv)) {
        object_free(d);
        return nullptr;
    }
    return d;
}

/* The element that carries the record, owned by the object so that freeing
   the object drops the call. */
bool attach_element(deferral *d, Queue queue)
{
    bool owned = !object_isnogood(d->d_object);
    if (queue == Queue::system) {
        t_sysqelem *e = sysqelem_new(d, as_method(run));
        d->d_element = e;
        d->d_system = true;
        if (e && owned)
            object_obex_needsqueuepurge_set(d->d_object, 1);
        return e != nullptr;
    }
    t_qelem *q = qelem_new(d, as_method(run));
    d->d_element = q;
    if (q && owned)
        qelem_setowner(q, d->d_object);
    return q != nullptr;
}

void *queue_call(void *x, method fn, t_symbol *s, short argc, t_atom *argv, Queue queue)
{
    deferral *d = deferral_new(x, fn, s, argc, argv);
    if (!d)
        return nullptr;
    if (!attach_element(d, queue)) {
        object_free(d);
        return nullptr;
    }
    d->d_idle = queue == Queue::front && s == idlepriority();
    if (queue == Queue::system)
        sysqelem_set(static_cast<t_sysqelem *>(d->d_element));
    else if (queue == Queue::front)
        qelem_front(static_cast<t_qelem *>(d->d_element));
    else
        qelem_set(static_cast<t_qelem *>(d->d_element));
    return d;
}

/* The function of the record's element, on either queue. */
void run(deferral *d)
{
    eventcontext_retarget(d, d->d_object);
    if (d->d_fn)
        vyl::sched::call_stored<void>(d->d_fn, d->d_object, d->d_selector, d->d_argc, d->d_argv);
    object_free(d);
}

} // namespace

void defer_init(void)
{
    static std::once_flag made;
    std::call_once(made, [] { s_idlepriority = gensym("idlepriority"); });
}

void *defer(void *x, method fn, t_symbol *s, short argc, t_atom *argv)
{
    if (!systhread_ismainthread())
        return defer_low(x, fn, s, argc, argv);
    if (argc < 0) {
        error("defer: negative argument count %ld", static_cast<long>(argc));
        return nullptr;
    }
    if (fn)
        vyl::sched::call_stored<void>(fn, static_cast<t_object *>(x), s, argc, argv);
    return nullptr;
}

void *defer_medium(void *x, method fn, t_symbol *s, short argc, t_atom *argv)
{
    return defer(x, fn, s, argc, argv);
}

void *defer_low(void *x, method fn, t_symbol *s, short argc, t_atom *argv)
{
    return queue_call(x, fn, s, argc, argv, Queue::tail);
}

void *defer_front(void *x, method fn, t_symbol *s, short argc, t_atom *argv)
{
    return queue_call(x, fn, s, argc, argv, Queue::front);
}

void *defer_sys_low(void *x, method fn, t_symbol *s, short argc, t_atom *argv)
{
    return queue_call(x, fn, s, argc, argv, Queue::system);
}

/* The purge of an object's queued calls: its main-queue elements (deferred
   records among them are freed with their element) and its deferred calls
   on the system queue. */
void sched_purgeqelems(t_object *owner)
{
    if (!owner)
        return;
    for (t_qelem *q : vyl::sched::take_owned(owner))
        if (q->q_fn == as_method(run))
            object_free(static_cast<deferral *>(q->q_arg));
    auto is_owners_call = [owner](t_sysqelem *e) {
        return e->s_fn == as_method(run) && static_cast<deferral *>(e->s_arg)->d_object == owner;
    };
    for (t_sysqelem *e : vyl::sched::take_system_if(is_owners_call))
        object_free(static_cast<deferral *>(e->s_arg));
}
