/*
 * The editor's boxes and bubble of the lessons: the player's position bar
 * "scrubber", the step popup's title bar "lessondescui", the Lessons
 * panel's list "lessonlist" and topic menu "lessontopicmenu", and the
 * hover bubble of the panel's level rows.
 */
#ifndef VYL_INTERNAL_LESSONBOXES_H
#define VYL_INTERNAL_LESSONBOXES_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the four box classes and gives the lesson browser its
   bubbles. */
void lessonboxes_initclass(void);
void scrubber_initclass(void);
void lessondescui_initclass(void);
void lessonlist_initclass(void);
void lessontopicmenu_initclass(void);

/* The position bar's knob centre for a value, and the value at a point. */
double lessonboxes_knobx(double width, double value);
double lessonboxes_valueat(double width, double x);

VYL_EXTERN_C_END

#endif
