/*
 * The per-box index of a patcher's lines (see jpatcher_lineindex.h).
 */
#include "jpatcher_lineindex.h"

#include <algorithm>
#include <unordered_map>

#include "vyl/jpatchline.h"

namespace vyl::patcher {
namespace {

using Index = std::unordered_map<t_object *, std::vector<t_object *>>;

Index *index_of(t_jpatcher *x)
{
    return static_cast<Index *>(x->p_lineindex);
}

void drop(Index &index, t_object *box, t_object *line)
{
    auto found = index.find(box);
    if (found == index.end())
        return;
    std::vector<t_object *> &lines = found->second;
    lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
    if (lines.empty())
        index.erase(found);
}

/* Most boxes have a cord in and a cord out: room for two at once. */
void add_to(Index &index, t_object *box, t_object *line)
{
    std::vector<t_object *> &lines = index[box];
    if (lines.empty())
        lines.reserve(2);
    lines.push_back(line);
}

} // namespace

void lineindex_make(t_jpatcher *x)
{
    x->p_lineindex = new Index();
}

void lineindex_free(t_jpatcher *x)
{
    delete index_of(x);
    x->p_lineindex = nullptr;
}

void lineindex_add(t_jpatcher *x, t_object *line)
{
    Index *index = index_of(x);
    if (!index)
        return;
    t_object *a = jpatchline_get_box1(line), *b = jpatchline_get_box2(line);
    add_to(*index, a, line);
    if (b != a)
        add_to(*index, b, line);
}

void lineindex_remove(t_jpatcher *x, t_object *line)
{
    Index *index = index_of(x);
    if (!index)
        return;
    drop(*index, jpatchline_get_box1(line), line);
    drop(*index, jpatchline_get_box2(line), line);
}

std::vector<t_object *> lines_of(t_jpatcher *x, t_object *box)
{
    Index *index = index_of(x);
    if (!index)
        return {};
    auto found = index->find(box);
    if (found == index->end())
        return {};
    return std::vector<t_object *>(found->second.rbegin(), found->second.rend());
}

} // namespace vyl::patcher
