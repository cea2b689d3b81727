/*
 * Entry points that old plug-ins still call.  They link and answer as
 * before but do nothing any more, or only say that they are no longer
 * supported.
 */
#ifndef VYL_LEGACY_ENTRIES_H
#define VYL_LEGACY_ENTRIES_H

#include "vyl/clock.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The same as clock_delay, clock_set and clock_unset. */
VYL_EXPORT void clock_xdelay(t_clock *c, long delay);
VYL_EXPORT void clock_xset(t_clock *c, long time);
VYL_EXPORT void clock_xunset(t_clock *c);

/* Answer 0. */
VYL_EXPORT long clock_getextfmt(void);
VYL_EXPORT long lockout_set(long on);
VYL_EXPORT long errorcount_get(void);
/* Answers 0xFFFFFFFF. */
VYL_EXPORT unsigned long rescopy(long type, short id);

/* Do nothing. */
VYL_EXPORT void notify_free(t_object *x);
VYL_EXPORT void inspector_open(t_object *x, void *target, long flags);
VYL_EXPORT void sched_suspend(void);
VYL_EXPORT void sched_resume(void);
VYL_EXPORT void plug_init(void);
VYL_EXPORT void plug_free(void);
VYL_EXPORT void errorcount_set(long count);

/* Stores 0 in both and answers 0. */
VYL_EXPORT long post_getpos(long *x, long *y);

/* Post that they are no longer supported. */
VYL_EXPORT void assist_string(short rsrc, long msg, long arg, short firstin, short firstout, char *dst, ...);
VYL_EXPORT unsigned long textpreferences_default(void);
VYL_EXPORT long inisr_set(long on);
VYL_EXPORT long isr_set(long on);
VYL_EXPORT void post_displayrecent(void);

VYL_EXTERN_C_END

#endif
