/*
 * The drag: one kernel object ("jdrag", namespace "nobox") describes
 * whatever is being dragged inside the system or into it.  It holds the
 * dragged items, the drop actions the object under the pointer offers for
 * them, and the drop point.  A target inspects the items, offers actions,
 * and on the drop runs one of them; most actions make boxes at the drop
 * point.  Main thread only.
 */
#ifndef VYL_JDRAG_H
#define VYL_JDRAG_H

#include "vyl/types.h"
#include "vyl/atom.h"

struct dictionary;

VYL_EXTERN_C_BEGIN

VYL_EXPORT long jdrag_itemcount(t_object *drag);
/* The object of item n, or null. */
VYL_EXPORT t_object *jdrag_getobject(t_object *drag, long n);
/* The name of item n in a shared 2,048-byte buffer (empty when there is
   none); quote: written as one atom of message text within size bytes. */
VYL_EXPORT const char *jdrag_getitemstring(t_object *drag, long n, long quote, long size);
/* flags bit 0: any item has the role; clear: every item has it. */
VYL_EXPORT long jdrag_matchdragrole(t_object *drag, t_symbol *role, long flags);
/* Offers an action that sends selector to the target once on the drop;
   description may hold one "%s", the first item's name. */
VYL_EXPORT void jdrag_add(t_object *drag, t_object *object, t_symbol *selector, const char *description,
                          void *argument);
/* The two standard actions for an object (or a box) that reads dragged
   files with message: read into it, or connect a message box to it. */
VYL_EXPORT void jdrag_object_add(t_object *drag, t_object *object, t_symbol *message);
VYL_EXPORT void jdrag_box_add(t_object *drag, t_object *box, t_symbol *message);
/* The drop point stored by the current drop, in the target's coordinates. */
VYL_EXPORT void jdrag_getlocation(t_object *drag, t_object *unused, double *x, double *y);
/* The next box made by a drop goes 40 pixels above this box. */
VYL_EXPORT void jdrag_setboxlocation(t_object *drag, t_object *box);
/* Runs the first offered action, or the one chosen from a menu when Option
   is held or "forcemenu" is set and two or more are offered. */
VYL_EXPORT void jdrag_process_drop(t_object *drag, t_object *target, t_object *view, t_symbol *dropaction, double x,
                                   double y);
/* Boxes made by a drop, 25 pixels further along both axes per item index;
   each answers the new box or null. */
VYL_EXPORT t_object *jdrag_createobject(t_object *drag, t_object *view, struct dictionary *box, long itemindex);
VYL_EXPORT t_object *jdrag_createnewobj(t_object *drag, t_object *view, const char *classname, const char *args,
                                        long itemindex);
VYL_EXPORT t_object *jdrag_createmessage(t_object *drag, t_object *view, t_symbol *message, long argc, t_atom *argv,
                                         long itemindex);

VYL_EXTERN_C_END

#endif
