/*
 * Reading a list: items by index and indexes by item, copies into arrays,
 * stepping with the cursor, searching with a test, and the per-element
 * flags.  Searches by item look at the cursor element first, so stepping
 * with next and prev costs one look per step.
 *
 * Walking a list: calling a function or sending a method to every item, or
 * to one item by index, and pruning by a test.  Walks let go of the lock
 * around every call, so the called code may change the same list; removals
 * it makes are deferred as vyl/internal/linklist_elements.h describes.
 */
#include "vyl/internal/linklist_elements.h"
#include "variadic_words.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/linklist.h"

using namespace vyl::linklist_detail;

namespace {

// Stepping skips elements whose item was released during a running walk.
t_llelem *live_after(t_llelem *e)
{
    // The step comes before the test, so the starting element itself is never returned, and e must
    // not be null on entry. If the rest of the chain holds only released items, the loop runs off
    // the end and returns null.
    do
        e = e->l_next;
    while (e && !e->l_thing);
    return e;
}

t_llelem *live_before(t_llelem *e)
{
    do
        e = e->l_prev;
    while (e && !e->l_thing);
    return e;
}

// Shared body of next and prev; step_from decides the direction. The answer travels only through
// out: the return value is null on every path, whether or not a neighbour was found.
template <class Step>
void *step(t_linklist *x, void *item, void **out, Step &&step_from)
{
    // Cleared before any check, so a null list, an unknown item and the end of the list all leave
    // the caller with null.
    if (out)
        *out = nullptr;
    if (!x)
        return nullptr;
    Guard guard(x, Mode::read);
    t_llelem *from = element_holding(x, item);
    if (!from)
        return nullptr;
    t_llelem *to = step_from(from);
    // The cursor moves to the neighbour, which is the item the caller is likely to pass in next;
    // that is what lets element_holding find it at the first look. At either end of the list the
    // cursor becomes null.
    set_cursor(x, to);
    if (out && to)
        *out = to->l_thing;
    return nullptr;
}

// Copies up to limit items from the head and returns how many were stored, not how long the list
// is: five elements with a limit of 3 give 3. A null list, a missing array or an empty list gives
// -1, while a limit of 0 on a filled list gives 0.
template <class Store>
t_atom_long copy_items(t_linklist *x, t_atom_long limit, bool has_out, Store &&store)
{
    if (!x || !has_out)
        return -1;
    Guard guard(x, Mode::read);
    if (!x->l_head)
        return -1;
    t_atom_long n = 0;
    // Released elements that are still linked are not skipped here, so a stored entry can be null.
    for (t_llelem *e = x->l_head; e && n < limit; e = e->l_next)
        store(n++, e->l_thing);
    return n;
}

} // namespace

// Null means either that no element was found at the index or that its item has been released.
void *linklist_getindex(t_linklist *x, t_atom_long index)
{
    if (!x)
        return nullptr;
    Guard guard(x, Mode::read);
    t_llelem *e = element_at(x, index);
    return e ? e->l_thing : nullptr;
}

// Returns the place of the first match, so an item held twice reports the lower index. Released
// elements that are still linked count as places too.
t_atom_long linklist_objptr2index(t_linklist *x, void *item)
{
    if (!x || !item)
        return -1;
    Guard guard(x, Mode::read);
    t_atom_long index = 0;
    for (t_llelem *e = x->l_head; e; e = e->l_next, ++index)
        if (e->l_thing == item)
            return index;
    return -1;
}

t_atom_long linklist_makearray(t_linklist *x, void **out, t_atom_long limit)
{
    return copy_items(x, limit, out != nullptr, [out](t_atom_long i, void *item) { out[i] = item; });
}

t_atom_long linklist_makeatomarray(t_linklist *x, t_atom_long limit, t_atom *atoms)
{
    return copy_items(x, limit, atoms != nullptr,
                      [atoms](t_atom_long i, void *item) { atom_setobj(atoms + i, static_cast<t_object *>(item)); });
}

