/*
 * The internal side of vyl/jbox_classes.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JBOX_CLASSES_H
#define VYL_INTERNAL_JBOX_CLASSES_H

#include "vyl/jbox.h"
#include "vyl/jbox_classes.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Where placeholders find the help name of their box's first word (the
   object-name table; start-up sets it). */
void jbogus_sethelpnames(short (*helpname)(char *out, t_symbol *word));

void juibogus_initclass(void);
/* The invisible box "clickscreen", which hands its presses and releases
   to the object in its "listener"; once. */
void clickscreen_initclass(void);
/* The name of the class a placeholder stands for; null for other boxes. */
t_symbol *jbox_get_realclass(t_object *box);

void *jbogus_makeinlet(t_object *box, long n);
void *jbogus_makeoutlet(t_object *box, long n);

/* ---- The inlet and outlet boxes of subpatchers ("inlet", "outlet") ----
   Both classes share one record and one set of methods; the box's class
   tells which kind it is. */
typedef struct t_jinoutlet t_jinoutlet;
void jinlet_initclass(void);
void joutlet_initclass(void);
/* The constructors; without a box dictionary among the arguments no box
   is made. */
void *jinlet_new(t_symbol *s, long argc, t_atom *argv);
void *joutlet_new(t_symbol *s, long argc, t_atom *argv);
void jinoutlet_free(t_jinoutlet *x);
/* The box's number: its record's place in the holding box's chain counted
   from 1; 0 without a holding box or when the record is not there. */
t_atom_long jinoutlet_getindex(t_jinoutlet *x);
/* Places the record in the holding box's chain by the box's x, unless the
   holding box carries "##noimbedinoutlets##". */
void jinoutlet_imbed(t_jinoutlet *x, t_jbox *holder);
void jinoutlet_jsave(t_jinoutlet *x, struct dictionary *d);
void jinoutlet_assist(t_jinoutlet *x, void *box, long kind, long index, char *text);
void jinoutlet_mousedoubleclick(t_jinoutlet *x);
/* An inlet or outlet line of the older format: its rectangle, and the
   pending "comlet" comment, which it empties. */
long jinoutlet_stdargs(struct dictionary *d, t_symbol *s, long argc, t_atom *argv);
/* The record through the box's "inlet" ("outlet") attribute: 0 and the
   record for one atom, -1 for another count or without a place. */
t_kernel_err jinlet_get_inlet(t_object *box, struct inlet **inlet);
t_kernel_err joutlet_get_outlet(t_object *box, struct outlet **outlet);
/* The number an inlet or outlet box paints: when it differs from the one
   last painted, the other boxes of its class are redrawn, as their numbers
   may have moved too. */
t_atom_long jinoutlet_paintindex(t_object *box);
/* How a double-click reveals the holding box in its patcher. */
void jinoutlet_setreveal(void (*reveal)(t_object *box));

VYL_EXTERN_C_END

#endif
