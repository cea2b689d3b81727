/*
 * The lesson player "lessonwindow": a locked patcher shown in the work
 * patcher window's drawer with the lesson's heading, its media (a movie
 * box or a web view), a step counter, transport buttons and the current
 * step's comment.  It follows the movie every 100 ms, pauses at step ends
 * and records the lesson as completed at its last step.
 */
#ifndef VYL_INTERNAL_LESSONWINDOW_H
#define VYL_INTERNAL_LESSONWINDOW_H

#include "vyl/internal/lesson.h"

VYL_EXTERN_C_BEGIN

void lessonwindow_initclass(void);
/* A player for the lesson, in the drawer of the owner view (none: in a
   window of its own). */
t_object *lessonwindow_new(t_lesson *lesson, t_object *ownerview);
/* What the 100-ms tick has done on the main thread: follow the media, and
   at a step's end pause or move on. */
void lessonwindow_poll(t_object *player);
/* For the step popup: close the work patcher without saving, save it
   under a new name, replay the lesson from its start. */
void lessonwindow_closeworkpatcher(t_object *player);
void lessonwindow_saveas(t_object *player);
void lessonwindow_replay(t_object *player);

/* The media area of a view w x h for a movie of the given size (0: none),
   as the player lays it out. */
void lessonwindow_mediasize(double w, double h, double moviewidth, double movieheight, long hasmovie, double *mw,
                            double *mh);

VYL_EXTERN_C_END

#endif
