/*
 * Object lists: how the inspector holds the objects it edits at once.  A
 * list is a small kernel object (class "objectlist", "nobox") with a
 * counted array of objects; it owns the array, never the objects, and
 * keeps no reference on them, so whoever holds a list drops an object
 * from it when the object is freed ("free").  Its operations ask one
 * question of every object (do all have a style, is any frozen), make one
 * change to every object (set a value, add an attribute, notify, redraw),
 * and find the attributes the objects share.  Every operation takes a
 * missing or empty list: questions then answer 0 (none) unless said
 * otherwise, changes do nothing.
 */
#ifndef VYL_INTERNAL_OBJECTLIST_H
#define VYL_INTERNAL_OBJECTLIST_H

#include "vyl/atom.h"
#include "vyl/symbol.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

typedef struct _objectlist {
    t_object ob;
    t_atom_long count;
    t_object **objects; /* count entries; none when count is 0 */
} t_objectlist;

/* ---- Making lists ---- */
/* Registers the class (once); the first list made does it too. */
void objectlist_initclass(void);
/* count entries copied from objects, or cleared for the caller to fill
   when objects is null. */
t_objectlist *objectlist_new(long count, t_object **objects);
/* The objects of the atoms: object atoms, or with `addresses` integers
   holding an object's address.  An atom that names no live object is
   left out. */
t_objectlist *objectlist_new_fromatoms(long count, t_atom *atoms, long addresses);
/* A new array of object atoms of the list's objects (none for an empty
   list); the caller frees it with sysmem_freeptr. */
t_kernel_err objectlist_toatoms(t_objectlist *x, long *count, t_atom **atoms);
/* A new list of the objects the boxes wrap; an entry that is no box stays
   itself.  Null without a list. */
t_objectlist *objectlist_fromboxobjectlist(t_objectlist *boxes);
void objectlist_free(t_objectlist *x);

/* ---- Questions of the list ---- */
long objectlist_count(t_objectlist *x);
t_object *objectlist_getfirst(t_objectlist *x);
/* The same objects in the same order (two empty lists are the same). */
long objectlist_same(t_objectlist *x, t_objectlist *other);
/* The same objects as the object atoms, in their order; no atoms are the
   same only as an empty list. */
long objectlist_atom_sameobjects(t_objectlist *x, long count, t_atom *atoms);
/* As many objects as given, each of them in the list, in any order; a
   missing list matches no objects only. */
long objectlist_matchlist(t_objectlist *x, long count, t_object **objects);
long objectlist_contains(t_objectlist *x, t_object *o);
/* Every object has the first one's class name; that name, or null. */
long objectlist_sameclass(t_objectlist *x);
t_symbol *objectlist_classname(t_objectlist *x);
/* Every (some) object has a style record; every: also an empty list. */
long objectlist_allhavestyle(t_objectlist *x);
long objectlist_anyhasstyle(t_objectlist *x);

/* ---- Questions of one attribute of every object ---- */
/* Every object's attribute is "basic", a box attribute, saved. */
long objectlist_attr_allbasic(t_objectlist *x, t_symbol *attrname);
long objectlist_attr_alljboxattr(t_objectlist *x, t_symbol *attrname);
long objectlist_attr_allsaveable(t_objectlist *x, t_symbol *attrname);
/* Some object has the attribute frozen; frozen at a value other than its
   current one. */
long objectlist_attr_anyfrozen(t_objectlist *x, t_symbol *attrname);
long objectlist_attr_anyfrozen_deviating(t_objectlist *x, t_symbol *attrname);
/* Some object has a default for the attribute and a value other than the
   object default that applies to it. */
long objectlist_attr_hasnameddefault_deviating(t_objectlist *x, t_symbol *attrname);

/* ---- What the objects share ---- */
/* The attribute names of the first object that every object (a single
   object: itself) has, may show and, for two or more, need not keep apart
   ("unique"), in the first object's order: a new array (null when empty)
   that the caller frees with sysmem_freeptr. */
t_kernel_err objectlist_getcommonboxattributes(t_objectlist *x, long *count, t_symbol ***names);
/* The names the first object may show, when all objects are of one class
   and it is no patcher; else none. */
t_kernel_err objectlist_getcommonobjattributes(t_objectlist *x, long *count, t_symbol ***names);
/* The name the objects go by: an object's "helpname" answer, else its
   class name; with `wrapped` that of the object a box wraps (unless the
   box keeps the inspector to itself, box flag 0x20000).  When the names
   differ: "multiple objects" (translated), or with `quiet` the empty
   symbol. */
t_symbol *objectlist_objectname(t_objectlist *x, long wrapped, long quiet);

/* ---- Changes to every object ---- */
/* The client hears every object's notifications (registered in "box" where
   needed), or no more. */
void objectlist_attach(t_objectlist *x, t_object *client);
void objectlist_detach(t_objectlist *x, t_object *client);
/* A patcher's attribute as one undoable edit of its controller, any other
   object's directly; each in an event context of its top patcher. */
void objectlist_attr_setvalueof(t_objectlist *x, t_symbol *attrname, long count, t_atom *atoms);
/* One undoable edit of the controller on every object: one dictionary
   atom sets the attributes "attrname_key" of its entries, other atoms set
   the attribute. */
void objectlist_setattr(t_objectlist *x, t_symbol *attrname, t_object *controller, long count, t_atom *atoms);
/* Every object's attribute that takes the style attribute, through the
   controller, with the inherit flag (1: back to the style's value). */
void objectlist_setinherited(t_objectlist *x, t_symbol *attrname, t_object *controller, long inherited);
/* A new instance attribute on every object, set to the atoms and marked
   "instanceattr"; answers the one made for the first object. */
t_object *objectlist_addattr(t_objectlist *x, t_symbol *attrname, t_symbol *type, long flags, long count,
                             t_atom *atoms);
void objectlist_deleteattr(t_objectlist *x, t_symbol *attrname);
/* "setunitsym" with the attribute and the unit, to every object. */
void objectlist_attr_setunits(t_objectlist *x, t_symbol *attrname, t_symbol *unit);
void objectlist_notify(t_objectlist *x, t_symbol *message, void *data);
/* A patcher redraws, a patch cord tells its views it changed, a box (or
   the box of a boxed object) redraws. */
void objectlist_redraw(t_objectlist *x);
/* Reveals the objects' boxes in their patcher's view. */
void objectlist_show(t_objectlist *x);
/* Takes out the object's last entry; an object not in the list changes
   nothing. */
void objectlist_remove(t_objectlist *x, t_object *o);

/* ---- With the inspector's tabs and its attribute clipboard ---- */
/* Remembers the tab for the objects' class, and for a single object on the
   object itself ("inspector_tab"). */
void objectlist_savetabpreference(t_objectlist *x, t_symbol *tabname);
/* Applies the attributes dictionary to the attribute of every object, as
   one undoable edit where the first object's box has a controller. */
long objectlist_apply(t_objectlist *x, t_symbol *attrname, struct dictionary *attributes);

VYL_EXTERN_C_END

#endif
