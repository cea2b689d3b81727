/*
 * The ring of recent atoms of a watchpoint: a fixed array, the index of
 * the oldest atom and the number held.
 */
#include "wiretap_history.h"

#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::patcher {
namespace {

// A ring in which the oldest atom sits at index start and the k-th oldest at (start + k) %
// capacity. The count stays between 0 and capacity, and start moves off 0 only once the ring is
// full. With capacity 3, appending a, b, c, d leaves the slots d, b, c with start 1 and count 3.
struct t_history {
    t_object ob;
    long capacity;
    long start;
    long count;
    t_atom *atoms;
    char flag;
};

t_class *s_class = nullptr;

void *history_alloc(t_symbol *, long, t_atom *)
{
    return object_alloc(s_class);
}

void history_free(t_history *x)
{
    sysmem_freeptr(x->atoms);
}

// The class is registered on first use, so history_new calls this before it asks object_new for
// "history" by name.
t_class *history_class()
{
    if (!s_class) {
        s_class = class_new("history", as_method(history_alloc), as_method(history_free), sizeof(t_history),
                            nullptr, ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), s_class);
    }
    return s_class;
}

t_history *as_history(t_object *x)
{
    // Null or an object of another class gives null, which the functions below turn into no
    // action, 0 or an empty vector.
    return x && object_classname(x) == gensym("history") ? reinterpret_cast<t_history *>(x) : nullptr;
}

} // namespace

t_object *history_new(long capacity)
{
    history_class();
    auto *x = static_cast<t_history *>(object_new(gensym("nobox"), gensym("history")));
    if (!x)
        return nullptr;
    // At least one slot, since the index arithmetic divides by the capacity.
    x->capacity = capacity > 0 ? capacity : 1;
    x->atoms = reinterpret_cast<t_atom *>(sysmem_newptrclear(static_cast<long>(x->capacity * sizeof(t_atom))));
    if (!x->atoms) {
        object_free(x);
        return nullptr;
    }
    return &x->ob;
}

void history_append(t_object *history, const t_atom *a)
{
    t_history *x = as_history(history);
    if (!x || !a)
        return;
    if (x->count < x->capacity) {
        x->atoms[(x->start + x->count) % x->capacity] = *a;
        ++x->count;
    } else {
        x->atoms[x->start] = *a;
        // The slot just overwritten held the oldest atom, so the next one along is now the oldest.
        x->start = (x->start + 1) % x->capacity;
    }
}

void history_clear(t_object *history)
{
    // The atoms stay in memory; only the indices are reset.
    if (t_history *x = as_history(history))
        x->start = x->count = 0;
}

long history_size(t_object *history)
{
    t_history *x = as_history(history);
    return x ? x->count : 0;
}

std::vector<t_atom> history_atoms(t_object *history)
{
    std::vector<t_atom> out;
    if (t_history *x = as_history(history))
        for (long k = 0; k < x->count; ++k)
            out.push_back(x->atoms[(x->start + k) % x->capacity]);
    return out;
}

std::vector<t_atom> history_recent(t_object *history, long skip, long most)
{
    std::vector<t_atom> out;
    t_history *x = as_history(history);
    // Walks back from the newest. With 3 atoms held, skip 1 and most 2, k runs 1, 0. A skip of
    // count or more starts k below 0 and yields nothing.
    for (long k = x ? x->count - 1 - skip : -1; k >= 0 && static_cast<long>(out.size()) < most; --k)
        out.push_back(x->atoms[(x->start + k) % x->capacity]);
    return out;
}

} // namespace vyl::patcher
