/*
 * The message debugger's stacks.  While tracing is on, every outlet call
 * records the message it carries on a stack that belongs to the calling
 * thread: one node per outlet call, with the sender, the selector, a copy of
 * the arguments, the object now receiving it and the outlet's position.  The
 * debugger window and the watchpoints of patch cords read the stacks; the
 * patcher layer asks them whether a traced message passes through an object.
 *
 * The send path pays for all this only when tracing is on: it tests the
 * switch g_vyl_trace and calls the recording functions below only when it
 * is set.  The application switches tracing with trace_enable.
 */
#ifndef VYL_MESSSTACK_H
#define VYL_MESSSTACK_H

#include "vyl/hashtab.h"
#include "vyl/outlet.h"
#include "vyl/systhread.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Most arguments a node keeps of one message. */
enum { MSG_STACK_NODE_MAXATOMS = 256 };

/* Interval of automatic steps, in milliseconds. */
enum { MSG_DEBUG_AUTOSTEP_INTERVAL = 2000 };

typedef struct msg_stack_node {
    t_object n_ob;
    struct msg_stack_node *n_below;  /* the message during whose delivery this one was sent */
    struct msg_stack_node *n_above;  /* NULL for the top */
    t_symbol *n_selector;            /* may be NULL for a list sent without one */
    t_atom_long n_count;             /* atoms kept, at most MSG_STACK_NODE_MAXATOMS */
    t_atom *n_atoms;
    t_object *n_source;              /* the sending outlet's owner */
    t_object *n_destination;         /* receiving now; an inlet's owner stands for the inlet */
    t_atom_long n_outlet;            /* position of the sending outlet, from 0 */
    t_atom_long n_inlet;             /* always 0 */
    t_atom_long n_breakpoint;        /* watchpoint number of the highlighted line, 0 when none */
} t_msg_stack_node;

typedef struct msg_stack {
    t_object s_ob;
    t_systhread s_thread;
    t_atom_long s_clients;           /* attached viewers */
    t_msg_stack_node *s_base;        /* the outermost message, NULL when empty */
    t_msg_stack_node *s_top;         /* the message being delivered now */
    t_systhread_mutex s_lock;        /* guards base, top and the node links */
} t_msg_stack;

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(offsetof(t_msg_stack_node, n_below) == 32 && offsetof(t_msg_stack_node, n_atoms) == 64,
              "node: header, links, selector, count, atoms");
static_assert(offsetof(t_msg_stack_node, n_breakpoint) == 104 && sizeof(t_msg_stack_node) == 112,
              "node: source, destination, outlet, inlet, breakpoint");
static_assert(offsetof(t_msg_stack, s_thread) == 32 && sizeof(t_msg_stack) == 72,
              "stack: header, thread, clients, base, top, lock");
#endif

#endif
