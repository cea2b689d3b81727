/*
 * The month grid box "calendargrid" of the calendar popup, and the
 * calendar arithmetic it shares with the toolbar's calendar button.
 */
#ifndef VYL_INTERNAL_CALENDAR_GRID_H
#define VYL_INTERNAL_CALENDAR_GRID_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void calendargrid_initclass(void);
/* The weekday of the first of the month, Sunday 0 to Saturday 6. */
long calendargrid_firstdayofmonth(long year, long month);
/* Days in the month (Gregorian); 0 for a month outside 1 to 12. */
long calendargrid_monthlength(long year, long month);
/* The translated month name; "" outside 1 to 12. */
const char *calendargrid_monthname(long month);
/* A cell of the shown month's grid (0 to 41, row by row): its day number,
   the model's state of it, whether it is today and in the shown month. */
void calendargrid_getstate(t_object *box, long cell, long *day, long *state, long *istoday, long *inmonth);
void calendargrid_getshownmonth(t_object *box, long *year, long *month);
/* Tests: where new grids learn the first weekday (0: the user's locale). */
void calendargrid_setfirstweekday(long (*firstweekday)(void));

VYL_EXTERN_C_END

#endif
