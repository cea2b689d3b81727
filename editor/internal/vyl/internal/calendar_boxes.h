/*
 * The shell's small interface boxes on the window toolkit: the play
 * circle, the close button, the activity calendar's stream and its popup
 * window.
 */
#ifndef VYL_INTERNAL_CALENDAR_BOXES_H
#define VYL_INTERNAL_CALENDAR_BOXES_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void playcircle_initclass(void);
void closebutton_initclass(void);
void calendarstream_initclass(void);
void calendarwindow_initclass(void);

/* Opens the calendar popup of the view, or closes the one open: 1 when
   it opened. */
long calendarwindow_show(t_object *ownerview);
long calendarwindow_isshowing(t_object *ownerview);
/* The popup's own view (tests), and the view type shown (0 grid, 1 stream). */
t_object *calendarwindow_patcherview(t_object *ownerview);
long calendarwindow_viewtype(void);

/* How full a play circle is, 0 to 1 (0 for another object). */
double playcircle_getprogress(t_object *circle);

VYL_EXTERN_C_END

#endif
