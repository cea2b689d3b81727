/*
 * The text window object "jed" (namespace "nobox"): made with its owner
 * and a flags word (bit 0 keeps the window hidden).
 */
#pragma once

#include "vyl/internal/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void jed_initclass(void);
t_object *jed_new(t_object *owner, long flags);
/* Decides the editor's syntax again (after its file was named), rebuilding
   its editor when it changed. */
void jed_updatesyntax(t_object *jed);

#ifdef __cplusplus
}
#endif
