/*
 * Per-patcher defaults: a table from a default's name to the values
 * stored for each patcher (or for every patcher), each a copy of the
 * atoms given.  A lookup walks from the patcher up through the patchers
 * holding it; the first one with a value wins, else the value for every
 * patcher.
 */
#include "vyl/internal/patcher_defaults.h"

#include <algorithm>
#include <map>
#include <vector>

#include "vyl/internal/jpatcher.h"

namespace {

using Values = std::map<t_object *, std::vector<t_atom>>;

std::map<t_symbol *, Values> &table()
{
    static auto *made = new std::map<t_symbol *, Values>;
    return *made;
}

const std::vector<t_atom> *stored(t_symbol *name, t_object *patcher)
{
    auto named = table().find(name);
    if (named == table().end())
        return nullptr;
    auto found = named->second.find(patcher);
    return found == named->second.end() ? nullptr : &found->second;
}

const std::vector<t_atom> *nearest(t_object *patcher, t_symbol *name)
{
    for (t_object *p = patcher == PATCHER_DEFAULT_ANY ? nullptr : patcher; p; p = jpatcher_get_parentpatcher(p))
        if (const std::vector<t_atom> *value = stored(name, p))
            return value;
    return stored(name, PATCHER_DEFAULT_ANY);
}

} // namespace

t_atom_long patcher_setdefault(t_object *patcher, t_symbol *name, long count, t_atom *atoms)
{
    if (!name)
        return -1;
    std::vector<t_atom> copy;
    if (atoms && count > 0)
        copy.assign(atoms, atoms + count);
    table()[name][patcher] = std::move(copy);
    return 0;
}

t_atom_long patcher_getdefault_sized(t_object *patcher, t_symbol *name, long *count, t_atom *atoms, long capacity)
{
    const std::vector<t_atom> *value = name ? nearest(patcher, name) : nullptr;
    if (!value)
        return -1;
    long n = static_cast<long>(value->size());
    if (count)
        *count = n;
    if (n > capacity)
        return -1;
    if (atoms)
        std::copy(value->begin(), value->end(), atoms);
    return 0;
}

t_atom_long patcher_getdefault(t_object *patcher, t_symbol *name, long *count, t_atom *atoms)
{
    // The caller's array is of a size not given: it is trusted to hold
    // the value, as the plug-in interface has always promised.
    const std::vector<t_atom> *value = name ? nearest(patcher, name) : nullptr;
    return value ? patcher_getdefault_sized(patcher, name, count, atoms, static_cast<long>(value->size())) : -1;
}

t_atom_long patcher_removedefault(t_object *patcher, t_symbol *name)
{
    auto named = name ? table().find(name) : table().end();
    if (named == table().end() || named->second.erase(patcher) == 0)
        return -1;
    if (named->second.empty())
        table().erase(named);
    return 0;
}

void patcher_forgetdefaults(t_object *patcher)
{
    for (auto named = table().begin(); named != table().end();) {
        named->second.erase(patcher);
        named = named->second.empty() ? table().erase(named) : std::next(named);
    }
}
