/*
 * Putting items into a list and moving them within it: at the tail, at an
 * index, in sorted place, beside another item.  Each insertion makes one
 * element; when that fails the list stays as it was.
 *
 * Taking items out of a list: by index, by item, by element handle, or all
 * at once.  "delete" releases the item by the ownership flags, "chuck"
 * never does.  While a walk runs, a removed element may stay linked and
 * marked until the walk ends (vyl/internal/linklist_elements.h tells when), and a clear
 * sets the whole chain aside for the walks still stepping through it.
 *
 * Reordering a list in place: swapping two items, reversing, rotating,
 * shuffling and a stable bottom-up merge sort that relinks the elements
 * without allocating.
 */
#include <utility>
#include <vector>

#include "vyl/internal/linklist_elements.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/linklist.h"

using namespace vyl::linklist_detail;

namespace {

// Makes the element outside the lock, then runs place(e) with the write lock
// held.  place answers the result; an answer equal to failure means the
// element was not linked, and it is freed.
template <class Result, class Place>
Result insert_new(t_linklist *x, void *item, Result failure, Place &&place)
{
    if (!x)
        return failure;
    t_llelem *e = element_new(item);
    if (!e)
        return failure;
    Result result;
    {
        Guard guard(x, Mode::write);
        result = place(e);
    }
    if (result == failure)
        element_free(e);
    return result;
}

// Links a new element for the item directly after (or before) the element
// holding ref; the new element's handle, or null.
t_llelem *insert_beside(t_linklist *x, void *item, void *ref, bool after)
{
    if (!ref)
        return nullptr;
    return insert_new(x, item, static_cast<t_llelem *>(nullptr), [x, ref, after](t_llelem *e) -> t_llelem * {
        t_llelem *at = element_holding(x, ref);
        if (!at)
            return nullptr;
        link_before(x, e, after ? at->l_next : at);
        return e;
    });
}

t_llelem *move_beside(t_linklist *x, void *item, void *ref, bool after)
{
    if (!x)
        return nullptr;
    Guard guard(x, Mode::write);
    t_llelem *moving = element_holding(x, item);
    t_llelem *at = element_holding(x, ref);
    if (!moving || !at)
        return nullptr;
    if (moving == at)
        return moving;
    unlink_element(x, moving);
    link_before(x, moving, after ? at->l_next : at);
    return moving;
}

t_atom_long index_of(const t_linklist *x, const t_llelem *target)
{
    t_atom_long index = 0;
    for (const t_llelem *e = x->l_head; e != target; e = e->l_next)
        ++index;
    return index;
}

} // namespace

t_atom_long linklist_append(t_linklist *x, void *item)
{
    return insert_new(x, item, t_atom_long{-1}, [x](t_llelem *e) { return append_nolock(x, e); });
}

void linklist_append_unique(t_linklist *x, void *item)
{
    insert_new(x, item, false, [x, item](t_llelem *e) {
        if (element_holding(x, item))
            return false;
        append_nolock(x, e);
        return true;
    });
}

t_atom_long linklist_insertindex(t_linklist *x, void *item, t_atom_long index)
{
    return insert_new(x, item, t_atom_long{-1}, [x, index](t_llelem *e) {
        t_atom_long at = index < 0 ? 0 : index;
        t_llelem *before = element_at(x, at);
        if (!before)
            at = count_of(x);
        link_before(x, e, before);
        return at;
    });
}

t_atom_long linklist_insert_sorted(t_linklist *x, void *item, t_cmpfn cmp)
{
    if (!cmp)
        return -1;
    return insert_new(x, item, t_atom_long{-1}, [x, item, cmp](t_llelem *e) {
        // Elements removed during a running walk hold no item to compare with.
        t_llelem *before = x->l_head;
        while (before && (!before->l_thing || !cmp(item, before->l_thing)))
            before = before->l_next;
        link_before(x, e, before);
        return index_of(x, e);
    });
}

t_llelem *linklist_insertafterobjptr(t_linklist *x, void *item, void *ref)
{
    return insert_beside(x, item, ref, true);
}

t_llelem *linklist_insertbeforeobjptr(t_linklist *x, void *item, void *ref)
{
    return insert_beside(x, item, ref, false);
}

t_llelem *linklist_moveafterobjptr(t_linklist *x, void *item, void *ref)
{
    return move_beside(x, item, ref, true);
}

t_llelem *linklist_movebeforeobjptr(t_linklist *x, void *item, void *ref)
{
    return move_beside(x, item, ref, false);
}

using namespace vyl::linklist_detail;

namespace {

t_atom_long remove_at(t_linklist *x, t_atom_long index, bool keep_item)
{
    if (!x)
        return -1;
    Release released;
    bool unlinked;
    {
        Guard guard(x, Mode::write);
        t_llelem *e = element_at(x, index);
        if (!e)
            return -1;
        unlinked = remove_element(x, e, keep_item, released);
    }
    release_item(released);
    return unlinked ? index : -1;
}

// Finding and removing happen under one hold of the lock, so that another
// thread cannot slip a different item under the index in between.
t_kernel_err remove_item(t_linklist *x, void *item, bool keep_item)
{
    return remove_item_if(x, item, keep_item, [] { return true; }, [] {});
}

} // namespace

t_atom_long linklist_deleteindex(t_linklist *x, t_atom_long index)
{
    return remove_at(x, index, false);
}

t_atom_long linklist_chuckindex(t_linklist *x, t_atom_long index)
{
    return remove_at(x, index, true);
}

t_kernel_err linklist_deleteobject(t_linklist *x, void *item)
{
    return remove_item(x, item, false);
}

