/*
 * The play circle of audio previews, for the owners below the editor
 * (through the browser's hooks, which the application fills).
 */
#ifndef VYL_INTERNAL_PLAY_CIRCLE_H
#define VYL_INTERNAL_PLAY_CIRCLE_H

#include "vyl/object.h"

void *playcircle_new(t_object *owner);
void playcircle_reset(void *circle);
void playcircle_setstate(void *circle, long state);
void playcircle_setprogress(void *circle, double progress);

#endif
