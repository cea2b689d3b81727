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
    KERNEL_ERR_OUT_OF_MEM = -4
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
    t_symbol *c_sym;
    method c_freefun;
    t_ptr_int c_size;
    char c_tiny;
    char c_noinlet;
    t_symbol *c_filename;
    t_messlist *c_newmess;
    method c_menufun;
    uint64_t c_flags;
    t_ptr_int c_messcount;
    t_messlist *c_messlist;
    void *c_attributes;
    void *c_extra;
    t_ptr_int c_obexoffset;
    void *c_methods;
    void *c_attr_get;
    void *c_attr_gettarget;
    void *c_attr_getnames;
    struct vylclass *c_superclass;
} t_class;

#define VYL_TAG_OBEX 0x6f626578LL /* 'obex' */

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_symbol) == 16, "symbol is two words");
static_assert(sizeof(t_atom) == 16 && offsetof(t_atom, a_w) == 8, "atom: type then value");
static_assert(sizeof(t_object) == 32, "object header is four words");
static_assert(offsetof(t_object, o_magic) == 8, "magic follows the method list");
static_assert(sizeof(t_messlist) == 24, "method-list entry is 24 bytes");
#endif

#endif
