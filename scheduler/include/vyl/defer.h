/*
 * Deferral: a call function(object, selector, argc, argv) handed to the
 * main thread with its atoms copied, so the caller may free its own on
 * return.  defer runs it at once on the main thread; the others always
 * queue it (defer_front at the head of the main queue, defer_sys_low on the
 * system queue).  Each returns the queued record, or null when the call ran
 * at once.  Freeing the object first drops its queued calls.
 */
#ifndef VYL_DEFER_H
#define VYL_DEFER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef void (*t_deferfn)(t_object *x, t_symbol *s, short argc, t_atom *argv);

/* Start-up: makes the selector "idlepriority". */
VYL_EXPORT void defer_init(void);

VYL_EXPORT void *defer(void *x, method fn, t_symbol *s, short argc, t_atom *argv);
VYL_EXPORT void *defer_medium(void *x, method fn, t_symbol *s, short argc, t_atom *argv);
VYL_EXPORT void *defer_low(void *x, method fn, t_symbol *s, short argc, t_atom *argv);
VYL_EXPORT void *defer_front(void *x, method fn, t_symbol *s, short argc, t_atom *argv);
VYL_EXPORT void *defer_sys_low(void *x, method fn, t_symbol *s, short argc, t_atom *argv);

VYL_EXTERN_C_END

#endif
