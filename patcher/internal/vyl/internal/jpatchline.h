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
/* Starts the cord's wiggle of ms milliseconds in its patcher's animator,
   ending an earlier one; the wiggle record, or null. */
struct t_patchline_wiggle *jpatchline_wiggle(t_object *line, double ms);
/* Ends the cord's animation: its "animate" method is not called again. */
void jpatchline_cancelanimations(t_object *line);
/* Abandons a pending cord: its loose end springs back over ms
   milliseconds, then the cord is freed (at once when ms is 0). */
void jpatchline_free_animated(t_object *line, double ms);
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
