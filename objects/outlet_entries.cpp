/*
 * The entry block of "trigger" and "unpack": made zeroed, freed by the
 * destructor both classes share.
 */
#include "outlet_entries.h"

namespace vyl::objects {

OutletEntry *new_entries(t_atom_long count)
{
    if (count <= 0)
        return nullptr;
    return reinterpret_cast<OutletEntry *>(sysmem_newptrclear(t_ptr_size(count) * sizeof(OutletEntry)));
}

} // namespace vyl::objects

void unpack_free(vyl::objects::OutletEntries *x)
{
    if (x->entries)
        sysmem_freeptr(x->entries);
    x->entries = nullptr;
    x->count = 0;
}
