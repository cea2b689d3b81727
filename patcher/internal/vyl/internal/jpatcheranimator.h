/*
 * The patcher animator: short timed animations of the objects of one
 * patcher, run on the main thread about 30 times a second.  Each task
 * calls its target's "animate" method as
 * animate(target, argument, double progress, long finished) until its
 * duration has passed.  A patcher has at most one animator, made on first
 * use and freed with the patcher.
 */
#ifndef VYL_INTERNAL_JPATCHERANIMATOR_H
#define VYL_INTERNAL_JPATCHERANIMATOR_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void jpatcheranimator_initclass(void);
t_object *jpatcheranimator_new(t_object *owner);
/* The owner's animator, made and stored with the owner when it has none. */
t_object *jpatcheranimator_get(t_object *owner);
/* The owner's animator when it has one; never makes one. */
t_object *jpatcheranimator_find(t_object *owner);
/* A task of `duration` ms for target; the first task starts the clock. */
void jpatcheranimator_addtask(t_object *animator, t_object *target, void *argument, double duration);
/* Removes every task of target: its method is not called again. */
void jpatcheranimator_canceltasks(t_object *animator, t_object *target);
/* One frame: every task is called once, the finished ones go. */
void jpatcheranimator_tick(t_object *animator);
/* The number of tasks still running. */
long jpatcheranimator_gettaskcount(t_object *animator);

VYL_EXTERN_C_END

#endif
