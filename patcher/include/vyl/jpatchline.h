/*
 * Patch lines ("jpatchline", namespace "nobox"): one cord from outlet n of
 * a box to inlet m of another, plugged into the kernel's connection of
 * the two objects while it exists.  A line is made by its patcher
 * ("connect", "newpatchline", jpatcher_connectobj) and freed with
 * object_free, which unplugs it.
 */
#ifndef VYL_JPATCHLINE_H
#define VYL_JPATCHLINE_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

VYL_EXPORT t_object *jpatchline_get_box1(t_object *line);
VYL_EXPORT long jpatchline_get_outletnum(t_object *line);
VYL_EXPORT t_object *jpatchline_get_box2(t_object *line);
VYL_EXPORT long jpatchline_get_inletnum(t_object *line);
VYL_EXPORT t_object *jpatchline_get_nextline(t_object *line);
VYL_EXPORT char jpatchline_get_hidden(t_object *line);
VYL_EXPORT void jpatchline_get_color(t_object *line, t_jrgba *color);
VYL_EXPORT void jpatchline_applyformatting(t_object *line, struct dictionary *d);

VYL_EXTERN_C_END

#endif
