/*
 * The internal side of vyl/jpatchline.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JPATCHLINE_H
#define VYL_INTERNAL_JPATCHLINE_H

#include "vyl/jpatchline.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Number of mid-points; up to `most` of them are copied to points. */
long jpatchline_get_midpoints(t_object *line, t_pt *points, long most);
/* Re-derive the line's inlet (outlet) number from the record it is plugged
   into, after the box's inlets (outlets) changed; posts and changes
   nothing when the record is gone. */
void jpatchline_updateinletnum(t_object *line, long notify);
void jpatchline_updateoutletnum(t_object *line, long notify);
/* Whether the line is plugged into that outlet or inlet record. */
long jpatchline_uses(t_object *line, void *record);
/* Completes a pending line: box and index name the missing end (a null box
   when both ends are already known).  0 once plugged in, else -1. */
long jpatchline_completeconnection(t_object *line, t_object *box, long index);
/* The formatting the editor carries to a cord it re-makes: a new
   dictionary of "patchlinecolor" (only an own colour), "disabled" and
   "hidden"; and its applying, key by key when present. */
struct dictionary *jpatchline_getformatting(t_object *line);
/* Writes the line's "patchline" dictionary into d. */
void jpatchline_appendtodictionary(t_object *line, struct dictionary *d);

/* The type the cord carries (its outlet's, through subpatcher outlets),
   or null; whether any source of the cord carries the type. */
t_symbol *jpatchline_gettype(t_object *line);
long jpatchline_istype(t_object *line, t_symbol *type);

VYL_EXTERN_C_END

#endif
