/*
 * Message debugger stacks (first cut: the interface, bodies follow).
 */
#include "vyl/messstack.h"

char g_vyl_trace = 0;
t_hashtab *g_msg_debug_stack_hash = nullptr;
long g_msg_debug_intraceloop = 0;
long g_msg_debug_stepping = 0;
long g_msg_debug_ignorebreaks = 0;
long g_msg_debug_wantabort = 0;
char g_msg_debug_autostep = 0;
long g_msg_debug_autostepinterval = MSG_DEBUG_AUTOSTEP_INTERVAL;
long g_msg_debug_nextsteptime = 0;

long msg_debug_tracing_here(void) { return 0; }
long msg_stack_init(void) { return 0; }
t_msg_stack *msg_stack_current(void) { return nullptr; }
t_msg_stack_node *msg_stack_push(t_msg_stack *, t_object *, t_symbol *, long, t_atom *) { return nullptr; }
long msg_stack_pop(t_msg_stack *) { return 0; }
t_msg_stack_node *msg_stack_getstackbase(t_msg_stack *x) { return x ? x->s_base : nullptr; }
t_msg_stack_node *msg_stack_getstacktop(t_msg_stack *x) { return x ? x->s_top : nullptr; }
t_atom_long msg_stack_addclient(t_msg_stack *) { return 0; }
t_atom_long msg_stack_removeclient(t_msg_stack *) { return 0; }
long message_debug_push_outlet(t_msg_stack *, t_outlet *, t_symbol *, long, t_atom *) { return 0; }
long message_debug_outlet_target(t_msg_stack *, void *, t_dll *) { return 0; }
long message_debug_pop_outlet(t_msg_stack *, t_outlet *) { return 0; }
void message_debug_unwind(t_msg_stack *) {}
long outlet_ordinal(t_outlet *) { return 0; }
t_msg_stack_node *msg_stack_node_new(t_object *, t_symbol *, long, t_atom *) { return nullptr; }
t_atom_long msg_stack_node_getsize(t_msg_stack_node *) { return 0; }
t_msg_stack_node *msg_stack_node_getindex(t_msg_stack_node *, t_atom_long) { return nullptr; }
t_object *msg_stack_node_getsrc(t_msg_stack_node *x) { return x ? x->n_source : nullptr; }
t_object *msg_stack_node_getdst(t_msg_stack_node *x) { return x ? x->n_destination : nullptr; }
t_object *msg_stack_node_hilite(t_msg_stack_node *) { return nullptr; }
t_symbol *msg_stack_node_classsym(t_msg_stack_node *) { return nullptr; }
t_symbol *msg_stack_node_senderclasssym(t_msg_stack_node *) { return nullptr; }
t_symbol *msg_stack_node_patchersym(t_msg_stack_node *) { return nullptr; }
t_symbol *msg_stack_node_breakpointsym(t_msg_stack_node *) { return nullptr; }
t_object *msg_stack_stats_new(t_object *, t_symbol *, long, t_atom *) { return nullptr; }
long msg_stack_contains_object(t_object *) { return 0; }
t_atom_long msg_stack_objectcount(void) { return 0; }
void msg_stack_traceloop(t_msg_stack *) {}
void msg_debug_step(void) {}
void msg_debug_autocontinue(void) {}
long msg_debug_canstep(void) { return 0; }
long msg_debug_canpause(void) { return 0; }
void msg_debug_pollautostep(void) {}
