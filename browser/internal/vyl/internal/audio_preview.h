/*
 * The player of the audio category's previews: "open" (file name), "int"
 * 1 (play from the start) and 0 (stop), "pause", "resume"; it notifies
 * "modified" with its position (its value, milliseconds) every 200 ms
 * while it plays, and "bbbang" at the end.
 */
#ifndef VYL_INTERNAL_AUDIO_PREVIEW_H
#define VYL_INTERNAL_AUDIO_PREVIEW_H

#include "vyl/object.h"

void audiopreview_initclass(void);
/* A new player; NULL when the sound-file object is not there. */
t_object *audiopreview_new(void);

#endif