void *linklist_next(t_linklist *x, void *item, void **out)
{
    return step(x, item, out, live_after);
}

void *linklist_prev(t_linklist *x, void *item, void **out)
{
    return step(x, item, out, live_before);
}

void *linklist_last(t_linklist *x, void **out)
{
    if (out)
        *out = nullptr;
    if (!x)
        return nullptr;
    Guard guard(x, Mode::read);
    // Leaves the cursor on the tail, so a walk backwards with linklist_prev starts from the
    // element just handed out.
    set_cursor(x, x->l_tail);
    if (out && x->l_tail)
        *out = x->l_tail->l_thing;
    return nullptr;
}

// An item that isn't in the list gives 0, the same answer as an item with no flags set.
t_atom_long linklist_getobjptrflags(t_linklist *x, void *item)
{
    if (!x)
        return 0;
    Guard guard(x, Mode::read);
    t_llelem *e = element_holding(x, item);
    return e ? e->l_flags : 0;
}

t_atom_long linklist_objptrflags(t_linklist *x, void *item, t_atom_long flags)
{
    if (!x)
        return 0;
    Guard guard(x, Mode::write);
    // The whole flag word is replaced, not merged. A caller that wants to change one bit must read
    // the old flags first. A missing item changes nothing and still returns 0.
    if (t_llelem *e = element_holding(x, item))
        e->l_flags = flags;
    return 0;
}

// Puts new_item into the element of old_item, so its place and flags stay as they were. The old
// item is neither released nor returned; the caller has to keep track of it.
void *linklist_substitute(t_linklist *x, void *old_item, void *new_item)
{
    if (!x)
        return nullptr;
    Guard guard(x, Mode::write);
    if (t_llelem *e = element_holding(x, old_item))
        e->l_thing = new_item;
    return nullptr;
}

t_atom_long linklist_findfirst(t_linklist *x, void **out, t_cmpfn test, void *arg)
{
    if (out)
        *out = nullptr;
    if (!x || !test)
        return -1;
    Guard guard(x, Mode::read);
    t_atom_long index = 0;
    for (t_llelem *e = x->l_head; e; e = e->l_next, ++index) {
        // The test runs with the read lock held, unlike the calls made by linklist_funall and the
        // other walks. Released elements are passed over but still counted in index.
        if (e->l_thing && test(e->l_thing, arg)) {
            if (out)
                *out = e->l_thing;
            return index;
        }
    }
    return -1;
}

void linklist_findall(t_linklist *x, t_linklist **out, t_cmpfn test, void *arg)
{
    if (out)
        *out = nullptr;
    if (!x || !out || !test)
        return;
    Guard guard(x, Mode::read);
    for (t_llelem *e = x->l_head; e; e = e->l_next) {
        if (!e->l_thing || !test(e->l_thing, arg))
            continue;
        // The result list is made at the first match, so out stays null when nothing matches or
        // when the list can't be created. The matching items are then held by both lists.
        if (!*out && !(*out = linklist_new_locktype(LINKLIST_LOCK_MUTEX)))
            return;
        linklist_append(*out, e->l_thing);
    }
}

// A ready-made test for linklist_findfirst and linklist_findall: with the wanted item as arg it
// compares pointers, not contents.
long linklist_match(void *a, void *b)
{
    return a == b;
}

t_atom_long linklist_issorted(t_linklist *x, t_cmpfn cmp)
{
    if (!x || !cmp)
        return 0;
    Guard guard(x, Mode::read);
    // Asks cmp about each pair of neighbours, so cmp must accept equal items for a list with
    // duplicates to pass: 1, 2, 2 is sorted under "less or equal" but not under "less". An empty
    // list or a single element passes without a call.
    for (t_llelem *e = x->l_head; e && e->l_next; e = e->l_next)
        if (!cmp(e->l_thing, e->l_next->l_thing))
            return 0;
    return 1;
}

using namespace vyl::linklist_detail;

