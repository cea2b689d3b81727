/*
 * The sends' side of the message debugger: while it traces, each outlet
 * call is recorded on the calling thread's message stack, each delivery
 * names its receiver there, and an abort request stops the call tree.
 * Only the tracing switch is read inline; everything else runs only while
 * tracing is on.
 */
#ifndef VYL_KERNEL_OUTLET_TRACE_H
#define VYL_KERNEL_OUTLET_TRACE_H

#include "vyl/internal/messstack.h"
#include "vyl/internal/outlet.h"

namespace vyl::outlets::trace {

/* The message a send shows the debugger and the monitors. */
struct Message {
    t_symbol *selector;
    long ac;
    t_atom *av;
};

/* Tracing applies to this send: the main thread, or no other thread can
   run patcher code. */
bool applies_here();

/* The switch is read first and inline: every send pays only for it. */
inline bool active()
{
    return __builtin_expect(__atomic_load_n(&g_vyl_trace, __ATOMIC_RELAXED) != 0, 0) && applies_here();
}

/* Records the send; false when the debugger pauses or an abort was asked
   for, and the send must take the abort exit. */
bool push(t_outlet *x, const Message &message);
/* Names the receiver of one delivery; false when an abort was asked for. */
bool target(t_dll *r);
void pop(t_outlet *x);
/* Empties the thread's stack when an overflow unwinds it. */
void unwind();
/* The end of a send that took the abort exit, at the given depth. */
void after_abort(t_outlet *x, t_atom_long depth);

} // namespace vyl::outlets::trace

#endif
