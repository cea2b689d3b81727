/*
 * What the kernel asks of a patcher.  No patcher nests in another yet, so a
 * patcher is its own top patcher; the outlets-disabled flag is kept as an
 * extension item of the patcher object.
 */
#include "vyl/jpatcher.h"
#include "vyl/obex.h"
#include "vyl/symbol.h"

namespace {

t_symbol *sym_outletsdisabled()
{
    return gensym("outletsdisabled");
}

} // namespace

t_object *jpatcher_get_toppatcher(t_object *patcher)
{
    return patcher;
}

char jpatcher_get_outletsdisabled(t_object *patcher)
{
    t_atom_long value = 0;
    if (patcher)
        object_obex_lookuplong(patcher, sym_outletsdisabled(), &value);
    return value ? 1 : 0;
}

void jpatcher_set_outletsdisabled(t_object *patcher, char value)
{
    if (patcher)
        object_obex_storelong(patcher, sym_outletsdisabled(), value ? 1 : 0);
}
