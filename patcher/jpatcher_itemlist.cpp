/*
 * The patcher's ordered lists of boxes and lines (jpatcher_itemlist.h):
 * places and slots, the remembered slot that makes stepping cheap, and
 * the empty slots a walk leaves for its end.
 */
#include "jpatcher_itemlist.h"

#include <algorithm>

namespace vyl::patcher {

/* Slots and places differ only while a walk leaves empty slots. */
size_t ItemList::slot_at(size_t index) const
{
    if (holes_ == 0)
        return index;
    size_t slot = 0;
    for (; slot < items_.size(); ++slot)
        if (items_[slot] && index-- == 0)
            break;
    return slot;
}

t_object *ItemList::at(size_t index) const
{
    size_t slot = slot_at(index);
    return slot < items_.size() ? items_[slot] : nullptr;
}

t_object *ItemList::last() const
{
    for (auto item = items_.rbegin(); item != items_.rend(); ++item)
        if (*item)
            return *item;
    return nullptr;
}

long ItemList::slot_of(t_object *item) const
{
    if (!item)
        return -1;
    // The remembered slot and its neighbours first: a walk by next or prev,
    // or a box freed just after it was found, needs no search.
    for (size_t near : {cursor_, cursor_ + 1, cursor_ - 1})
        if (near < items_.size() && items_[near] == item)
            return cursor_ = near, long(near);
    auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end())
        return -1;
    cursor_ = size_t(found - items_.begin());
    return long(cursor_);
}

long ItemList::index_of(t_object *item) const
{
    long slot = slot_of(item);
    if (slot < 0 || holes_ == 0)
        return slot;
    return long(std::count_if(items_.begin(), items_.begin() + slot, [](t_object *i) { return i != nullptr; }));
}

t_object *ItemList::neighbour(t_object *item, bool after) const
{
    long slot = slot_of(item);
    if (slot < 0)
        return nullptr;
    for (size_t s = size_t(slot);;) {
        if (after ? ++s >= items_.size() : s-- == 0)
            return nullptr;
        if (items_[s])
            return cursor_ = s, items_[s];
    }
}

std::vector<t_object *> ItemList::items() const
{
    std::vector<t_object *> out;
    out.reserve(size());
    for (t_object *item : items_)
        if (item)
            out.push_back(item);
    return out;
}

void ItemList::insert_slot(size_t slot, t_object *item)
{
    items_.insert(items_.begin() + long(slot), item);
    // A walk steps to the slot after the one it visits; what comes in at
    // or before that slot is behind it.
    for (size_t *next : walkers_)
        if (slot <= *next)
            ++*next;
}

void ItemList::insert(size_t index, t_object *item)
{
    insert_slot(index >= size() ? items_.size() : slot_at(index), item);
}

bool ItemList::insert_before(t_object *item, t_object *other)
{
    long slot = slot_of(other);
    if (slot < 0)
        return false;
    insert_slot(size_t(slot), item);
    return true;
}

bool ItemList::insert_after(t_object *item, t_object *other)
{
    long slot = slot_of(other);
    if (slot < 0)
        return false;
    insert_slot(size_t(slot) + 1, item);
    return true;
}

void ItemList::empty_slot(size_t slot)
{
    if (walking()) {
        items_[slot] = nullptr;
        ++holes_;
    } else {
        items_.erase(items_.begin() + long(slot));
    }
}

bool ItemList::remove(t_object *item)
{
    long slot = slot_of(item);
    if (slot < 0)
        return false;
    empty_slot(size_t(slot));
    return true;
}

t_object *ItemList::pop_front()
{
    size_t slot = slot_at(0);
    if (slot >= items_.size())
        return nullptr;
    t_object *item = items_[slot];
    empty_slot(slot);
    return item;
}

void ItemList::assign(const std::vector<t_object *> &order)
{
    // Under a walk the old slots empty and the new order follows them, so
    // the walk goes on through the new order.
    if (walking()) {
        for (t_object *&item : items_)
            if (item) {
                item = nullptr;
                ++holes_;
            }
    } else {
        items_.clear();
    }
    items_.insert(items_.end(), order.begin(), order.end());
}

void ItemList::sweep()
{
    if (holes_ == 0)
        return;
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    holes_ = 0;
    cursor_ = 0;
}

} // namespace vyl::patcher
