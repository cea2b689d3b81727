/*
 * The message debugger's side of the outlet sends, and its stepping
 * switches.  While tracing is on, each send pushes a node naming its
 * sender and outlet, names the receiver before each delivery, and pops the
 * node when it returns; when the outermost traced message is done, a
 * "continue" ends tracing.
 *
 * Pausing on a watchpoint or while stepping needs the application's nested
 * message loop, which this system does not run: the start-up never enables
 * the pause loop, so a watchpoint or a step request never stops a message.
 * The stepping switches keep their meaning for the moment a pause loop is
 * added.
 */
#include "messstack_internal.h"
#include "send_switches.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systimer.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/systhread.h"

char g_vyl_trace = 0;
t_hashtab *g_msg_debug_stack_hash = nullptr;
char g_msg_debug_intraceloop = 0;
char g_msg_debug_stepping = 0;
char g_msg_debug_ignorebreaks = 0;
char g_msg_debug_wantabort = 0;
char g_msg_debug_autostep = 0;
long g_msg_debug_autostepinterval = MSG_DEBUG_AUTOSTEP_INTERVAL;
long g_msg_debug_nextsteptime = 0;

using namespace vyl::messstack;

namespace {

/* After a "continue", the end of the outermost message ends tracing. */
void finish_continue()
{
    msg_debug_settrace(0);
    g_msg_debug_ignorebreaks = 0;
    if (g_kernel_hooks.wiretap_redraw)
        g_kernel_hooks.wiretap_redraw();
    if (g_kernel_hooks.unlock_overdrive)
        g_kernel_hooks.unlock_overdrive();
}

bool tracing()
{
    return __atomic_load_n(&g_vyl_trace, __ATOMIC_RELAXED) != 0;
}

bool stops_at(const t_dll *record)
{
    return (record && record->d_flags == DLL_FLAG_BREAK && !g_msg_debug_ignorebreaks) || g_msg_debug_stepping;
}

} // namespace

void msg_debug_settrace(long on)
{
    __atomic_store_n(&g_vyl_trace, static_cast<char>(on ? 1 : 0), __ATOMIC_RELAXED);
    vyl::outlets::set_send_switch(vyl::outlets::kSwitchTrace, on != 0);
}

long message_debug_push_outlet(t_msg_stack *x, t_outlet *outlet, t_symbol *s, long argc, t_atom *argv)
{
    if (!x)
        return 0;
    t_msg_stack_node *node = msg_stack_node_new(nullptr, s, argc, argv);
    if (!node)
        return 0;
    if (outlet) {
        node->n_source = outlet->o_owner;
        node->n_outlet = outlet_ordinal(outlet);
    }
    push_node(x, node);
    return 0;
}

long outlet_ordinal(t_outlet *outlet)
{
    if (!outlet || !outlet->o_owner)
        return 0;
    long n = 0;
    for (t_outlet *o = outlet->o_owner->o_outlet; o && o != outlet; o = o->o_nextout)
        ++n;
    return n;
}

long message_debug_outlet_target(t_msg_stack *x, void *, t_dll *record)
{
    if (!x)
        return 0;
    {
        vyl::SysMutexLock hold(x->s_lock);
        if (x->s_top && record)
            x->s_top->n_destination = receiving_object(record->d_x);
    }
    notify_modified(x);
    if (stops_at(record))
        msg_stack_traceloop(x);
    notify_modified(x);
    return 0;
}

long message_debug_pop_outlet(t_msg_stack *x, t_outlet *)
{
    if (!x)
        return 0;
    msg_stack_pop(x);
    notify_modified(x);
    if (msg_stack_getstacktop(x))
        return 0;
    g_msg_debug_stepping = 0;
    g_msg_debug_wantabort = 0;
    if (g_msg_debug_ignorebreaks && tracing())
        finish_continue();
    return 0;
}

void message_debug_unwind(t_msg_stack *x)
{
    while (msg_stack_getstacktop(x))
        msg_stack_pop(x);
}

void msg_stack_traceloop(t_msg_stack *) {}

void msg_debug_step(void)
{
    if (!g_msg_debug_intraceloop)
        return;
    if (t_object *application = gensym("vylapplication")->s_thing)
        object_method(application, _sym_(quit));
}

void msg_debug_autocontinue(void)
{
    if (!msg_debug_canstep())
        return;
    g_msg_debug_stepping = 0;
    g_msg_debug_ignorebreaks = 1;
    msg_debug_step();
}

long msg_debug_canstep(void)
{
    return g_msg_debug_intraceloop && g_msg_debug_stepping ? 1 : 0;
}

long msg_debug_canpause(void)
{
    return tracing() && msg_stack_getstacktop(msg_stack_current()) ? 1 : 0;
}
