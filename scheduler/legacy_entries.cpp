/*
 * Entry points kept so that old plug-ins link.  The messages are the ones
 * those plug-ins' users have always seen, spelling included.
 */
#include "vyl/internal/legacy_entries.h"
#include "vyl/internal/post.h"

// Forwards the clock calls to their current counterparts and answers the other entries with fixed
// results, console messages or nothing at all. No state is kept between calls, so a value passed
// to errorcount_set is not seen by errorcount_get.
void clock_xdelay(t_clock *c, long delay)
{
    clock_delay(c, delay);
}

void clock_xset(t_clock *c, long time)
{
    clock_set(c, time);
}

void clock_xunset(t_clock *c)
{
    clock_unset(c);
}

long clock_getextfmt(void)
{
    return 0;
}

long lockout_set(long)
{
    return 0;
}

long errorcount_get(void)
{
    return 0;
}

unsigned long rescopy(long, short)
{
    // Only the low 32 bits are set, so where unsigned long has 64 bits this does not equal -1
    // converted to that type.
    return 0xFFFFFFFFUL;
}

void notify_free(t_object *) {}
void inspector_open(t_object *, void *, long) {}
void wind_noworrymove(void *) {}
void sched_suspend(void) {}
void sched_resume(void) {}
void plug_init(void) {}
void plug_free(void) {}
void errorcount_set(long) {}
void collective_load(void *) {}

long post_getpos(long *x, long *y)
{
    // Either pointer may be null; the ones given are zeroed, so the caller reads a defined value.
    if (x)
        *x = 0;
    if (y)
        *y = 0;
    return 0;
}

void assist_string(short, long, long, short, short, char *, ...)
{
    error("assist_string: function no longer supported");
}

unsigned long textpreferences_default(void)
{
    bug("textprefernces_default: not longer supported");
    return 0xFFFFFFFFUL;
}

long inisr_set(long)
{
    post("inisr_set: not supported!");
    return 0;
}

long isr_set(long)
{
    post("isr_set: not supported!");
    return 0;
}

void post_displayrecent(void)
{
    bug("post_displayrecent: deprecated and no longer supported");
}
