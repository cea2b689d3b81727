/*
 * The attributes the objects of a list share: of boxes, the names of the
 * first box that every other box has and may show (for several boxes, not
 * those that must differ from box to box); of the objects boxes wrap, the
 * names the first may show when all are of one class.
 */
#include "vyl/internal/objectlist.h"

#include <vector>

#include "vyl/internal/attr_query.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"

namespace {

using Keep = bool (*)(t_objectlist *x, t_symbol *name);

/* The first object's names that pass, as a new array (null when none). */
t_kernel_err first_names_kept(t_objectlist *x, long *count, t_symbol ***names, Keep keep)
{
    if (!count || !names)
        return KERNEL_ERR_GENERIC;
    *count = 0;
    *names = nullptr;
    long all = 0;
    t_symbol **candidates = nullptr;
    if (!objectlist_getfirst(x) || object_attr_getnames(x->objects[0], &all, &candidates) != KERNEL_ERR_NONE)
        return KERNEL_ERR_NONE;
    std::vector<t_symbol *> kept;
    for (long k = 0; k < all; ++k)
        if (keep(x, candidates[k]))
            kept.push_back(candidates[k]);
    sysmem_freeptr(candidates);
    if (kept.empty())
        return KERNEL_ERR_NONE;
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * kept.size()));
    if (!*names)
        return KERNEL_ERR_OUT_OF_MEM;
    std::copy(kept.begin(), kept.end(), *names);
    *count = static_cast<long>(kept.size());
    return KERNEL_ERR_NONE;
}

/* Judged on every object but the first; a single object judges itself. */
bool shared_by_boxes(t_objectlist *x, t_symbol *name)
{
    const long n = x->count;
    for (long k = n > 1 ? 1 : 0; k < n; ++k) {
        t_object *o = x->objects[k];
        if (!object_attr_inspectable(o, name) || (n > 1 && object_attr_unique(o, name)))
            return false;
    }
    return true;
}

bool shown_by_first(t_objectlist *x, t_symbol *name)
{
    return object_attr_inspectable(x->objects[0], name) != 0;
}

} // namespace

t_kernel_err objectlist_getcommonboxattributes(t_objectlist *x, long *count, t_symbol ***names)
{
    return first_names_kept(x, count, names, shared_by_boxes);
}

t_kernel_err objectlist_getcommonobjattributes(t_objectlist *x, long *count, t_symbol ***names)
{
    if (!objectlist_sameclass(x) || object_classname(objectlist_getfirst(x)) == _sym_(jpatcher)) {
        if (count && names) {
            *count = 0;
            *names = nullptr;
        }
        return count && names ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
    }
    return first_names_kept(x, count, names, shown_by_first);
}
