/*
 * The symbol object: a tiny object that carries one symbol, so that symbols
 * can be kept in containers that hold objects.  Two further words are left
 * to the user.
 */
#ifndef VYL_SYMOBJECT_H
#define VYL_SYMOBJECT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct symobject {
    t_object s_ob;
    t_symbol *s_sym;     /* the empty symbol when none was given */
    t_atom_long s_flags; /* 0 at creation, the user's */
    void *s_thing;       /* 0 at creation, the user's */
} t_symobject;

VYL_EXPORT t_symobject *symobject_new(t_symbol *sym);
/* A linked-list match function: 1 when the symbol object carries sym. */
VYL_EXPORT long symobject_linklist_match(void *symobject, void *sym);

VYL_EXTERN_C_END

#endif
