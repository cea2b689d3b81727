/*
 * How the system reaches named tables.  A table is an object of the class
 * "tabledata" bound to its name symbol; it hands out a relocatable handle to
 * its 64-bit elements ("gettabhandle") and its element count ("getsize"),
 * and hears "modified" when its elements were written from outside.
 */
#ifndef VYL_TABLE_ACCESS_H
#define VYL_TABLE_ACCESS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The elements and their count of the table named `name`: 0, or -1 (both
   outputs left alone) when no table object is bound to the name. */
VYL_EXPORT long table_get(t_symbol *name, t_atom_long ***handle, t_atom_long *size);
/* Tells the table's clients that its elements changed: 0, or -1 without a
   table. */
VYL_EXPORT long table_dirty(t_symbol *name);

VYL_EXTERN_C_END

#endif
