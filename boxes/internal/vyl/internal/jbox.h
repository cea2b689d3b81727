/*
 * The internal side of vyl/jbox.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JBOX_H
#define VYL_INTERNAL_JBOX_H

#include "vyl/jbox.h"
#include "vyl/types.h"

#include <stddef.h>

VYL_EXTERN_C_BEGIN

/* ---- Accessors ---- */
void jbox_getrect(t_jbox *b, t_symbol *rectname, t_rect *rect);

/* ---- Rectangles ---- */
t_kernel_err jbox_setrect_fromatoms(t_jbox *b, t_symbol *rectname, long count, t_atom *atoms);
t_kernel_err jbox_setrect(t_jbox *b, t_symbol *rectname, double x, double y, double width,
                          double height);
void jbox_checksize(t_jbox *b, t_symbol *rectname, t_rect *rect);

/* ---- Colours: the box palette of 16 entries ---- */
void jbox_palette_color(long index, t_jrgba *color);
void jbox_legacycolormessage(t_jbox *b, t_symbol *s, long count, t_atom *atoms);

/* ---- Saved form ---- */
void jbox_appendtodictionary(t_jbox *b, struct dictionary *d);
void jbox_appendattributes(t_jbox *b, struct dictionary *d);
long jbox_isdefaultattribute(t_object *object, t_symbol *name);

/* ---- Inlets, outlets and sending order ---- */
long jbox_numinlets(t_jbox *b);
long jbox_numoutlets(t_jbox *b);
long jbox_getinletindex(t_jbox *b, void *inlet);
long jbox_getoutletindex(t_jbox *b, void *outlet);
t_atom_long jbox_setinlet(t_jbox *b, t_object *object);
/* -1 when the box is not shown in the view (hidden in a locked view, or
   outside the presentation of a presentation view), else 0. */
long jbox_hiddenforview(t_object *box, t_object *view);
void jbox_getdrawparams(t_jbox *b, t_object *view, t_jboxdrawparams *params);
t_kernel_err jbox_ioplacement(t_jbox *b, t_object *view, long index, t_rect *rect, double *extra,
                              long isoutlet);
void jbox_updateinletxpos(t_jbox *b);
double jbox_iowidth(t_jbox *b);
/* Reorders the outlet's connection chain: destinations further right first,
   at equal whole x the lower one first, equal ones newest first. */
void jbox_sort_outlet(t_object *box, struct outlet *outlet);
t_atom_long jbox_compare_inlets(t_object *patcher, struct dll *a, struct dll *b);
t_object *jbox_inlet_loc(t_object *patcher, void *destination, double *x, double *y);
long jbox_outletcanconnecttoinlet(t_jbox *destination, t_jbox *source, long outlet, long inlet);
long jbox_outletcanconnect(t_jbox *destination, t_jbox *source, long outlet);
long jbox_inletcanconnect(t_jbox *source, t_jbox *destination, long inlet);
long jbox_io_isconnected(t_jbox *b, long index, long isoutlet);

/* ---- Stacking order ---- */
void jbox_orderbefore(t_jbox *b, t_object *other);
void jbox_bringtofront(t_jbox *b);
void jbox_sendtoback(t_jbox *b);

/* ---- Appearance and name: stored, and told to the views ---- */
t_kernel_err jbox_setname(t_jbox *b, t_symbol *name);
void jbox_setbackground(t_jbox *b, long on);
void jbox_setignoreclick(t_jbox *b, long on);
void jbox_setpresentation(t_jbox *b, long on);
void jbox_updatefont(t_jbox *b, t_symbol *name, long face, long justification, double size);
void jbox_setfontsize(t_jbox *b, double size);
void jbox_updatetextfield_lock(t_jbox *b);

VYL_EXTERN_C_END

#endif
