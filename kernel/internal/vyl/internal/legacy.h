/*
 * The internal side of vyl/legacy.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_LEGACY_H
#define VYL_INTERNAL_LEGACY_H

#include "vyl/legacy.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Describing a class ---- */
void c_setup(t_messlist *loaderentry, t_symbol *name, short loadingpath, t_symbol *filename);
void c_new(t_symbol *name, method mfree, long size, long bare, long noinlet);
void c_addmess(method fn, t_symbol *s, short type, ...);
void class_setnoinlet(t_class *c);
t_messlist *install_add(t_install_record *x);
void install_free(t_install_record *x);
short install_loadingpath(void);
/* The record on top of the stack, or NULL. */
t_install_record *install_current(void);
void check_alias(t_symbol *filename, t_symbol *classname);
t_kernel_err box_class_register(t_class *c);

/* ---- Installing ---- */
t_atom_long c_install(t_legacy_class *holder);
void *obj_new(t_legacy_class *holder, method setupfn);
void *box_obj_new(t_legacy_class *holder, method setupfn);
void *c_newobject(t_legacy_class list);
/* The class record of an object of the legacy layout, or NULL for any
   other object (also one whose list was not made by c_install). */
t_class *legacy_class_of(const void *x);

/* ---- Patcher functions of the old interface ---- */
long patcher_doeachdo(t_object *windowowner, void *context);

VYL_EXTERN_C_END

#endif
