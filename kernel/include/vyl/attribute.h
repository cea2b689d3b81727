/*
 * Attribute objects.  Every attribute is a kernel object whose record starts
 * with the common fields of t_attr (name, type, flags, getter, setter and the
 * two filters); the four attribute classes differ only in where the value
 * lives: in the attribute ("attribute"), per thread
 * ("attribute_threadspecific"), at a byte offset in the owner ("attr_offset")
 * or as an array in the owner ("attr_offset_array").  Filters ("attr_filter_clip",
 * "attr_filter_proc") run over the values on the way out or in.  Generic code
 * reaches attributes only by message ("getmethod", "get", "set", ...); the
 * functions below are the methods behind those selectors.
 */
#ifndef VYL_ATTRIBUTE_H
#define VYL_ATTRIBUTE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Flag bits of t_attr.flags. */
#define ATTR_GET_OPAQUE 0x1LL
#define ATTR_SET_OPAQUE 0x2LL
#define ATTR_GET_OPAQUE_USER 0x100LL
#define ATTR_SET_OPAQUE_USER 0x200LL
#define ATTR_GET_DEFER 0x10000LL      /* getter method type 65 */
#define ATTR_GET_USURP 0x20000LL      /* getter method type 66 */
#define ATTR_GET_DEFER_LOW 0x40000LL  /* getter method type 67 */
#define ATTR_GET_USURP_LOW 0x80000LL  /* getter method type 68 */
#define ATTR_SET_DEFER 0x1000000LL    /* setter method type 65 */
#define ATTR_SET_USURP 0x2000000LL    /* setter method type 66 */
#define ATTR_SET_DEFER_LOW 0x4000000LL /* setter method type 67 */
#define ATTR_SET_USURP_LOW 0x8000000LL /* setter method type 68 */
#define ATTR_IS_JOXSTYLE 0x10000000LL /* not taken from a dictionary */
#define ATTR_DIRTY 0x20000000LL       /* touched since the last clean */

/* The set-filter wrapper works on at most this many atoms. */
enum { ATTR_FILTER_MAX_ATOMS = 256 };

/* Getter: (owner, attribute, count in/out, atoms in/out); out-array protocol. */
typedef t_kernel_err (*t_attr_getter)(t_object *owner, t_object *attr, long *count, t_atom **atoms);
/* Setter: (owner, attribute, count, atoms). */
typedef t_kernel_err (*t_attr_setter)(t_object *owner, t_object *attr, long count, t_atom *atoms);
/* Function of a proc filter: may change the atoms in place. */
typedef t_kernel_err (*t_attr_filter_fn)(t_object *owner, t_object *attr, long count, t_atom *atoms);

struct systhread_mutex;

/* The fields common to every attribute class, right after the header. */
typedef struct _attr {
    t_object ob;
    t_symbol *name;
    t_symbol *type;
    t_atom_long flags;
    method get;
    method set;
    t_object *filterget;
    t_object *filterset;
} t_attr;

typedef struct _attribute {
    t_attr attr;
    char *value;     /* size values of the type's width, or null */
    t_atom_long size;
    struct systhread_mutex *mutex;
} t_attribute;

typedef struct _attribute_threadspecific {
    t_attr attr;
    t_object *atoms; /* an empty atom array kept with the attribute, or null */
    unsigned int key;
} t_attribute_threadspecific;

typedef struct _attr_offset {
    t_attr attr;
    t_atom_long offset;
} t_attr_offset;

typedef struct _attr_offset_array {
    t_attr attr;
    t_atom_long offset;
    t_atom_long size;        /* maximum number of elements */
    t_atom_long offsetcount; /* byte offset of the owner's 64-bit count field, 0: none */
} t_attr_offset_array;

typedef struct _attr_filter_clip {
    t_object ob;
    t_symbol *type;
    double scale;
    double min;
    double max;
    char usescale;
    char usemin;
    char usemax;
} t_attr_filter_clip;

typedef struct _attr_filter_proc {
    t_object ob;
    method proc;
} t_attr_filter_proc;

/* ---- Start-up: makes the six classes ---- */
void attr_init(void);
t_class *attribute_getclass(void);
t_class *attribute_threadspecific_getclass(void);
t_class *attr_offset_getclass(void);
t_class *attr_offset_array_getclass(void);
t_class *attr_filter_clip_getclass(void);
t_class *attr_filter_proc_getclass(void);

/* ---- Constructors ---- */
VYL_EXPORT t_object *attribute_new(const char *name, t_symbol *type, long flags, method mget, method mset);
t_object *attribute_threadspecific_new(const char *name, t_symbol *type, long flags, method mget, method mset);
VYL_EXPORT t_object *attr_offset_new(const char *name, t_symbol *type, long flags, method mget, method mset,
                                     long offset);
VYL_EXPORT t_object *attr_offset_array_new(const char *name, t_symbol *type, long size, long flags, method mget,
                                           method mset, long offsetcount, long offset);
