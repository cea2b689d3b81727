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

#ifdef __cplusplus
}
#endif
