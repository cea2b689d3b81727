/*
 * Reordering a list in place: swapping two items, reversing, rotating,
 * shuffling and a stable bottom-up merge sort that relinks the elements
 * without allocating.
 */
#include <utility>

#include "vyl/strings.h"

#include "linklist_internal.h"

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
