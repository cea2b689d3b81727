/*
 * The sends' calls into the message-debugger stack; they run only while
 * the debugger traces.
 */
#include "outlet_trace.h"

#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/messstack.h"

namespace vyl::outlets::trace {

// Each call looks up the calling thread's message stack afresh and skips the recording when there
// is none, so whether a send goes on rests on the debugger's flags alone.
bool applies_here()
{
    return systhread_ismainthread() || !(g_kernel_hooks.threads_possible && g_kernel_hooks.threads_possible());
}

bool push(t_outlet *x, const Message &message)
{
    if (g_msg_debug_intraceloop || g_msg_debug_wantabort)
        return false;
    if (t_msg_stack *stack = msg_stack_current())
        message_debug_push_outlet(stack, x, message.selector, message.ac, message.av);
    return true;
}

bool target(t_dll *r)
{
    if (t_msg_stack *stack = msg_stack_current())
        message_debug_outlet_target(stack, nullptr, r);
    return !g_msg_debug_wantabort;
}

void pop(t_outlet *x)
{
    if (t_msg_stack *stack = msg_stack_current())
        message_debug_pop_outlet(stack, x);
}

void unwind()
{
    if (t_msg_stack *stack = msg_stack_current())
        message_debug_unwind(stack);
}

void after_abort(t_outlet *x, t_atom_long depth)
{
    // A send that push refused only because of g_msg_debug_intraceloop leaves here, with no
    // request to clear.
    if (g_msg_debug_wantabort != 1)
        return;
    // At depth 2, say, the flag stays 1, so target keeps returning false for the sends still
    // unwinding.
    if (depth == 0)
        g_msg_debug_wantabort = 0;
    // push may have refused before recording this send, so the top entry is popped only if its
    // source is this outlet's owner.
    t_msg_stack *stack = msg_stack_current();
    if (stack && x->o_owner && msg_stack_node_getsrc(msg_stack_getstacktop(stack)) == x->o_owner)
        message_debug_pop_outlet(stack, x);
}

} // namespace vyl::outlets::trace
