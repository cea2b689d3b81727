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
/* For tests: the popup of the view, its own view, a tab's click screen (0
   grid, 1 stream), its "calendargrid" or "calendarstream" box, and the view
   type shown (0 grid, 1 stream). */
t_object *calendarwindow_find(t_object *ownerview);
t_object *calendarwindow_patcherview(t_object *ownerview);
t_object *calendarwindow_tab(t_object *ownerview, long which);
t_object *calendarwindow_box(t_object *ownerview, t_symbol *classname);
long calendarwindow_viewtype(void);

/* How full a play circle is, 0 to 1 (0 for another object). */
double playcircle_getprogress(t_object *circle);

VYL_EXTERN_C_END

#endif
