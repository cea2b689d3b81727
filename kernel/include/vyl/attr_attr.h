/*
 * Attributes of attributes and the calls built on them.  An attribute object
 * carries instance attributes of its own ("label", "category", "style",
 * "save", "default" ...) that describe it to the inspector, to saving and to
 * styles.  A class attribute is shared by every object of the class; adding
 * an attribute of an attribute for one object first clones the class
 * attribute into that object's own table.  Also here: the per-object
 * disabled, invisible and frozen switches, enabled enumeration items, class
 * commands with their enablers, "#1" argument replacement and placeholders
 * for obsolete attributes.
 */
#ifndef VYL_ATTR_ATTR_H
#define VYL_ATTR_ATTR_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Attributes of an object's or a class's attribute ---- */
VYL_EXPORT t_kernel_err object_attr_addattr(t_object *x, t_symbol *attrname, t_object *attr);
VYL_EXPORT t_kernel_err object_attr_enforcelocal(t_object *x, t_symbol *attrname);
VYL_EXPORT t_object *object_attr_attr_get(t_object *x, t_symbol *attrname, t_symbol *name);
VYL_EXPORT t_kernel_err object_attr_attr_setvalueof(t_object *x, t_symbol *attrname, t_symbol *name, long count,
                                                    t_atom *atoms);
VYL_EXPORT t_kernel_err object_attr_attr_getvalueof(t_object *x, t_symbol *attrname, t_symbol *name, long *count,
                                                    t_atom **atoms);
VYL_EXPORT t_kernel_err class_attr_addattr(t_class *c, t_symbol *attrname, t_object *attr);
VYL_EXPORT t_object *class_attr_attr_get(t_class *c, t_symbol *attrname, t_symbol *name);
VYL_EXPORT t_kernel_err class_attr_attr_setvalueof(t_class *c, t_symbol *attrname, t_symbol *name, long count,
                                                   t_atom *atoms);
VYL_EXPORT t_kernel_err class_attr_attr_getvalueof(t_class *c, t_symbol *attrname, t_symbol *name, long *count,
                                                   t_atom **atoms);

/* ---- Adding a new attribute with its initial value ---- */
VYL_EXPORT t_kernel_err class_addattr_atoms(t_class *c, const char *name, t_symbol *type, long flags, long count,
                                            t_atom *atoms);
VYL_EXPORT t_kernel_err class_addattr_parse(t_class *c, const char *name, t_symbol *type, long flags,
                                            const char *text);
VYL_EXPORT t_kernel_err class_addattr_format(t_class *c, const char *name, t_symbol *type, long flags,
                                             const char *fmt, ...);
VYL_EXPORT t_kernel_err object_addattr_atoms(t_object *x, const char *name, t_symbol *type, long flags, long count,
                                             t_atom *atoms);
VYL_EXPORT t_kernel_err object_addattr_parse(t_object *x, const char *name, t_symbol *type, long flags,
                                             const char *text);
VYL_EXPORT t_kernel_err object_addattr_format(t_object *x, const char *name, t_symbol *type, long flags,
                                              const char *fmt, ...);
VYL_EXPORT t_kernel_err class_attr_addattr_atoms(t_class *c, const char *attrname, const char *name,
                                                 t_symbol *type, long flags, long count, t_atom *atoms);
VYL_EXPORT t_kernel_err class_attr_addattr_parse(t_class *c, const char *attrname, const char *name,
                                                 t_symbol *type, long flags, const char *text);
VYL_EXPORT t_kernel_err class_attr_addattr_format(t_class *c, const char *attrname, const char *name,
                                                  t_symbol *type, long flags, const char *fmt, ...);
VYL_EXPORT t_kernel_err object_attr_addattr_atoms(t_object *x, const char *attrname, const char *name,
                                                  t_symbol *type, long flags, long count, t_atom *atoms);
VYL_EXPORT t_kernel_err object_attr_addattr_parse(t_object *x, const char *attrname, const char *name,
                                                  t_symbol *type, long flags, const char *text);
VYL_EXPORT t_kernel_err object_attr_addattr_format(t_object *x, const char *attrname, const char *name,
                                                   t_symbol *type, long flags, const char *fmt, ...);

/* ---- Per-object switches ---- */
VYL_EXPORT long object_attr_getdisabled(t_object *x, t_symbol *attrname);
VYL_EXPORT t_kernel_err object_attr_setdisabled(t_object *x, t_symbol *attrname, long way);
/* Non-zero when the attribute counts as changed: it was written since it
   was last cleaned (the object's creation cleans every attribute), holds a
   value, and is frozen or differs from the transform default of its class
   ("transform-defaults.json" on the search path, when there is one). */
VYL_EXPORT long object_attr_getdirty(t_object *x, t_symbol *attrname);
/* Non-zero when the attribute's value is frozen. */
VYL_EXPORT long object_attr_frozen(t_object *x, t_symbol *attrname);

/* ---- Class commands ---- */
/* The class answers the command name with `messagefn`, or with `handler`
   when there is none (argument type gimmeback). */
VYL_EXPORT t_kernel_err class_addcommand(t_class *c, method handler, method enabler, method messagefn,
                                         const char *name);
VYL_EXPORT t_kernel_err object_getcommand(t_object *x, t_symbol *cmd, method *fn);
VYL_EXPORT t_kernel_err object_getenabler(t_object *x, t_symbol *cmd, method *fn);
VYL_EXPORT long object_commandenabled(t_object *x, t_symbol *cmd);
VYL_EXPORT void *object_handlecommand(t_object *x, t_symbol *cmd, void *a1, void *a2, void *a3);

/* ---- Others ---- */
/* Replaces "#1"-style markers in the atoms by the arguments of the object's
   patcher. */
VYL_EXPORT t_kernel_err object_replaceargs(t_object *x, long count, t_atom *atoms, char marker, char keepunmatched);
VYL_EXPORT t_kernel_err object_attr_obsolete_getter(t_object *x, t_object *attr, long *count, t_atom **atoms);
VYL_EXPORT t_kernel_err object_attr_obsolete_setter(t_object *x, t_object *attr, long count, t_atom *atoms);
VYL_EXPORT void object_method_obsolete(t_object *x, t_symbol *s, long count, t_atom *atoms);

VYL_EXTERN_C_END

#endif
