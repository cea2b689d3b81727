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
/* Number of mid-points; up to `most` of them are copied to points. */
VYL_EXPORT long jpatchline_get_midpoints(t_object *line, t_pt *points, long most);
/* Re-derive the line's inlet (outlet) number from the record it is plugged
   into, after the box's inlets (outlets) changed; posts and changes
   nothing when the record is gone. */
VYL_EXPORT void jpatchline_updateinletnum(t_object *line, long notify);
VYL_EXPORT void jpatchline_updateoutletnum(t_object *line, long notify);
/* Whether the line is plugged into that outlet or inlet record. */
VYL_EXPORT long jpatchline_uses(t_object *line, void *record);
/* Completes a pending line: box and index name the missing end (a null box
   when both ends are already known).  0 once plugged in, else -1. */
VYL_EXPORT long jpatchline_completeconnection(t_object *line, t_object *box, long index);
/* The formatting the editor carries to a cord it re-makes: a new
   dictionary of "patchlinecolor" (only an own colour), "disabled" and
   "hidden"; and its applying, key by key when present. */
VYL_EXPORT struct dictionary *jpatchline_getformatting(t_object *line);
VYL_EXPORT void jpatchline_applyformatting(t_object *line, struct dictionary *d);
/* Writes the line's "patchline" dictionary into d. */
VYL_EXPORT void jpatchline_appendtodictionary(t_object *line, struct dictionary *d);
/* The type the cord carries (its outlet's, through subpatcher outlets),
   or null; whether any source of the cord carries the type. */
VYL_EXPORT t_symbol *jpatchline_gettype(t_object *line);
VYL_EXPORT long jpatchline_istype(t_object *line, t_symbol *type);

VYL_EXTERN_C_END

#endif
