/*
 * The touched-mark clean of a class's shared attributes from a flat list.
 * Walking the class's hash table costs a pin and a bucket lock for every
 * slot; instead each thread keeps, for the few classes it cleaned last, the
 * table's attributes in one array, made again whenever the watched
 * generation moved (every change of a class's attribute table counts there,
 * see hashtab_watch.cpp).  The list is used inside a WatchRead, so none of
 * its attributes is freed meanwhile.  Only a list whose attributes all keep
 * their flags in their record is used: one that answers "getflags" its own
 * way runs code that may change a table, which a WatchRead holder must not.
 * The flags themselves are read on every clean, since plug-ins may write
 * them straight into the record.
 */
#include "attr_class_list.h"

#include <array>
#include <vector>

#include "attribute_internal.h"
#include "vyl/internal/hashtab_buckets.h"

namespace vyl::attribute {

namespace {

using hashtab_detail::WatchRead;

struct Listed {
    t_symbol *name;
    t_attr *attr; // its flags are its record's
};

struct ClassList {
    t_class *c = nullptr;
    t_hashtab *table = nullptr;
    uint64_t generation = 0;
    bool usable = false;
    std::vector<Listed> attrs;
};

// A box's making cleans one class or two; a few lists cover a patcher's mix.
constexpr size_t kListsKept = 4;
thread_local std::array<ClassList, kListsKept> t_lists;
thread_local size_t t_next_list = 0;

ClassList &list_for(t_class *c, t_hashtab *table)
{
    for (ClassList &list : t_lists)
        if (list.c == c && list.table == table)
            return list;
    ClassList &list = t_lists[t_next_list];
    t_next_list = (t_next_list + 1) % kListsKept;
    list.c = c;
    list.table = table;
    list.generation = 0; // made before it is used
    return list;
}

// Lists the table's attributes as they are at the count read first: a
// change meanwhile moves the count past it, and the list is made again.
void make_list(ClassList &list, t_hashtab *table)
{
    list.generation = hashtab_detail::watched_generation();
    list.usable = true;
    list.attrs.clear();
    hashtab_detail::for_each_entry(table, [&list](t_hashtab_entry *entry) {
        if (!entry->value)
            return;
        if (!keeps_flags_in_record(entry->value))
            list.usable = false;
        list.attrs.push_back({entry->key, as_attr(entry->value)});
    });
}

enum class Use { cleaned, unusable, stale };

Use clear_listed(const ClassList &list, t_atom_long bits, bool (*shadowed)(t_object *, t_symbol *), t_object *x)
{
    WatchRead read;
    if (list.generation != read.generation())
        return Use::stale;
    if (!list.usable)
        return Use::unusable;
    for (const Listed &listed : list.attrs) {
        if (shadowed && shadowed(x, listed.name))
            continue;
        const t_atom_long flags = listed.attr->flags;
        if (flags & bits)
            listed.attr->flags = flags & ~bits;
    }
    return Use::cleaned;
}

} // namespace

bool clear_class_flags(t_class *c, t_hashtab *table, t_atom_long bits, bool (*shadowed)(t_object *, t_symbol *),
                       t_object *x)
{
    if (!hashtab_detail::is_watched(table))
        return false;
    ClassList &list = list_for(c, table);
    Use use = clear_listed(list, bits, shadowed, x);
    if (use == Use::stale) {
        make_list(list, table);
        use = clear_listed(list, bits, shadowed, x);
    }
    return use == Use::cleaned;
}

} // namespace vyl::attribute