namespace {

// Either bit is enough to keep object_method_imp away from the items of a list.
constexpr t_atom_long kNoMessages = OBJ_FLAG_DATA | OBJ_FLAG_MEMORY;

bool takes_messages(t_linklist *x)
{
    return !(linklist_getflags(x) & kNoMessages);
}

} // namespace

t_atom_long linklist_funall(t_linklist *x, method fn, void *arg)
{
    if (!x || !fn)
        return 0;
    // Returning false keeps the walk going, so what fn returns is ignored here.
    walk(x, Mode::read, false, [&](t_llelem *, void *item, const WalkRecord &) {
        fn(item, arg);
        return false;
    });
    return 0;
}

t_atom_long linklist_funall_break(t_linklist *x, method fn, void *arg)
{
    if (!x || !fn)
        return 0;
    bool stopped = false;
    // The assignment serves twice: it ends the walk at the first non-null result and remembers
    // that for the return value.
    walk(x, Mode::read, false, [&](t_llelem *, void *item, const WalkRecord &) { return stopped = fn(item, arg) != nullptr; });
    return stopped ? 1 : 0;
}

void *linklist_funindex(t_linklist *x, t_atom_long index, method fn, void *arg)
{
    if (!fn)
        return nullptr;
    // The lock is held only inside linklist_getindex, so fn runs without it. A null x is also
    // caught there.
    void *item = linklist_getindex(x, index);
    return item ? fn(item, arg) : nullptr;
}

void linklist_methodall_imp(t_linklist *x, t_symbol *selector, void *a1, void *a2, void *a3, void *a4, void *a5,
                            void *a6, void *a7, void *a8)
{
    if (!x || !takes_messages(x))
        return;
    walk(x, Mode::read, false, [&](t_llelem *, void *item, const WalkRecord &) {
        object_method_imp(item, selector, a1, a2, a3, a4, a5, a6, a7, a8);
        return false;
    });
}

void linklist_methodall(t_linklist *x, t_symbol *selector, ...)
{
    va_list ap;
    va_start(ap, selector);
    auto a = vyl::variadic_words<8>(ap);
    va_end(ap);
    linklist_methodall_imp(x, selector, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

void *linklist_methodindex_imp(t_linklist *x, t_atom_long index, t_symbol *selector, void *a1, void *a2, void *a3,
                               void *a4, void *a5, void *a6, void *a7)
{
    if (!x || !takes_messages(x))
        return nullptr;
    void *item = linklist_getindex(x, index);
    // Only seven arguments can be passed by index; the eighth slot of object_method_imp is filled
    // with null.
    return item ? object_method_imp(item, selector, a1, a2, a3, a4, a5, a6, a7, nullptr) : nullptr;
}

void *linklist_methodindex(t_linklist *x, t_atom_long index, t_symbol *selector, ...)
{
    va_list ap;
    va_start(ap, selector);
    auto a = vyl::variadic_words<7>(ap);
    va_end(ap);
    return linklist_methodindex_imp(x, index, selector, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
}

void linklist_prune(t_linklist *x, t_cmpfn test, void *arg, t_atom_long flags)
{
    if (!x || !test)
        return;
    bool keep_items = (flags & OBJ_FLAG_REF) != 0;
    // The element is needed after the test, so the walk says so: nobody
    // else may free it meanwhile (they mark it instead).
    walk(x, Mode::write, true, [&](t_llelem *e, void *item, const WalkRecord &record) {
        if (!test(item, arg))
            return false;
        // Declared outside the locked block so that the item can be released after the lock is
        // dropped; releasing may run code that uses the list again.
        Release released;
        {
            Guard guard(x, Mode::write);
            // The test ran without the lock, so the item may have been removed or substituted
            // meanwhile. Only an element that still holds the tested item is removed.
            if (e->l_thing != item)
                return false;
            // The record identifies this walk, so that its own need for e can be told apart from
            // that of other walks.
            remove_element(x, e, keep_items, released, &record);
        }
        release_item(released);
        return false;
    });
}
