/*
 * Classes: the class record and its method list, method objects, class
 * attributes and extra items, the class namespaces with registration,
 * finding (and loading) classes by name, aliases and copies, subclasses with
 * calls to their superclasses, and the start-up of the object system.
 * Allocation and freeing of instances live in object.h.
 */
#ifndef VYL_CLASS_H
#define VYL_CLASS_H

#include "vyl/hashtab.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Bits of a class record's flags word.  (The method lookup spells two of
   them too; the definitions are identical.) */
#define CLASS_FLAG_BOX 0x1ULL               /* objects can sit in a box */
#define CLASS_FLAG_OWNER 0x2ULL             /* kept for the owning subsystem */
#define CLASS_FLAG_NEWDICTIONARY 0x4ULL     /* constructor takes one dictionary */
#define CLASS_FLAG_CLOSED_METHODS 0x8ULL    /* class_addmethod leaves the method list alone */
#define CLASS_FLAG_UI 0x10ULL               /* user-interface box class */
#define CLASS_FLAG_ALIAS 0x20ULL            /* copy made by class_copy or class_alias */
#define CLASS_FLAG_MULTITOUCH 0x40ULL       /* wants multi-touch events */
#define CLASS_FLAG_STDARGS_ALL 0x80ULL      /* every creation argument goes to "stdargs" */
#define CLASS_FLAG_NOCLEAR 0x100ULL         /* allocation leaves the instance uncleared */
#define CLASS_FLAG_NOATTRIBUTES 0x10000ULL  /* no attribute lookup by message */
#define CLASS_FLAG_PARAMETER 0x40000ULL     /* every instance gets a parameter record */
#define CLASS_FLAG_NEWOBJ_TEXT 0x80000ULL   /* tested by the new-object box */
#define CLASS_FLAG_OBJECTMETHOD 0x100000ULL /* some instance has methods of its own */
#define CLASS_FLAG_PROXY 0x400000ULL        /* made by the proxy construction */
#define CLASS_FLAG_TEXTEDITOR 0x800000ULL   /* tested by the text editor */

/* Most argument type codes a method entry holds (the eighth byte is 0). */
enum { CLASS_METHOD_TYPES_MAX = 7, CLASS_CONSTRUCTOR_TYPES_MAX = 6 };

/* A method as an object, so that it can carry attributes. */
typedef struct method_object {
    t_object mo_ob;
    t_messlist mo_entry;
} t_method_object;

/* Class records. */
VYL_EXPORT t_class *class_new(const char *name, method mnew, method mfree, long size, method mmenu, short type,
                              ...);
VYL_EXPORT t_kernel_err class_free(t_class *c);
VYL_EXPORT t_symbol *class_nameget(t_class *c);
VYL_EXPORT long class_obexoffset_get(t_class *c);
VYL_EXPORT void class_obexoffset_set(t_class *c, long offset);
VYL_EXPORT long class_is_box(t_class *c);
VYL_EXPORT long class_is_ui(t_class *c);

/* Ready-made method functions answering 1 and 0; method_false is also the
   lookup's answer for a missing method. */
VYL_EXPORT long method_true(void);
VYL_EXPORT long method_false(void);

/* Methods. */
VYL_EXPORT t_kernel_err class_addmethod(t_class *c, method m, const char *name, ...);
VYL_EXPORT t_method_object *class_getmethod_object(t_class *c, t_symbol *selector);

/* Method objects. */
VYL_EXPORT t_method_object *method_object_new(method m, const char *name, ...);
VYL_EXPORT t_method_object *method_object_new_messlist(t_messlist *entry);
VYL_EXPORT t_symbol *method_object_getname(t_method_object *x);
VYL_EXPORT void method_object_setname(t_method_object *x, t_symbol *s);
VYL_EXPORT t_messlist *method_object_getmesslist(t_method_object *x);
VYL_EXPORT void method_object_setmesslist(t_method_object *x, t_messlist *entry);
VYL_EXPORT method method_object_getmethod(t_method_object *x);
VYL_EXPORT void method_object_setmethod(t_method_object *x, method m);
VYL_EXPORT void method_object_free(t_method_object *x);

