/*
 * The per-thread message stacks of the debugger.  A thread's stack is made
 * on its first traced send (or first query), kept in the thread table and
 * registered in the namespace "stack", where the debugger window finds
 * it; stacks are never removed.  The node links change only on the owning
 * thread, under the stack's lock, because the debugger window reads them
 * from the main thread.
 */
#include <mutex>

#include "messstack_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_stack_class = nullptr;
std::once_flag s_initialized;
std::mutex s_table_lock;            /* the thread table has no lock of its own */
thread_local t_msg_stack *s_current = nullptr;

t_msg_stack *msg_stack_new(t_systhread thread)
{
    auto *x = static_cast<t_msg_stack *>(object_alloc(s_stack_class));
    if (!x)
        return nullptr;
    x->s_thread = thread;
    if (systhread_mutex_new(&x->s_lock, SYSTHREAD_MUTEX_NORMAL) != 0) {
        cpost("msg_stack: couldn't make the stack's lock\n");
        freeobject(x);
        return nullptr;
    }
    return x;
}

void msg_stack_free(t_msg_stack *x)
{
    if (!x->s_lock)
        return;
    while (x->s_top)
        msg_stack_pop(x);
    systhread_mutex_free(x->s_lock);
}

void make_stack_class()
{
    t_class *c = class_new("msg_stack", as_method(msg_stack_new), as_method(msg_stack_free), sizeof(t_msg_stack),
                           nullptr, ATOMTYPE_CANT, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(msg_stack_getstackbase), "getstackbase", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_stack_getstacktop), "getstacktop", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_stack_addclient), "addclient", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_stack_removeclient), "removeclient", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_stack_class = c;
}

void initialize()
{
    make_stack_class();
    vyl::messstack::make_node_classes();
    g_msg_debug_stack_hash = hashtab_new(0);
    if (g_msg_debug_stack_hash)
        hashtab_flags(g_msg_debug_stack_hash, OBJ_FLAG_REF);
    gensym("__MSG_STACK_CURRENT__")->s_thing = reinterpret_cast<t_object *>(as_method(msg_stack_current));
}

/* The thread table is keyed by the thread handle, which it only compares. */
t_symbol *thread_key(t_systhread thread)
{
    return static_cast<t_symbol *>(thread);
}

t_msg_stack *stack_of_thread(t_systhread thread)
{
    std::lock_guard<std::mutex> hold(s_table_lock);
    t_object *found = nullptr;
    if (hashtab_lookup(g_msg_debug_stack_hash, thread_key(thread), &found) == KERNEL_ERR_NONE)
        return reinterpret_cast<t_msg_stack *>(found);
    t_msg_stack *x = msg_stack_new(thread);
    if (!x)
        return nullptr;
    hashtab_store(g_msg_debug_stack_hash, thread_key(thread), &x->s_ob);
    object_register(vyl::messstack::stack_namespace(), symbol_unique(), x);
    return x;
}

} // namespace

namespace vyl::messstack {

t_symbol *stack_namespace()
{
    static t_symbol *const s = gensym("stack");
    return s;
}

bool has_clients(t_msg_stack *x)
{
    return __atomic_load_n(&x->s_clients, __ATOMIC_RELAXED) > 0;
}

void push_node(t_msg_stack *x, t_msg_stack_node *node)
{
    if (has_clients(x))
        object_register(stack_namespace(), symbol_unique(), node);
    vyl::SysMutexLock hold(x->s_lock);
    node->n_below = x->s_top;
    if (x->s_top)
        x->s_top->n_above = node;
    else
        x->s_base = node;
    x->s_top = node;
}

void notify_modified(t_msg_stack *x)
{
    if (has_clients(x))
        object_notify(x, _sym_(modified), nullptr);
}

} // namespace vyl::messstack

using namespace vyl::messstack;

long msg_stack_init(void)
{
    std::call_once(s_initialized, initialize);
    return 0;
}

t_msg_stack *msg_stack_current(void)
{
    if (s_current)
        return s_current;
    msg_stack_init();
    if (!s_stack_class || !g_msg_debug_stack_hash)
        return nullptr;
    s_current = stack_of_thread(systhread_self());
    return s_current;
}

t_msg_stack_node *msg_stack_push(t_msg_stack *x, t_object *destination, t_symbol *s, long argc, t_atom *argv)
{
    if (!x)
        return nullptr;
    t_msg_stack_node *node = msg_stack_node_new(destination, s, argc, argv);
    if (node)
        push_node(x, node);
    return node;
}

long msg_stack_pop(t_msg_stack *x)
{
    if (!x)
        return 0;
    t_msg_stack_node *node = nullptr;
    {
        vyl::SysMutexLock hold(x->s_lock);
        node = x->s_top;
        if (!node)
            return 0;
        x->s_top = node->n_below;
        if (x->s_top)
            x->s_top->n_above = nullptr;
        else
            x->s_base = nullptr;
    }
    freeobject(node);
    return 0;
}

t_msg_stack_node *msg_stack_getstackbase(t_msg_stack *x)
{
    if (!x)
        return nullptr;
    vyl::SysMutexLock hold(x->s_lock);
    return x->s_base;
}

t_msg_stack_node *msg_stack_getstacktop(t_msg_stack *x)
{
    if (!x)
        return nullptr;
    vyl::SysMutexLock hold(x->s_lock);
    return x->s_top;
}

t_atom_long msg_stack_addclient(t_msg_stack *x)
{
    return x ? __atomic_add_fetch(&x->s_clients, 1, __ATOMIC_RELAXED) : 0;
}

t_atom_long msg_stack_removeclient(t_msg_stack *x)
{
    return x ? __atomic_sub_fetch(&x->s_clients, 1, __ATOMIC_RELAXED) : 0;
}

long msg_stack_contains_object(t_object *x)
{
    t_msg_stack *stack = msg_stack_current();
    if (!stack || !x)
        return 0;
    vyl::SysMutexLock hold(stack->s_lock);
    if (stack->s_base && stack->s_base->n_source == x)
        return 1;
    for (t_msg_stack_node *node = stack->s_base; node; node = node->n_above)
        if (node->n_destination == x)
            return 1;
    return 0;
}

t_atom_long msg_stack_objectcount(void)
{
    t_msg_stack *stack = msg_stack_current();
    if (!stack)
        return 0;
    vyl::SysMutexLock hold(stack->s_lock);
    t_atom_long count = 0;
    for (t_msg_stack_node *node = stack->s_base; node; node = node->n_above)
        ++count;
    return count;
}
