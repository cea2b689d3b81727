/*
 * The bounds of every conversion between the system's values, the values
 * passed to pages and the pages' own script values: a walk stops at
 * kValueMaxDepth levels of nesting, at a container already on its path (a
 * value that holds itself) and after kValueMaxCount values; the places
 * where it stopped convert to null.
 */
#ifndef VYL_WEB_VALUE_WALK_H
#define VYL_WEB_VALUE_WALK_H

#include <algorithm>
#include <vector>

#include "web_value.h"

namespace vyl::web {

constexpr long kValueMaxCount = 100000;

class ValueWalk {
public:
    /* Counts one value; false once the walk has converted its last. */
    bool take() { return ++count_ <= kValueMaxCount; }

    /* Steps into a container (its address tells it apart); false, with
       nothing entered, when the walk may go no deeper or the container is
       already on its path. */
    bool enter(const void *container)
    {
        if (static_cast<int>(path_.size()) >= kValueMaxDepth ||
            std::find(path_.begin(), path_.end(), container) != path_.end())
            return false;
        path_.push_back(container);
        return true;
    }
    void leave() { path_.pop_back(); }

private:
    long count_ = 0;
    std::vector<const void *> path_;
};

} // namespace vyl::web

#endif
