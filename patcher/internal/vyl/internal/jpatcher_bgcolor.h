/*
 * The background colour of a patcher shown inside a box of another
 * patcher: it follows that box's background mode.
 */
#ifndef VYL_INTERNAL_JPATCHER_BGCOLOR_H
#define VYL_INTERNAL_JPATCHER_BGCOLOR_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* For a patcher shown in a box with its view on, the colour becomes what
   the box's background mode asks for; other patchers keep it. */
void jpatcher_bgcolor_override(t_object *patcher, t_jrgba *color);

#ifdef __cplusplus
}
#endif

#endif
