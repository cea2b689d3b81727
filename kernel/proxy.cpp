/*
 * Proxies and the legacy inlet and outlet calls (first cut: the interface,
 * bodies follow).
 */
#include "vyl/proxy.h"

// Apart from stdinletinfo, these functions ignore their arguments, and none keeps state between
// calls, so order and thread make no difference. Results are null or zero except from
// proxy_checkin, and callers of the makers must be ready for null.
void proxy_initclass(void) {}
// The long pointer is not written, so the caller's variable keeps its earlier value.
void *proxy_new(void *, long, long *) { return nullptr; }
void *proxy_append(void *, long, long *) { return nullptr; }
void *proxy_insert(void *, long, long *, void *) { return nullptr; }
void *proxy_new_forinlet(void *, long, long *, t_inlet *) { return nullptr; }
t_inlet *proxy_setinletptr(void *, t_inlet *) { return nullptr; }
t_inlet *proxy_getinletptr(void *) { return nullptr; }
void proxy_delete(void *) {}
long proxy_getinlet(t_object *) { return 0; }
void proxy_anythingmap(void *, t_symbol *) {}
// Answers 1 even for null arguments.
long proxy_checkin(void *, t_symbol *) { return 1; }
long object_isproxy(void *) { return 0; }
long proxy_enteroutlet_formaster(t_object *) { return 0; }
void proxy_exitoutlet_formaster(t_object *, long) {}
// Writes only for a nonzero index: index 2 sets *result to 1, while index 0 leaves the caller's
// value, so the caller must initialise it. A null result is skipped.
void stdinletinfo(t_object *, void *, long index, char *result) { if (index && result) *result = 1; }
void *newobject(void *) { return nullptr; }
t_inlet *inlet_new(void *, const char *) { return nullptr; }
t_inlet *inlet4(void *, void *, const char *, const char *) { return nullptr; }
t_inlet *intin(void *, short) { return nullptr; }
t_inlet *floatin(void *, short) { return nullptr; }
t_outlet *outlet_new(void *, const char *) { return nullptr; }
t_outlet *bangout(void *) { return nullptr; }
t_outlet *intout(void *) { return nullptr; }
t_outlet *floatout(void *) { return nullptr; }
t_outlet *listout(void *) { return nullptr; }
void *outlet_atoms(t_outlet *, short, t_atom *) { return nullptr; }
long getschedtime(void) { return 0; }
long gettime(void) { return 0; }
long getexttime(void) { return 0; }
double gettime_forobject(t_object *) { return 0; }
short defvolume(void) { return 0; }
long vylversion(void) { return 0; }
// The value is dropped: vylversion answers 0 afterwards too.
void vylversion_set(long) {}
void *newinstance(t_symbol *, short, t_atom *) { return nullptr; }
void evnum_incr(void) {}
long evnum_get(void) { return 0; }
