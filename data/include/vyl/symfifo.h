/*
 * The symbol FIFO: a bounded list of items, newest first, that never frees
 * what it holds (the inspector keeps its recently used classes in one).
 * Adding beyond the capacity evicts the oldest item and hands it back.
 */
#ifndef VYL_SYMFIFO_H
#define VYL_SYMFIFO_H

#include "vyl/linklist.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct fifo {
    t_object f_ob;
    t_linklist *f_list;     /* newest first */
    t_atom_long f_capacity;
    t_atom_long f_borrowed; /* always 1: the items belong to someone else */
} t_fifo;

/* Flags of fifo_symbols_fromatoms. */
enum {
    FIFO_FROMATOMS_UNIQUE = 2,      /* add with fifo_add_unique */
    FIFO_FROMATOMS_FIRSTTOLAST = 4  /* take the atoms from first to last */
};

VYL_EXTERN_C_END

#endif