t_kernel_err linklist_chuckobject(t_linklist *x, void *item)
{
    return remove_item(x, item, true);
}

t_atom_long linklist_chuckptr(t_linklist *x, t_llelem *element)
{
    if (!x || !element)
        return -1;
    Release kept;
    Guard guard(x, Mode::write);
    // A handle is checked before use: a stale or foreign one must not be
    // unlinked from this list.
    if (!element_belongs(x, element))
        return -1;
    return remove_element(x, element, true, kept) ? count_of(x) : -1;
}

namespace {

// The items a clear releases once its lock is gone.  Most lists (hash-table
// buckets, the entries of small dictionaries) hold a few items, which need
// no allocation.
class Releases {
public:
    void add(const Release &r)
    {
        if (count_ < kInline)
            inline_[count_++] = r;
        else
            more_.push_back(r);
    }
    void release_all() const
    {
        for (size_t i = 0; i < count_; ++i)
            release_item(inline_[i]);
        for (const Release &r : more_)
            release_item(r);
    }

private:
    static constexpr size_t kInline = 16;
    Release inline_[kInline];
    size_t count_ = 0;
    std::vector<Release> more_;
};

} // namespace

void linklist_clear(t_linklist *x)
{
    if (!x)
        return;
    Releases released;
    t_llelem *head;
    bool walking;
    {
        Guard guard(x, Mode::write);
        head = x->l_head;
        walking = walks_of(x) != 0;
        for (t_llelem *e = head; e; e = e->l_next) {
            Release r = take_item(x, e, false);
            // Released in order once the lock is gone; start loading them now.
            if (r.item)
                __builtin_prefetch(r.item);
            if (walking && r.item && holders_of(x, e, nullptr).visited_elsewhere)
                defer_release(x, r);
            else
                released.add(r);
        }
        x->l_head = x->l_tail = nullptr;
        set_count(x, 0);
        set_cursor(x, nullptr);
        if (walking)
            bury_chain(x, head);
    }
    if (!walking)
        free_chain(head);
    released.release_all();
}

using namespace vyl::linklist_detail;

namespace {

// Elements whose item was released during a running walk go behind the
// others, so that a comparison never receives a null item.
bool goes_first(t_cmpfn cmp, const t_llelem *left, const t_llelem *right)
{
    if (!left->l_thing || !right->l_thing)
        return left->l_thing || !right->l_thing;
    return cmp(left->l_thing, right->l_thing) != 0;
}

// Cuts the run of up to n elements that starts at e; returns what follows.
t_llelem *cut_run(t_llelem *e, t_atom_long n)
{
    for (t_atom_long i = 1; e && i < n; ++i)
        e = e->l_next;
    if (!e)
        return nullptr;
    t_llelem *rest = e->l_next;
    e->l_next = nullptr;
    return rest;
}

// Appends the merge of two cut runs to the chain ending at tail; returns
// the new tail.
t_llelem *merge_runs(t_cmpfn cmp, t_llelem *a, t_llelem *b, t_llelem *tail)
{
    while (a || b) {
        t_llelem *&from = (a && (!b || goes_first(cmp, a, b))) ? a : b;
        t_llelem *e = from;
        from = e->l_next;
        tail->l_next = e;
        e->l_prev = tail;
        tail = e;
    }
    return tail;
}

void merge_sort(t_linklist *x, t_cmpfn cmp)
{
    t_llelem anchor{};
    for (t_atom_long width = 1;; width *= 2) {
        t_llelem *rest = x->l_head;
        t_llelem *tail = &anchor;
        t_atom_long merges = 0;
        while (rest) {
            t_llelem *left = rest;
            t_llelem *right = cut_run(left, width);
            rest = cut_run(right, width);
            tail = merge_runs(cmp, left, right, tail);
            ++merges;
        }
        tail->l_next = nullptr;
        x->l_head = anchor.l_next;
        x->l_head->l_prev = nullptr;
        x->l_tail = tail;
        if (merges <= 1)
            return;
    }
}

} // namespace

void linklist_swap(t_linklist *x, t_atom_long a, t_atom_long b)
{
    if (!x)
        return;
    Guard guard(x, Mode::write);
    t_llelem *ea = element_at(x, a);
    t_llelem *eb = element_at(x, b);
    if (ea && eb)
        std::swap(ea->l_thing, eb->l_thing);
}

void linklist_reverse(t_linklist *x)
{
    if (!x)
        return;
    Guard guard(x, Mode::write);
    for (t_llelem *e = x->l_head; e; e = e->l_prev)
        std::swap(e->l_next, e->l_prev);
    std::swap(x->l_head, x->l_tail);
}

void linklist_rotate(t_linklist *x, t_atom_long n)
{
    if (!x)
        return;
    Guard guard(x, Mode::write);
    t_atom_long count = count_of(x);
    if (count < 2 || n == 0)
        return;
    // A full turn changes nothing, so only the remainder is moved.
    t_atom_long turns = n % count;
    for (; turns > 0; --turns) {
        t_llelem *e = x->l_tail;
        unlink_element(x, e);
        link_before(x, e, x->l_head);
    }
    for (; turns < 0; ++turns) {
        t_llelem *e = x->l_head;
        unlink_element(x, e);
        link_before(x, e, nullptr);
    }
}

void linklist_shuffle(t_linklist *x)
{
    if (!x)
        return;
    t_atom_long n = count_of(x);
    for (t_atom_long i = 0; i < n; ++i)
        linklist_swap(x, i, rerand() % n);
}

void linklist_sort(t_linklist *x, t_cmpfn cmp)
{
    if (!x || !cmp)
        return;
    Guard guard(x, Mode::write);
    if (x->l_head)
        merge_sort(x, cmp);
}
