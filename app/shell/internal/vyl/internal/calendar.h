/*
 * The activity calendar: day by day, the files the user worked with
 * (lessons opened and completed, documents, projects, help files), kept
 * in "vylcalendar.json" in the preferences folder and saved after every
 * new event.  Views attach to the one calendar object for its "modified"
 * notification, sent whenever its events change.
 */
#ifndef VYL_INTERNAL_CALENDAR_H
#define VYL_INTERNAL_CALENDAR_H

#include <stdint.h>

#include "vyl/dictionary.h"
#include "vyl/object.h"
#include "vyl/systime.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _datedevent t_datedevent;
typedef struct _calendar t_calendar;

/* Registers the calendar's classes and opens the calendar. */
void calendar_init(void);
void calendar_open(void);
/* The calendar, or 0 before it is opened (or when it cannot be). */
t_calendar *calendar_get(void);

void calendar_addevent(const char *pathname, const char *name, t_symbol *type, t_symbol *kind);
long calendar_numitemsinrange(t_calendar *x, t_symbol *range);
void calendar_getnthiteminrange(t_calendar *x, t_symbol *range, long n, t_datedevent **out);
/* Flags: 1 oldest day first; 2 prefer the incoming kind. */
void calendar_search(const char *filename, t_symbol *type, long flags, t_datetime *out_date, t_symbol **inout_kind);
/* 0 no events today, 1 events, 2 at least one completed lesson. */
long calendar_todayisspecial(void);
/* The same rule for any date. */
long calendar_getdaystate(t_calendar *x, long year, long month, long day);
/* The events of a day in order, in a new block the caller frees
   (sysmem_freeptr; the events are not the caller's): count 0 for none. */
void calendar_getday(t_calendar *x, t_symbol *key, long *count, t_datedevent ***events);

/* Opens the event's file by its type; nothing when it does not resolve. */
void calendar_openevent(const t_datedevent *event);

void calendar_getdatekey(t_calendar *x, const t_datetime *date, t_symbol **key);
/* The dates of an age range; the caller frees the block (sysmem_freeptr). */
void calendar_rangetodatetimes(t_calendar *x, t_symbol *range, long *count, t_datetime **dates);
t_dictionary *calendar_todictionary(t_calendar *x);
void calendar_fromdictionary(t_calendar *x, t_dictionary *d);

/* time: local seconds since 1904.  Refused (0) when the path name does not
   resolve to a folder and a file name. */
t_datedevent *datedevent_new(int64_t time, const char *pathname, const char *name, t_symbol *type, t_symbol *kind);
void datedevent_free(t_datedevent *x);
long datedevent_compare(const t_datedevent *a, const t_datedevent *b);
t_dictionary *datedevent_todictionary(const t_datedevent *x);
/* Refused (0) for a key not made as "YYYY-MM-DD" or a file that does not
   resolve. */
t_datedevent *datedevent_fromdictionary(t_dictionary *d, t_symbol *key);

int64_t datedevent_gettime(const t_datedevent *x);
const char *datedevent_getpathname(const t_datedevent *x);
const char *datedevent_getname(const t_datedevent *x);
t_symbol *datedevent_getkind(const t_datedevent *x);
t_symbol *datedevent_gettype(const t_datedevent *x);
t_symbol *datedevent_getfilekind(const t_datedevent *x);

/* Tests: where "now" comes from (0: the system clock), in local seconds
   since 1904; and freeing the calendar for a fresh start. */
void calendar_setclock(uint32_t (*now)(void));
/* Now, by that clock. */
uint32_t calendar_now(void);
void calendar_forget(void);

VYL_EXTERN_C_END

#endif
