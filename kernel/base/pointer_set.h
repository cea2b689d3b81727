/*
 * A set of pointers in one open-addressed array, so that adding a member
 * allocates nothing of its own: the unique-name pool adds one for every
 * object freed.  Null is never a member.  Not locked; its owner guards it.
 */
#pragma once

#include "vyl/internal/open_table.h"

namespace vyl {

class PointerSet {
public:
    /* False when p was a member already. */
    bool insert(const void *p)
    {
        bool added = false;
        table_.insert(p, &added);
        return added;
    }

    void erase(const void *p) { table_.erase(p); }
    bool contains(const void *p) const { return table_.find(p) != nullptr; }
    size_t size() const { return table_.size(); }

private:
    struct Member {
        const void *key;
    };
    OpenTable<Member> table_;
};

} // namespace vyl
