/*
 * Walking a table bucket by bucket in slot order: calling a function on
 * every entry (also in a sorted order), on every object value, sending a
 * method to every object value, searching the values with a test, and
 * gathering the keys, values or entries.  Bucket walks follow the list's
 * walk rules, so the called code may delete entries.
 */
#include <unordered_map>

#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"

#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/types.h"
#include "variadic_words.h"

using namespace vyl::hashtab_detail;
using vyl::linklist_detail::walk;

namespace {

// Runs visit(entry) on every entry, bucket by bucket.
template <class Visit>
void walk_entries(t_hashtab *x, Visit &&visit)
{
    if (!x || !live_slots(x))
        return;
    Walk whole(x);
    for (t_atom_long slot = 0; slot < whole.count(); ++slot)
        if (t_linklist *bucket = bucket_at(whole.slots(), slot))
            walk(bucket, Mode::read, false, [&](t_llelem *, void *item, const vyl::linklist_detail::WalkRecord &) {
                visit(static_cast<t_hashtab_entry *>(item));
                return false;
            });
}

struct ValueTest {
    t_cmpfn test;
    void *arg;
};

long hashtab_cmpfn(void *entry, void *test)
{
    auto *t = static_cast<ValueTest *>(test);
    return t->test(static_cast<t_hashtab_entry *>(entry)->value, t->arg);
}

// The sorted walk calls back on entries gathered beforehand; each is looked
// for in its bucket again before the call, so that a callback may delete
// entries that come later in the order.
struct SortedWalk {
    method fn;
    void *arg;
    std::unordered_map<void *, t_linklist *> bucket_of_entry;
};

void *call_if_present(void *entry, void *walk_state)
{
    auto *w = static_cast<SortedWalk *>(walk_state);
    auto found = w->bucket_of_entry.find(entry);
    if (found != w->bucket_of_entry.end() && linklist_objptr2index(found->second, entry) >= 0)
        w->fn(entry, w->arg);
    return nullptr;
}

template <class Item>
t_linklist *gather(t_hashtab *x, t_linklist *list, Item &&item)
{
    if (!hashtab_getsize(x))
        return list;
    if (!list && !(list = linklist_new()))
        return nullptr;
    for_each_entry(x, [&](t_hashtab_entry *entry) { linklist_append(list, item(entry)); });
    return list;
}

} // namespace

t_kernel_err hashtab_funall(t_hashtab *x, method fn, void *arg)
{
    if (fn)
        walk_entries(x, [&](t_hashtab_entry *entry) { fn(entry, arg); });
    return 0;
}

t_kernel_err hashtab_funall_sorted(t_hashtab *x, method fn, void *arg, t_cmpfn cmp)
{
    if (!fn || !cmp)
        return 0;
    t_linklist *sorted = hashtab_entriestolinklist(x, nullptr);
    if (!sorted)
        return 0;
    // The table does not grow during the walk, so each entry stays in the
    // bucket where it is found now.
    Walk whole(x);
    SortedWalk w{fn, arg, {}};
    for (t_atom_long slot = 0; slot < whole.count(); ++slot)
        if (t_linklist *bucket = bucket_at(whole.slots(), slot)) {
            Guard guard(bucket, Mode::read);
            for (t_llelem *e = bucket->l_head; e; e = e->l_next)
                if (e->l_thing)
                    w.bucket_of_entry[e->l_thing] = bucket;
        }
    linklist_sort(sorted, cmp);
    linklist_funall(sorted, as_method(call_if_present), &w);
    linklist_chuck(sorted);
    return 0;
}

t_kernel_err hashtab_objfunall(t_hashtab *x, method fn, void *arg)
{
    if (fn)
        walk_entries(x, [&](t_hashtab_entry *entry) { hashtab_entry_objfun(entry, fn, arg); });
    return 0;
}

t_kernel_err hashtab_methodall_imp(t_hashtab *x, t_symbol *selector, void *a1, void *a2, void *a3, void *a4,
                                   void *a5, void *a6, void *a7)
{
    walk_entries(x, [&](t_hashtab_entry *entry) {
        hashtab_entry_forward(entry, selector, a1, a2, a3, a4, a5, a6, a7);
    });
    return 0;
}

t_kernel_err hashtab_methodall(t_hashtab *x, t_symbol *selector, ...)
{
    va_list ap;
    va_start(ap, selector);
    auto a = vyl::variadic_words<7>(ap);
    va_end(ap);
    return hashtab_methodall_imp(x, selector, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
}

t_kernel_err hashtab_findfirst(t_hashtab *x, void **out, t_cmpfn test, void *arg)
{
    if (!x || !live_slots(x) || !out || !test)
        return -1;
    ValueTest t{test, arg};
    Walk whole(x);
    for (t_atom_long slot = 0; slot < whole.count(); ++slot) {
        t_linklist *bucket = bucket_at(whole.slots(), slot);
        if (!bucket)
            continue;
        *out = nullptr;
        void *entry = nullptr;
        if (linklist_findfirst(bucket, &entry, hashtab_cmpfn, &t) >= 0) {
            *out = static_cast<t_hashtab_entry *>(entry)->value;
            return 0;
        }
    }
    return -1;
}

t_kernel_err hashtab_getkeys(t_hashtab *x, t_atom_long *countio, t_symbol ***keysio)
{
    if (!countio || !keysio)
        return -1;
    bool callers_array = *countio > 0 && *keysio;
    t_atom_long capacity = callers_array ? *countio : hashtab_getsize(x);
    *countio = 0;
    if (!callers_array) {
        *keysio = nullptr;
        if (capacity <= 0)
            return 0;
        *keysio = reinterpret_cast<t_symbol **>(sysmem_newptr(capacity * sizeof(t_symbol *)));
        if (!*keysio)
            return KERNEL_ERR_OUT_OF_MEM;
    }
    t_symbol **keys = *keysio;
    t_atom_long n = 0;
    // The table may have grown since it was measured: never write past the
    // array.
    for_each_entry(x, [&](t_hashtab_entry *entry) {
        if (n < capacity)
            keys[n++] = entry->key;
    });
    if (!callers_array && n == 0) {
        sysmem_freeptr(*keysio);
        *keysio = nullptr;
    }
    *countio = n;
    return 0;
}

t_linklist *hashtab_tolinklist(t_hashtab *x, t_linklist *list)
{
    return gather(x, list, [](t_hashtab_entry *entry) -> void * { return entry->value; });
}

t_linklist *hashtab_entriestolinklist(t_hashtab *x, t_linklist *list)
{
    return gather(x, list, [](t_hashtab_entry *entry) -> void * { return entry; });
}
