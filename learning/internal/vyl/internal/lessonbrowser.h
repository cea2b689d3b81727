/*
 * The lesson browser "lessonbrowser": the model of the drawer's Lessons
 * panel (its patcher of level headers, level rows, topic menu and lesson
 * list), filtering the gathered lessons by topic and opening the lesson a
 * learner clicks.
 */
#ifndef VYL_INTERNAL_LESSONBROWSER_H
#define VYL_INTERNAL_LESSONBROWSER_H

#include "vyl/internal/lesson.h"

VYL_EXTERN_C_BEGIN

/* What the browser asks of the editor, filled at start-up: showing a
   lesson's hover bubble below a screen point for 2.5 s, and taking it
   away.  Empty: no bubbles. */
typedef struct lessonbrowser_hooks {
    void (*show_bubble)(t_lesson *lesson, double screenx, double screeny);
    void (*hide_bubble)(void);
} t_lessonbrowser_hooks;
void lessonbrowser_set_hooks(const t_lessonbrowser_hooks *hooks);

void lessonbrowser_initclass(void);
/* The lessons the browser lists now (its topic's, in lesson order). */
t_lesson **lessonbrowser_filtered(t_object *browser, long *count);
/* The selected topic; the empty symbol means every topic. */
t_symbol *lessonbrowser_topic(t_object *browser);

/* The status text of a lesson's status, translated. */
const char *lesson_statetext(long status);

VYL_EXTERN_C_END

#endif
