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

/* ---- Constructors ---- */
VYL_EXPORT t_object *attribute_new(const char *name, t_symbol *type, long flags, method mget, method mset);
VYL_EXPORT t_object *attr_offset_new(const char *name, t_symbol *type, long flags, method mget, method mset,
                                     long offset);
VYL_EXPORT t_object *attr_offset_array_new(const char *name, t_symbol *type, long size, long flags, method mget,
                                           method mset, long offsetcount, long offset);
VYL_EXPORT t_object *attr_filter_clip_new(void);
VYL_EXPORT t_object *attr_filter_proc_new(method proc);

VYL_EXTERN_C_END

#endif
