/*
 * The named send and receive bus "through" (nobox).  One bus is bound as
 * the thing of its name's symbol; "send" and "value" objects post to it and
 * "receive" objects listen on it.  Receivers of each scheduler hang on that
 * scheduler's peer of the bus.  A message reaches receivers of the sending
 * scheduler at once, and those of another, unchained scheduler later, on
 * that scheduler, through a clock and with a copy of the atoms taken at the
 * send.  Any thread may send; receivers are added and removed on the main
 * thread.
 */
#ifndef VYL_INTERNAL_THROUGH_H
#define VYL_INTERNAL_THROUGH_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct scheduler;
typedef struct through t_through;

/* Called once per send, when no delivery of it is waiting any more. */
typedef void (*t_through_completion)(void *arg);

/* Flag of a send: receivers on another, unchained scheduler are skipped. */
enum { THROUGH_FLAG_NODEFER = 1 };


void through_initclass(void);

/* The bus of a name, made on first use; the caller holds one reference.
   None (and "%s: already exists" posted) when the name's symbol holds an
   object of another class. */
t_through *through_new(t_symbol *name);
/* Gives back one reference; the last frees the bus. */
void through_detach(t_through *bus);
/* A new bus (no scheduler) or peer of a scheduler, not bound to the name. */
t_through *through_alloc(struct scheduler *owner, t_symbol *name);
/* The bus's name. */
t_symbol *through_name(t_through *bus);

/* Connects a receiving inlet, object or outlet to the peer of `scheduler`
   (to the bus itself without one), making the peer when needed.  Waits for
   senders of other threads, so it always connects: 0, or -1 (and a
   posted fault) without a bus. */
long through_add(t_through *bus, struct scheduler *scheduler, t_object *receiver);
/* Disconnects it; a peer left without receivers is freed. */
void through_rm(t_through *bus, struct scheduler *scheduler, t_object *receiver);
/* The peer of a scheduler, or none. */
t_through *through_findpeer(t_through *bus, struct scheduler *scheduler);

/* Sends a message to every receiver of the bus, from `scheduler` (the
   sender's; ignored on the main thread).  `sender`, when given, hears
   "handlesend" with the bus's name and the message.  The completion runs
   exactly once, when no delivery of this send is waiting any more. */
void through_scheduler_sendit_extended(t_through *bus, struct scheduler *scheduler, t_object *sender, long flags,
                                       t_symbol *s, long argc, t_atom *argv, t_through_completion completion,
                                       void *arg);
void through_scheduler_sendit(t_through *bus, struct scheduler *scheduler, t_object *sender, long flags,
                              t_symbol *s, long argc, t_atom *argv);
void through_scheduler_bang(t_through *bus, struct scheduler *scheduler, t_object *sender, long flags);
void through_scheduler_int(t_through *bus, struct scheduler *scheduler, t_object *sender, long flags,
                           t_atom_long n);
void through_scheduler_float(t_through *bus, struct scheduler *scheduler, t_object *sender, long flags, double f);
void through_scheduler_list(t_through *bus, struct scheduler *scheduler, t_object *sender, long flags,
                            t_symbol *s, long argc, t_atom *argv);
void through_scheduler_anything(t_through *bus, struct scheduler *scheduler, t_object *sender, long flags,
                                t_symbol *s, long argc, t_atom *argv);

VYL_EXTERN_C_END

#endif
