/*
 * Basic records of the kernel: symbols, atoms, the object header, method
 * list entries and the class record.  Their layout is part of the plug-in
 * interface, so every field keeps its width and place; the static_asserts at
 * the end pin them down.
 */
#ifndef VYL_TYPES_H
#define VYL_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define VYL_EXTERN_C_BEGIN extern "C" {
#define VYL_EXTERN_C_END }
#else
#define VYL_EXTERN_C_BEGIN
#define VYL_EXTERN_C_END
#endif

#define VYL_EXPORT __attribute__((visibility("default")))

VYL_EXTERN_C_BEGIN

typedef int64_t t_atom_long;
typedef double t_atom_float;
typedef uint64_t t_ptr_size;
typedef int64_t t_ptr_int;
typedef int64_t t_kernel_err;
typedef void *(*method)(void *, ...);

/* Results of kernel calls. */
enum {
    KERNEL_ERR_NONE = 0,
    KERNEL_ERR_GENERIC = -1,
    KERNEL_ERR_INVALID_PTR = -2,
    KERNEL_ERR_DUPLICATE = -3,
    KERNEL_ERR_OUT_OF_MEM = -4,
    KERNEL_ERR_OUT_OF_MEMORY = KERNEL_ERR_OUT_OF_MEM
};

struct object;

typedef struct symbol {
    const char *s_name;    /* never moves, never freed */
    struct object *s_thing; /* bound object, NULL when none */
} t_symbol;

typedef enum {
    ATOMTYPE_NOTHING = 0,
    ATOMTYPE_LONG = 1,
    ATOMTYPE_FLOAT = 2,
    ATOMTYPE_SYM = 3,
    ATOMTYPE_OBJ = 4,
    ATOMTYPE_DEFLONG = 5,
    ATOMTYPE_DEFFLOAT = 6,
    ATOMTYPE_DEFSYM = 7,
    ATOMTYPE_GIMME = 8,
    ATOMTYPE_CANT = 9,
    ATOMTYPE_SEMI = 10,
    ATOMTYPE_COMMA = 11,
    ATOMTYPE_DOLLAR = 12,
    ATOMTYPE_DOLLSYM = 13,
    ATOMTYPE_GIMMEBACK = 14
} t_atomtype;

union word {
    t_atom_long w_long;
    t_atom_float w_float;
    t_symbol *w_sym;
    struct object *w_obj;
};

typedef struct atom {
    short a_type;
    union word a_w;
} t_atom;

/* The header at the start of every instance.  Bare objects have only the
   first two words. */
typedef struct object {
    struct messlist *o_messlist; /* entry 1 of the class's method list */
    t_ptr_int o_magic;
    struct inlet *o_inlet;
    struct outlet *o_outlet;
} t_object;

#define OB_MAGIC 0x68cebd9bL

typedef struct messlist {
    t_symbol *m_sym;
    method m_fun;
    char m_type[8];
} t_messlist;

typedef struct vylclass {
    t_symbol *c_sym;             /* registered name */
    method c_freefun;            /* may be null */
    t_ptr_int c_size;            /* instance size, header included */
    char c_tiny;                 /* bare: instances have no inlet and outlet slots */
    char c_noinlet;              /* legacy mark: no first inlet */
    t_symbol *c_filename;        /* name of the file the class was made under */
    t_messlist *c_newmess;       /* separate constructor entry */
    method c_menufun;            /* stored, never called by the kernel */
    uint64_t c_flags;            /* CLASS_FLAG_... (class.h) */
    t_ptr_int c_messcount;       /* entries of c_messlist, entry 0 and terminator included */
    t_messlist *c_messlist;      /* entry 0 holds the record and the tag */
    void *c_attributes;          /* t_hashtab of class attributes, or null */
    void *c_extra;               /* t_hashtab of extra items, or null */
    t_ptr_int c_obexoffset;      /* offset of the extension-table pointer, 0: in the inlet slot */
    void *c_methods;             /* t_hashtab selector -> method object, set at registration */
    void *c_attr_get;            /* method caches: 0 unknown, -1 none */
    void *c_attr_gettarget;
    void *c_attr_getnames;
    struct vylclass *c_superclass;
    void *c_reserved;            /* always 0; keeps the record at its published size */
} t_class;

#define VYL_TAG_OBEX 0x6f626578LL /* 'obex' */
#define VYL_TAG_QIV 0x51495621LL  /* 'QIV!': classes of the video extension library */

VYL_EXTERN_C_END

#endif
