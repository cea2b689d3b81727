/*
 * File kinds, in their least form: each kind, made when first named,
 * records the suffix and type pairs registered with it.  Parents, icons and
 * kind lookups by name come with the kinds themselves.
 */
#include <map>
#include <mutex>
#include <vector>

#include "fileformat_internal.h"

namespace {

using Pairs = std::vector<std::pair<t_symbol *, t_fourcc>>;

std::mutex s_mutex;

std::map<t_symbol *, Pairs> &kinds()
{
    static std::map<t_symbol *, Pairs> k;
    return k;
}

} // namespace

namespace vyl::fileformat {

std::vector<std::pair<t_symbol *, t_fourcc>> kind_pairs(t_symbol *kind)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    auto it = kinds().find(kind);
    return it == kinds().end() ? Pairs{} : it->second;
}

} // namespace vyl::fileformat

void filekind_add(t_symbol *kind, t_symbol *suffix, t_fourcc type, t_symbol *)
{
    if (!kind || !suffix)
        return;
    std::lock_guard<std::mutex> lock(s_mutex);
    Pairs &pairs = kinds()[kind];
    for (const auto &p : pairs)
        if (p.first == suffix && p.second == type)
            return;
    pairs.emplace_back(suffix, type);
}
