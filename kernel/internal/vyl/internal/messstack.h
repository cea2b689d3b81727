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
#ifndef VYL_INTERNAL_MESSSTACK_H
#define VYL_INTERNAL_MESSSTACK_H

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

VYL_EXTERN_C_BEGIN

/* ---- Process-wide switches; plain bytes and words ---- */
extern char g_vyl_trace;                      /* tracing switch */
extern t_hashtab *g_msg_debug_stack_hash;     /* thread handle -> its stack */
extern char g_msg_debug_intraceloop;          /* 1 while the pause loop runs */
extern char g_msg_debug_stepping;             /* 1 while stepping one message at a time */
extern char g_msg_debug_ignorebreaks;         /* 1 after "continue" */
extern char g_msg_debug_wantabort;            /* 1 when the message in flight is to be abandoned */
extern char g_msg_debug_autostep;             /* automatic stepping on */
extern long g_msg_debug_autostepinterval;     /* MSG_DEBUG_AUTOSTEP_INTERVAL */
extern long g_msg_debug_nextsteptime;         /* system time of the next automatic step */

/* ---- Start-up ---- */
long msg_stack_init(void);

/* Switches tracing: sets g_vyl_trace and tells the sends, which test one
   word for all their switches.  Writers of the switch use this. */
void msg_debug_settrace(long on);

/* ---- Stacks ---- */
t_msg_stack *msg_stack_current(void);
t_msg_stack_node *msg_stack_push(t_msg_stack *x, t_object *destination, t_symbol *s, long argc, t_atom *argv);
long msg_stack_pop(t_msg_stack *x);
t_msg_stack_node *msg_stack_getstackbase(t_msg_stack *x);
t_msg_stack_node *msg_stack_getstacktop(t_msg_stack *x);
t_atom_long msg_stack_addclient(t_msg_stack *x);
t_atom_long msg_stack_removeclient(t_msg_stack *x);

/* ---- What the outlet sends call ---- */
long message_debug_push_outlet(t_msg_stack *x, t_outlet *outlet, t_symbol *s, long argc, t_atom *argv);
/* Before each delivery: `record` is the connection about to be served;
   may pause in the debugger. */
long message_debug_outlet_target(t_msg_stack *x, void *ignored, t_dll *record);
long message_debug_pop_outlet(t_msg_stack *x, t_outlet *outlet);
/* Pops every node (a stack overflow unwinds the whole call tree). */
void message_debug_unwind(t_msg_stack *x);
long outlet_ordinal(t_outlet *outlet);

/* ---- Nodes ---- */
t_msg_stack_node *msg_stack_node_new(t_object *destination, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_stack_node_getsize(t_msg_stack_node *x);
t_msg_stack_node *msg_stack_node_getindex(t_msg_stack_node *x, t_atom_long n);
t_object *msg_stack_node_getsrc(t_msg_stack_node *x);
t_object *msg_stack_node_getdst(t_msg_stack_node *x);
t_object *msg_stack_node_hilite(t_msg_stack_node *x);

/* The values that the debugger shows of a node; "<none>" where there is
   no destination or no patcher. */
t_symbol *msg_stack_node_classsym(t_msg_stack_node *x);
t_symbol *msg_stack_node_senderclasssym(t_msg_stack_node *x);
t_symbol *msg_stack_node_patchersym(t_msg_stack_node *x);
/* The watchpoint number as a long atom, or the empty symbol when none. */
void msg_stack_node_breakpoint(t_msg_stack_node *x, t_atom *value);

/* The unused statistics record; registered with the other two classes. */
t_object *msg_stack_stats_new(t_object *x, t_symbol *s, long argc, t_atom *argv);

/* ---- Queries of the current thread's stack ---- */
long msg_stack_contains_object(t_object *x);
t_atom_long msg_stack_objectcount(void);

/* ---- Stepping ---- */
void msg_stack_traceloop(t_msg_stack *x);
void msg_debug_step(void);
void msg_debug_autocontinue(void);
long msg_debug_canstep(void);
long msg_debug_canpause(void);

VYL_EXTERN_C_END

#endif