VYL_EXPORT t_object *attr_filter_clip_new(void);
VYL_EXPORT t_object *attr_filter_proc_new(method proc);

/* Width in bytes of one stored value of the type; 0 (and a posted error)
   for a type outside the table. */
long attribute_sizeof(t_symbol *type);

/* ---- Building further attribute classes ---- */
void attr_setup_class(t_class *c);
void attr_object_setup(t_object *attr, const char *name, t_symbol *type, long flags, method mget, method mset);
void attr_object_delete(t_object *attr);
void attr_object_clone(t_object *attr, t_object *copy);

/* ---- Methods shared by the attribute classes ---- */
t_symbol *attr_getname(t_object *attr);
t_symbol *attr_gettype(t_object *attr);
method attr_getmethod(t_object *attr, t_symbol *which);
long attr_getmethodtype(t_object *attr, t_symbol *which);
long attr_canget(t_object *attr);
long attr_canset(t_object *attr);
long attr_usercanget(t_object *attr);
long attr_usercanset(t_object *attr);
t_kernel_err attr_filterget(t_object *attr, t_object *filter);
t_kernel_err attr_filterset(t_object *attr, t_object *filter);
t_object *attr_get_filterset(t_object *attr);
t_kernel_err attr_getter(t_object *attr, t_object *owner, long *count, t_atom **atoms);
t_kernel_err attr_setter(t_object *attr, t_object *owner, long count, t_atom *atoms);
t_kernel_err attr_gettext(t_object *attr, t_object *owner, long *textsize, char **text, long maxatoms,
                          long maxchars, long textflags);
void attr_setname(t_object *attr, t_symbol *name);
void attr_settype(t_object *attr, t_symbol *type);
t_kernel_err attr_setmethod(t_object *attr, t_symbol *which, method fn);
void attr_setflags(t_object *attr, t_atom_long flags);
t_atom_long attr_getflags(t_object *attr);
t_kernel_err attr_getformat(t_object *attr, t_object *owner, long *count, t_atom **atoms);

/* The filtering wrappers that "getmethod" hands out. */
t_kernel_err attr_filterget_wrap(t_object *owner, t_object *attr, long *count, t_atom **atoms);
t_kernel_err attr_filterset_wrap(t_object *owner, t_object *attr, long count, t_atom *atoms);

/* ---- "attribute" ---- */
t_kernel_err attribute_method_get(t_object *owner, t_object *attr, long *count, t_atom **atoms);
t_kernel_err attribute_method_set(t_object *owner, t_object *attr, long count, t_atom *atoms);
t_atom_long attribute_getsize(t_object *attr);
t_kernel_err attribute_size(t_object *attr, long size);
t_object *attribute_clone(t_object *attr);
void attribute_free(t_object *attr);

/* ---- "attribute_threadspecific" ---- */
t_kernel_err attribute_threadspecific_method_get(t_object *owner, t_object *attr, long *count, t_atom **atoms);
t_kernel_err attribute_threadspecific_method_set(t_object *owner, t_object *attr, long count, t_atom *atoms);
t_object *attribute_threadspecific_clone(t_object *attr);
void attribute_threadspecific_free(t_object *attr);

/* ---- "attr_offset" ---- */
t_kernel_err attr_offset_get(t_object *owner, t_object *attr, long *count, t_atom **atoms);
t_kernel_err attr_offset_set(t_object *owner, t_object *attr, long count, t_atom *atoms);
t_kernel_err attr_offset_setoffset(t_object *attr, long offset);
long attr_offset_getoffset(t_object *attr);
t_object *attr_offset_clone(t_object *attr);

/* ---- "attr_offset_array" ---- */
t_kernel_err attr_offset_array_get(t_object *owner, t_object *attr, long *count, t_atom **atoms);
t_kernel_err attr_offset_array_set(t_object *owner, t_object *attr, long count, t_atom *atoms);
t_kernel_err attr_offset_array_setoffset(t_object *attr, long offset);
long attr_offset_array_getoffset(t_object *attr);
t_kernel_err attr_offset_array_setoffsetcount(t_object *attr, long offsetcount);
long attr_offset_array_getoffsetcount(t_object *attr);
t_kernel_err attr_offset_array_setsize(t_object *attr, long size);
long attr_offset_array_getsize(t_object *attr);
t_object *attr_offset_array_clone(t_object *attr);

/* ---- Filters: (filter, selector, count, atoms, owner, attribute) ---- */
t_kernel_err attr_filter_clip_filter(t_object *filter, t_symbol *s, long count, t_atom *atoms, t_object *owner,
                                     t_object *attr);
t_kernel_err attr_filter_proc_filter(t_object *filter, t_symbol *s, long count, t_atom *atoms, t_object *owner,
                                     t_object *attr);
t_kernel_err attr_filter_proc_setproc(t_object *filter, method proc);
method attr_filter_proc_getproc(t_object *filter);

VYL_EXTERN_C_END

#endif
