/*
 * Running one of the patcher's box filters, which keep boxes of an atom
 * list in place and shorten its count, over a vector of box atoms.
 */
#ifndef VYL_EDITOR_KEEP_BOXES_H
#define VYL_EDITOR_KEEP_BOXES_H

#include <algorithm>
#include <vector>

#include "vyl/atom.h"

namespace vyl::editor {

using Boxes = std::vector<t_atom>;

template <typename F>
void keep(Boxes &boxes, F &&filter)
{
    auto n = static_cast<long>(boxes.size());
    if (n == 0)
        return;
    filter(&n, boxes.data());
    boxes.resize(static_cast<size_t>(std::max(0L, n)));
}

} // namespace vyl::editor

#endif
