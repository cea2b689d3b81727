/*
 * The object list's record and class, making lists (from arrays, atoms and
 * boxes), taking an object out, and the questions about which objects a
 * list holds.
 */
#include "vyl/internal/objectlist.h"

#include <algorithm>
#include <cstdint>

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jstyle.h"

namespace {

// Builds object lists and answers questions about their members. A list is a counted array of
// object pointers: the list owns the array, while the objects stay the property of others, so
// freeing a list leaves them alone. The makers all go through objectlist_new, which sets up the
// class on first use, and the questions read the array through begin_of and end_of, which turn a
// null list into an empty range.
t_class *list_class()
{
    static t_class *const c = [] {
        t_class *made =
            class_new("objectlist", nullptr, as_method(objectlist_free), sizeof(t_objectlist), nullptr, 0, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_object **new_array(long count)
{
    // Cleared memory, so slots that are not filled yet read as null. A count of zero or less has
    // no array at all.
    return count > 0 ? reinterpret_cast<t_object **>(sysmem_newptrclear(sizeof(t_object *) * count)) : nullptr;
}

/* The objects of a list, as a range. */
t_object **begin_of(t_objectlist *x)
{
    return x ? x->objects : nullptr;
}

t_object **end_of(t_objectlist *x)
{
    return x && x->objects ? x->objects + x->count : nullptr;
}

template <typename Test>
bool every(t_objectlist *x, Test test)
{
    // An empty or null list answers false here, although std::all_of alone would answer true for
    // it.
    return objectlist_count(x) > 0 && std::all_of(begin_of(x), end_of(x), test);
}

/* The object an atom names, or null: an object atom, or an integer
   holding the address of a live object. */
t_object *object_named_by(const t_atom *a, long addresses)
{
    // The flag picks one reading for the whole call: when it is set, object atoms are passed over
    // and only integers can name an object.
    if (!addresses)
        return static_cast<t_object *>(atom_getobj(a));
    if (a->a_type != ATOMTYPE_LONG)
        return nullptr;
    auto *o = reinterpret_cast<t_object *>(static_cast<uintptr_t>(atom_getlong(a)));
    return object_isnogood(o) ? nullptr : o;
}

} // namespace

void objectlist_initclass(void)
{
    list_class();
}

t_objectlist *objectlist_new(long count, t_object **objects)
{
    auto *x = static_cast<t_objectlist *>(object_alloc(list_class()));
    if (!x)
        return nullptr;
    // Both fields are set before anything can fail, because object_free below runs
    // objectlist_free, which looks at the array pointer.
    x->count = 0;
    x->objects = new_array(count);
    if (count > 0 && !x->objects) {
        object_free(x);
        return nullptr;
    }
    // A negative count is stored as 0, in step with new_array, which gave it no array.
    x->count = std::max(0L, count);
    if (objects && x->objects)
        std::copy(objects, objects + count, x->objects);
    return x;
}

t_objectlist *objectlist_new_fromatoms(long count, t_atom *atoms, long addresses)
{
    t_objectlist *x = objectlist_new(atoms ? count : 0, nullptr);
    if (!x)
        return nullptr;
    long kept = 0;
    // Atoms that name nothing are dropped and the rest close up in order: object, unknown, object
    // becomes two entries, and the count falls from 3 to 2. The array keeps its first size.
    for (long k = 0; k < x->count; ++k)
        if (t_object *o = object_named_by(atoms + k, addresses))
            x->objects[kept++] = o;
    x->count = kept;
    return x;
}

// The outputs are cleared before the work starts, so an empty list or a failed allocation leaves a
// count of 0 and a null array. On success the caller frees the array with sysmem_freeptr.
t_kernel_err objectlist_toatoms(t_objectlist *x, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    *count = 0;
    *atoms = nullptr;
    const long n = objectlist_count(x);
    if (n == 0)
        return KERNEL_ERR_NONE;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * n));
    if (!*atoms)
        return KERNEL_ERR_OUT_OF_MEM;
    for (long k = 0; k < n; ++k)
        atom_setobj(*atoms + k, x->objects[k]);
    *count = n;
    return KERNEL_ERR_NONE;
}

t_objectlist *objectlist_fromboxobjectlist(t_objectlist *boxes)
{
    if (!boxes)
        return nullptr;
    // Works on a copy, so the list of boxes is unchanged. An entry for which jbox_get_object gives
    // nothing stays as it was.
    t_objectlist *x = objectlist_new(objectlist_count(boxes), boxes->objects);
    for (long k = 0; x && k < x->count; ++k)
        if (t_object *wrapped = jbox_get_object(x->objects[k]))
            x->objects[k] = wrapped;
    return x;
}

void objectlist_free(t_objectlist *x)
{
    if (x && x->objects)
        sysmem_freeptr(x->objects);
}

// Takes out one entry, the last that matches, by building a shorter array: removing A from A, B, A
// leaves A, B. An object that is not in the list changes nothing.
void objectlist_remove(t_objectlist *x, t_object *o)
{
    const long n = objectlist_count(x);
    long at = n - 1;
    while (at >= 0 && x->objects[at] != o)
        --at;
    if (at < 0)
        return;
    t_object **kept = new_array(n - 1);
    // The old array is still in place here, so a failed allocation leaves the list whole. With n
    // at 1 a null array is the expected result, not a failure.
    if (n > 1 && !kept)
        return;
    std::copy(x->objects, x->objects + at, kept);
    std::copy(x->objects + at + 1, x->objects + n, kept + at);
    sysmem_freeptr(x->objects);
    x->objects = kept;
    x->count = n - 1;
}

long objectlist_count(t_objectlist *x)
{
    return x ? static_cast<long>(x->count) : 0;
}

t_object *objectlist_getfirst(t_objectlist *x)
{
    return objectlist_count(x) > 0 ? x->objects[0] : nullptr;
}

// The same objects in the same order; two empty lists are the same, but a null list is the same as
// nothing, not even another null.
long objectlist_same(t_objectlist *x, t_objectlist *other)
{
    return x && other && x->count == other->count && std::equal(begin_of(x), end_of(x), begin_of(other));
}

long objectlist_atom_sameobjects(t_objectlist *x, long count, t_atom *atoms)
{
    if (!x || count != x->count || (count > 0 && !atoms))
        return 0;
    for (long k = 0; k < count; ++k)
        if (atoms[k].a_type != ATOMTYPE_OBJ || atom_getobj(atoms + k) != x->objects[k])
            return 0;
    return 1;
}

// Unlike objectlist_same, order does not matter: the counts must agree and each given object must
// be found in the list. A null list matches a count of 0.
long objectlist_matchlist(t_objectlist *x, long count, t_object **objects)
{
    if (!x)
        return count == 0;
    if (count != x->count || (count > 0 && !objects))
        return 0;
    return std::all_of(objects, objects + count, [x](t_object *o) { return objectlist_contains(x, o) != 0; });
}

long objectlist_contains(t_objectlist *x, t_object *o)
{
    return std::find(begin_of(x), end_of(x), o) != end_of(x);
}

long objectlist_sameclass(t_objectlist *x)
{
    t_symbol *first = object_classname(objectlist_getfirst(x));
    return first && every(x, [first](t_object *o) { return object_classname(o) == first; });
}

t_symbol *objectlist_classname(t_objectlist *x)
{
    return objectlist_sameclass(x) ? object_classname(objectlist_getfirst(x)) : nullptr;
}

// An empty list answers yes and a null one no, unlike objectlist_sameclass, which needs at least
// one object.
long objectlist_allhavestyle(t_objectlist *x)
{
    return x && std::all_of(begin_of(x), end_of(x), [](t_object *o) { return object_hasstyle(o) != 0; });
}

long objectlist_anyhasstyle(t_objectlist *x)
{
    return std::any_of(begin_of(x), end_of(x), [](t_object *o) { return object_hasstyle(o) != 0; });
}
