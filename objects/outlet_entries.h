/*
 * The entry block that "trigger" and "unpack" share: one entry per outlet,
 * entry i standing for the i-th argument and the i-th outlet from the left.
 */
#ifndef VYL_OBJECTS_OUTLET_ENTRIES_H
#define VYL_OBJECTS_OUTLET_ENTRIES_H

#include "objects_internal.h"

namespace vyl::objects {

struct OutletEntry {
    t_atom value;  /* trigger: the constant; unpack: the element last stored */
    short kind;    /* trigger: the entry kind; unpack: 1 long, 2 float, 3 symbol */
    t_outlet *outlet;
};

/* The fields that follow the header of both classes. */
struct OutletEntries {
    t_object ob;
    t_atom_long count;
    OutletEntry *entries;
};

/* A zeroed block of `count` entries, or null. */
OutletEntry *new_entries(t_atom_long count);

/* Makes the entries' outlets from the last entry to the first, so the last
   argument's outlet stands rightmost; `type_of` names each outlet's type
   (null for an untyped outlet). */
template <typename TypeOf>
void make_outlets(OutletEntries *x, TypeOf type_of)
{
    for (t_atom_long i = x->count - 1; i >= 0; --i)
        x->entries[i].outlet = outlet_new(x, type_of(x->entries[i]));
}

} // namespace vyl::objects

/* The destructor of both classes: frees the entry block. */
extern "C" void unpack_free(vyl::objects::OutletEntries *x);

#endif
