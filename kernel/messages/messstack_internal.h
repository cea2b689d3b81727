/*
 * What the message-stack files share among themselves: the classes, the
 * stack lock held for a scope, and naming what a node shows.  Nothing here
 * is part of the plug-in interface.
 */
#ifndef VYL_KERNEL_MESSSTACK_INTERNAL_H
#define VYL_KERNEL_MESSSTACK_INTERNAL_H

#include "vyl/internal/messstack.h"

namespace vyl::messstack {

void make_node_classes();

/* The namespace stacks and the nodes of watched stacks are registered in. */
t_symbol *stack_namespace();

/* Whether viewers watch the stack; they attach from the main thread. */
bool has_clients(t_msg_stack *x);

/* Links a ready node on top of the stack. */
void push_node(t_msg_stack *x, t_msg_stack_node *node);

/* Tells the stack's viewers that it changed. */
void notify_modified(t_msg_stack *x);

/* The object a connection leads into: an inlet stands for its owner. */
t_object *receiving_object(void *destination);

/* The class name of any object, also one of the legacy layout; the empty
   symbol for NULL. */
t_symbol *class_name_of(void *x);

} // namespace vyl::messstack

#endif
