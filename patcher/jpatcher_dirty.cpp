/*
 * Whether a patcher differs from its saved file: its controller's undo
 * history names the patcher's current state by serial number, and the
 * patcher remembers the serial number it was saved (or restored) at.  A
 * patcher is modified when that holds for it or for any patcher nested
 * in it.
 */
#include "jpatcher_record.h"
#include "vyl/jpatchercontroller.h"

namespace {

using namespace vyl::patcher;

long differs_from_saved(t_object *patcher, void *)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_controller && jpatchercontroller_topserialnumber(x->p_controller) != x->p_savedserialnumber;
}

} // namespace

t_object *jpatcher_get_controller(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->p_controller : nullptr;
}

long jpatcher_getdirty(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_cansave || x->p_collective)
        return 0;
    long found = 0;
    jpatcher_traverse_flags(patcher, differs_from_saved, nullptr, &found, 0);
    return found ? 1 : 0;
}
