/*
 * The internal side of vyl/jpatchline.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JPATCHLINE_H
#define VYL_INTERNAL_JPATCHLINE_H

#include "vyl/jgeometry.h"
#include "vyl/jpatchline.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* 1 when the cord carries signals (of one or many channels). */
long jpatchline_issignaltype(t_object *line);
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
/* Gives the cord back its saved place ("order") in its outlet's sending
   order, where that place lies among destinations served at one rank. */
void jpatchline_restoreorder(t_object *line, long order);

/* The type the cord carries (its outlet's, through subpatcher outlets),
   or null; whether any source of the cord carries the type. */
t_symbol *jpatchline_gettype(t_object *line);
long jpatchline_istype(t_object *line, t_symbol *type);

/* ---- Geometry ---- */
/* The cord's drawing path: pieces in order, with the corner radius the
   painter rounds the polyline's corners with (0: sharp). */
enum { CORDPATH_MOVE = 0, CORDPATH_LINE = 1, CORDPATH_CURVE = 2, CORDPATH_CIRCLE = 3 };
typedef struct t_cordsegment {
    long op;          /* CORDPATH_* */
    t_pt points[3];   /* move, line: the point; curve: two controls, the end;
                         circle: the centre and (radius, 0) */
} t_cordsegment;
typedef struct t_cordpath {
    long count;
    t_cordsegment *segments;
    double cornerradius;
} t_cordpath;
/* The start (end) point: 0, or -1 when the point does not exist. */
t_kernel_err jpatchline_getstartpoint(t_object *line, double *x, double *y);
t_kernel_err jpatchline_getendpoint(t_object *line, double *x, double *y);
/* The cached path, built first when missing; null when none can be built
   (no box and no mid-point, or coordinates out of range). */
const t_cordpath *jpatchline_getpath(t_object *line);
/* The cached path's bounds (all zero without a path). */
void jpatchline_getbounds(t_object *line, t_rect *rect);
/* Tells the cord's views that it changed: its cached path goes, and they
   hear "linechanged". */
void jpatchline_notifychanged(t_object *line);
/* The cord's watchpoint: a number (1 to 1000, else the lowest free one)
   and action bits; a cord not plugged in keeps them until it is.  With a
   watchpoint already there only its action changes. */
void jpatchline_addwiretap(t_object *line, t_atom_long id, t_atom_long flags);
void jpatchline_removewiretap(t_object *line);
/* Mid-point editing; each change redraws the cord.  insertsegment
   appends for an index out of range and answers -4 when memory runs
   out; removesegment and setmidpoint address the last point for an
   index out of range; setmidpoint snaps and answers -1 on an empty
   trail; movesegment moves points index-1 and index (1 <= index <
   count, else -1), keeping a level or plumb segment so unless free. */
t_atom_long jpatchline_insertsegment(t_object *line, t_atom_long index, double x, double y);
t_atom_long jpatchline_removesegment(t_object *line, t_atom_long index);
t_atom_long jpatchline_setmidpoint(t_object *line, t_atom_long index, double x, double y);
void jpatchline_offsetmidpoints(t_object *line, double dx, double dy);
t_atom_long jpatchline_movesegment(t_object *line, t_atom_long index, double dx, double dy, t_atom_long free);
void jpatchline_straighten(t_object *line, long notify);
/* Which part of the cord the rectangle touches: the segment number (0
   from the start to the first mid-point), 0 for a cord without
   mid-points, -1 when none (a cord wholly inside the rectangle is not
   touched) or without a path. */
long jpatchline_hittest(t_object *line, t_rect *rect);
/* Whether segment a-b crosses the rectangle's edges. */
long jpatchline_lineintersectsrect(t_pt a, t_pt b, t_rect *rect);
/* The automatic layouts: a fixed right-angled pattern, and a search
   around the patcher's boxes (0 found; -1 when it fell back to the
   pattern, or when the cord's coordinates are out of range). */
t_atom_long jpatchline_lineup(t_object *line);
t_atom_long jpatchline_route(t_object *line);
/* The last message through the cord's outlet since the cord was
   connected (a new atom block the caller frees), else no selector and
   count 0; non-zero when the message had more atoms than the outlet
   keeps. */
long jpatchline_eventprobe_getdata(t_object *line, t_symbol **selector, long *count, t_atom **atoms);
/* Whether execution is held at a breakpoint on the cord ("pulsate" 1). */
char jpatchline_get_pulsate(t_object *line);
/* ---- Painting ---- */
/* The document model draws nothing: a higher layer registers a painter
   for each type of data a cord may carry, with the cord's main colour (a
   colour attribute of the patcher, or a fixed colour when colorname is
   null).  A cord picks its painter when plugged in and when
   "defpaintmethod" is set; without one it is painted plain. */
typedef void (*t_cordpainter)(t_object *line, t_object *view, long selected, long highlighted);
void jpatchline_addpaintmethod(t_symbol *type, t_cordpainter painter, t_symbol *colorname, const t_jrgba *fixed);
void jpatchline_initpaintmethod(t_object *line);
t_cordpainter jpatchline_getpainter(t_object *line);
/* "paintcolor": the own colour, else the painter's main colour, else the
   patcher's cord colour. */
t_jrgba jpatchline_getpaintcolor(t_object *line);
/* What a painter reads of the cord and its patcher. */
typedef struct t_cordpaintsettings {
    double cordwidth;
    long outlined;   /* the patcher draws outlined cords */
    long editactive; /* the cord is being edited: no selection shown */
    long hasbox1;
    long hasbox2;
    long probephase; /* 0 to 31: where a probed audio cord's dashes stand */
} t_cordpaintsettings;
void jpatchline_getpaintsettings(t_object *line, t_cordpaintsettings *settings);
/* The path for a paint: the cached one unless built for another curve
   height or curving, or animated; null when none can be built. */
const t_cordpath *jpatchline_paintpath(t_object *line);
/* The painter's own drawing of the path (its stroked outline), freed
   with freecache when the path is dropped; setting it without a path
   frees it at once. */
void *jpatchline_getpaintcache(t_object *line);
void jpatchline_setpaintcache(t_object *line, void *cache, void (*freecache)(void *));
/* The preference "patchline_curved": 1 while cords are curved. */
long jpatchline_get_curved(void);
void jpatchline_set_curved(long on);
/* The modifier keys held now (Shift is 2), which the start-up supplies
   from the application's modifier table; none until then. */
void jpatchline_set_modifiers_hook(long (*modifiers)(void));

VYL_EXTERN_C_END

#endif
