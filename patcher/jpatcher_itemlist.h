/*
 * The patcher's own ordered lists of boxes and of lines: an array of
 * pointers open at both ends, so that linking at the head (every new box
 * and line) and at the tail cost no walk, and reading by index costs no
 * step per element.  A list element of the kernel's list costs some 48 bytes
 * an item; a slot here costs 8.
 *
 * A walk (walk()) may change the list it walks, as a walk of the kernel's
 * list may: an item removed meanwhile leaves an empty slot that no walk
 * visits and that the last walk to end sweeps away; one inserted at or
 * before the place the walk steps to next is not visited, one inserted
 * after it is.  The lists are the main thread's.
 */
#ifndef VYL_PATCHER_JPATCHER_ITEMLIST_H
#define VYL_PATCHER_JPATCHER_ITEMLIST_H

#include <cstddef>
#include <deque>
#include <vector>

#include "vyl/types.h"

namespace vyl::patcher {

class ItemList {
public:
    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    /* The item at a place of the list, or null past its end. */
    t_object *at(size_t index) const;
    t_object *first() const { return at(0); }
    t_object *last() const;
    /* The place of the item in the list, or -1. */
    long index_of(t_object *item) const;
    bool contains(t_object *item) const { return slot_of(item) >= 0; }
    /* The item after (or before) one of the list; null at an end or when
       the item is not in the list.  The last answer is remembered, so
       stepping along the list finds each item at once. */
    t_object *next(t_object *item) const { return neighbour(item, true); }
    t_object *prev(t_object *item) const { return neighbour(item, false); }
    /* The items in list order, as a copy. */
    std::vector<t_object *> items() const;

    void push_front(t_object *item) { insert_slot(0, item); }
    void push_back(t_object *item) { insert_slot(items_.size(), item); }
    /* Puts the item at a place of the list (past the end: at the tail). */
    void insert(size_t index, t_object *item);
    /* Puts the item just before another of the list; false when the
       other is not in it. */
    bool insert_before(t_object *item, t_object *other);
    bool insert_after(t_object *item, t_object *other);
    /* Takes the item out; false when it was not in the list. */
    bool remove(t_object *item);
    /* Takes out, in list order, every item the test answers true for, in
       one pass; the items taken, in list order. */
    template <class Test>
    std::vector<t_object *> remove_if(Test &&test);
    /* Takes the first item out and answers it, or null. */
    t_object *pop_front();
    /* The list holds these items, in this order, and no others. */
    void assign(const std::vector<t_object *> &order);

    /* Calls fn with each item in list order (see the top of the file). */
    template <class Fn>
    void walk(Fn &&fn);
    bool walking() const { return !walkers_.empty(); }

private:
    long slot_of(t_object *item) const;
    t_object *neighbour(t_object *item, bool after) const;
    void insert_slot(size_t slot, t_object *item);
    void empty_slot(size_t slot);
    void sweep();
    size_t slot_at(size_t index) const;

    std::deque<t_object *> items_;
    size_t holes_ = 0;              // emptied slots that wait for the last walk to end
    mutable size_t cursor_ = 0;     // the slot of the last item found
    std::vector<size_t *> walkers_; // each running walk's next slot
};

template <class Test>
std::vector<t_object *> ItemList::remove_if(Test &&test)
{
    std::vector<t_object *> taken;
    for (size_t slot = 0; slot < items_.size(); ++slot)
        if (items_[slot] && test(items_[slot])) {
            taken.push_back(items_[slot]);
            items_[slot] = nullptr;
            ++holes_;
        }
    if (!walking())
        sweep();
    return taken;
}

template <class Fn>
void ItemList::walk(Fn &&fn)
{
    size_t next = 0;
    walkers_.push_back(&next);
    struct Leave {
        ItemList *list;
        size_t *walker;
        ~Leave()
        {
            for (auto w = list->walkers_.begin(); w != list->walkers_.end(); ++w)
                if (*w == walker) {
                    list->walkers_.erase(w);
                    break;
                }
            if (!list->walking())
                list->sweep();
        }
    } leave{this, &next};
    while (next < items_.size()) {
        t_object *item = items_[next++];
        if (item)
            fn(item);
    }
}

} // namespace vyl::patcher

#endif
