/*
 * The class "hashtab_entry": one key, its value, the entry's ownership
 * flags and the owning table.  Freeing an entry releases its value by the
 * flags of the entry and of its table; the two methods "forward" and
 * "objfun" carry the table's walks to the values.
 */
#include <cstdint>

#include "vyl/internal/hashtab.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"

#include "vyl/internal/hashtab_buckets.h"

namespace vyl::hashtab_detail {

namespace {

// Plain numbers and other non-pointers stored in an owning table must not
// be read as headers.
constexpr uintptr_t kLowestObjectAddress = 0x10000;

t_atom_long owner_flags(const t_hashtab_entry *x)
{
    return x->owner ? x->owner->flags : 0;
}

} // namespace

bool carries_object_magic(const void *value)
{
    auto address = reinterpret_cast<uintptr_t>(value);
    if (address < kLowestObjectAddress || address % alignof(t_object) != 0)
        return false;
    return static_cast<const t_object *>(value)->o_magic == OB_MAGIC;
}

void release_replaced(t_object *value, t_atom_long table_flags, t_atom_long entry_flags)
{
    if (!value || flags_keep_value(table_flags, entry_flags))
        return;
    if ((table_flags | entry_flags) & OBJ_FLAG_MEMORY)
        sysmem_freeptr(value);
    else if (carries_object_magic(value))
        object_free(value);
}

void notify_key(t_hashtab *x, t_symbol *word, t_symbol *key, t_atom_long entry_flags)
{
    // A table without an extension record (kept in its inlet slot) has no
    // clients to tell; most tables never get one.
    if (x->ob.o_inlet && !((x->flags | entry_flags) & OBJ_FLAG_SILENT))
        object_notify(x, word, key);
}

} // namespace vyl::hashtab_detail

using namespace vyl::hashtab_detail;

t_hashtab_entry *hashtab_entry_new(t_symbol *key, t_object *value)
{
    auto *x = static_cast<t_hashtab_entry *>(object_alloc(hashtab_entry_getclass()));
    if (!x)
        return nullptr;
    x->key = key;
    x->value = value;
    x->flags = 0;
    x->owner = nullptr;
    return x;
}

void hashtab_entry_free(t_hashtab_entry *x)
{
    if (!x)
        return;
    t_atom_long table_flags = owner_flags(x);
    // The values of a chucked table outlive it.
    if (table_flags & kChucked)
        x->value = nullptr;
    if ((x->flags | table_flags) & OBJ_FLAG_MEMORY) {
        if (x->value)
            sysmem_freeptr(x->value);
    } else if (!flags_keep_value(table_flags, x->flags) && carries_object_magic(x->value)) {
        freeobject(x->value);
    }
    x->value = nullptr;
    x->flags = 0;
    x->owner = nullptr;
}

void *hashtab_entry_forward(t_hashtab_entry *x, t_symbol *selector, void *a1, void *a2, void *a3, void *a4, void *a5,
                            void *a6, void *a7)
{
    if (!x || ((x->flags | owner_flags(x)) & kNoMessages) || !carries_object_magic(x->value))
        return nullptr;
    return object_method_imp(x->value, selector, a1, a2, a3, a4, a5, a6, a7, nullptr);
}

void *hashtab_entry_objfun(t_hashtab_entry *x, method fn, void *arg)
{
    if (x && fn && carries_object_magic(x->value))
        fn(x->value, arg);
    return nullptr;
}