/* Class attributes. */
VYL_EXPORT t_kernel_err class_addattr(t_class *c, t_object *attr);
VYL_EXPORT t_object *class_attr_get(t_class *c, t_symbol *name);

/* Extra items. */
VYL_EXPORT t_object *class_extra_lookup(t_class *c, t_symbol *key);
VYL_EXPORT t_kernel_err class_extra_store(t_class *c, t_symbol *key, t_object *value);
VYL_EXPORT t_kernel_err class_extra_storeflags(t_class *c, t_symbol *key, t_object *value, long flags);
VYL_EXPORT t_kernel_err class_sticky(t_class *c, t_symbol *category, t_symbol *key, t_object *value);
VYL_EXPORT t_kernel_err class_sticky_clear(t_class *c, t_symbol *category, t_symbol *key);
VYL_EXPORT t_kernel_err object_attrhash_apply(t_object *x, t_hashtab *attrs);
VYL_EXPORT t_kernel_err class_addadornment(t_class *c, t_object *adornment);
VYL_EXPORT t_object *class_adornment_get(t_class *c, t_symbol *classname);
VYL_EXPORT t_kernel_err class_addtypedwrapper(t_class *c, method m, const char *name, ...);
VYL_EXPORT t_messlist *class_typedwrapper_get(t_class *c, t_symbol *selector);
VYL_EXPORT t_messlist *object_typedwrapper_get(t_object *x, t_symbol *selector);

/* Namespaces and lookup. */
VYL_EXPORT t_hashtab *class_namespace_fromsym(t_symbol *name_space);
VYL_EXPORT t_kernel_err class_namespace_getclassnames(t_symbol *name_space, t_atom_long *count, t_symbol ***names);
VYL_EXPORT t_class *class_getifloaded(t_symbol *name_space, t_symbol *name);
VYL_EXPORT t_class *class_getifloaded_casefree(t_symbol *name_space, t_symbol *name);
VYL_EXPORT t_class *class_findbyname(t_symbol *name_space, t_symbol *name);
VYL_EXPORT t_class *class_findbyname_casefree(t_symbol *name_space, t_symbol *name);
VYL_EXPORT t_symbol *class_namespace(t_class *c);
VYL_EXPORT t_symbol *object_namespace(t_object *x);
VYL_EXPORT t_kernel_err class_setpath(t_class *c, short path);
VYL_EXPORT short class_getpath(t_class *c);

/* Registration. */
VYL_EXPORT t_kernel_err class_register(t_symbol *name_space, t_class *c);
VYL_EXPORT t_kernel_err class_alias(t_class *c, t_symbol *aliasname);
VYL_EXPORT t_kernel_err class_copy(t_symbol *src_name_space, t_symbol *src_name, t_symbol *dst_name_space,
                                   t_symbol *dst_name);
VYL_EXPORT t_kernel_err class_dumpout_wrap(t_class *c);

/* Subclasses. */
VYL_EXPORT t_kernel_err class_subclass(t_class *superclass, t_class *subclass);
VYL_EXPORT t_object *class_super_construct_imp(t_class *c, void *a1, void *a2, void *a3, void *a4, void *a5,
                                               void *a6, void *a7, void *a8);
VYL_EXPORT t_object *class_super_construct(t_class *c, ...);
VYL_EXPORT void *object_super_method_imp(t_object *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4,
                                         void *a5, void *a6, void *a7, void *a8);
VYL_EXPORT void *object_super_method(t_object *x, t_symbol *s, ...);
VYL_EXPORT void *object_this_method_imp(t_object *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4,
                                        void *a5, void *a6, void *a7, void *a8);
VYL_EXPORT void *object_this_method(t_object *x, t_symbol *s, ...);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_method_object) == 56, "method object: header then one entry");
#endif

#endif
