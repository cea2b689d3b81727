/*
 * The internal side of vyl/itm.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_ITM_H
#define VYL_INTERNAL_ITM_H

#include "vyl/itm.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Timelines ---- */
void itm_initclass(void);
t_itm *itm_new(t_symbol *name, struct scheduler *s, t_symbol *clocksourcename);
t_itm_hostsync *itm_gethostsync(t_itm *t);

double itm_gettempo(t_itm *t);
double itm_getsr(t_itm *t);
double itm_nextbeat(t_itm *t);
double itm_nextunit(t_itm *t, double unit);

/* ---- Timeline clocks ---- */
struct linklist *itm_getlist(t_itm *t, t_itmclock *c, long create);
struct linklist *itm_getlistforeventlist(t_itm *t, t_symbol *name, long create);
void itm_poke(t_itm *t, double ticks);
void itm_repoke(t_itm *t);
double itm_getfuturems(t_itm *t, double ticks);

/* ---- Time syntax and conversions ---- */
/* One value for itm_compare_times. */
long itm_compare_times(t_itm *t, const t_itm_time *a, const t_itm_time *b);

void itm_tickstosamps(t_itm *t, double ticks, double *samples, double *sr);
void itm_tickstobarbeatunits_timesig(long num, long denom, long *bars, long *beats, double *units,
                                     long position, double ticks);
void itm_barbeatunitstoticks_timesig(long num, long denom, long bars, long beats, double *ticks,
                                     long position, double units);
long itm_validunit(t_symbol *s);

/* The translation of interface texts (labels, categories); the identity
   until the translation layer installs its own. */
void itm_settranslation(t_itm_translate_fn fn);

VYL_EXTERN_C_END

#endif
