/*
 * Named items of an object's extension table.  Five keys ("attributes",
 * "#P", "#B", "time", "#S") have fast copies in the record, so the lookups
 * made for every box and every attribute access cost a compare and a load;
 * "#P", "#B" and "#S" live only there, or, until the object needs a record,
 * in its place.  Sticky items are tables of their own
 * kept under a category key.
 */
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::obex::FastKey;

t_symbol *scheduler_key()
{
    static t_symbol *const s = gensym("#S");
    return s;
}

/* Whether the key is one of those a record keeps in fields of its own. */
bool find_fast_key(t_symbol *key, FastKey *found)
{
    for (int k = 0; k < vyl::obex::kFastKeys; ++k)
        if (key == vyl::obex::fast_key_symbol(FastKey(k))) {
            *found = FastKey(k);
            return true;
        }
    return false;
}

/* The record field that mirrors the key, or null for an ordinary key.  A
   table stored by a plug-in may come without a record; all its keys are
   then ordinary. */
t_object **fast_field(t_obex_record *r, t_symbol *key)
{
    FastKey k;
    return r && find_fast_key(key, &k) ? vyl::obex::record_field(r, k) : nullptr;
}

bool held_only_in_record(t_symbol *key)
{
    return key == _sym_(pound_P) || key == _sym_(pound_B) || key == scheduler_key();
}

t_obex_record *record_of(t_hashtab *table)
{
    return static_cast<t_obex_record *>(table->extra);
}

t_hashtab *category_table(void *x, t_symbol *category)
{
    t_object *table = nullptr;
    object_obex_lookup(x, category, &table);
    return reinterpret_cast<t_hashtab *>(table);
}

} // namespace

t_symbol *vyl::obex::fast_key_symbol(FastKey key)
{
    switch (key) {
    case FastKey::attributes:
        return _sym_(attributes);
    case FastKey::patcher:
        return _sym_(pound_P);
    case FastKey::box:
        return _sym_(pound_B);
    case FastKey::time:
        return _sym_(time);
    case FastKey::scheduler:
        break;
    }
    return scheduler_key();
}

t_kernel_err obex_lookup_in(t_hashtab *table, t_symbol *key, t_object **value)
{
    *value = nullptr;
    if (t_object **field = fast_field(record_of(table), key)) {
        *value = *field;
        return KERNEL_ERR_NONE;
    }
    return hashtab_lookup(table, key, value);
}

t_object *vyl::obex::table_item(void *x, FastKey key)
{
    t_hashtab *table = obex_table_made(x);
    if (!table)
        return nullptr;
    if (t_obex_record *r = record_of(table))
        return *record_field(r, key);
    t_object *value = nullptr;
    hashtab_lookup(table, fast_key_symbol(key), &value);
    return value;
}

t_kernel_err object_obex_lookup(void *x, t_symbol *key, t_object **value)
{
    if (!value)
        return KERNEL_ERR_GENERIC;
    *value = nullptr;
    if (t_hashtab *table = obex_table_made(x))
        return obex_lookup_in(table, key, value);
    // A record kept alone, or a place, holds no ordinary item.
    FastKey k;
    if (!object_obex_present(x) || !find_fast_key(key, &k))
        return KERNEL_ERR_GENERIC;
    *value = vyl::obex::held_item(x, k);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_obex_lookuplong(void *x, t_symbol *key, t_atom_long *value)
{
    if (!value)
        return KERNEL_ERR_GENERIC;
    t_object *found = nullptr;
    t_kernel_err err = object_obex_lookup(x, key, &found);
    *value = reinterpret_cast<t_atom_long>(found);
    return err;
}

t_kernel_err object_obex_lookupsym(void *x, t_symbol *key, t_symbol **value)
{
    if (!value)
        return KERNEL_ERR_GENERIC;
    t_object *found = nullptr;
    t_kernel_err err = object_obex_lookup(x, key, &found);
    *value = reinterpret_cast<t_symbol *>(found);
    return err;
}

t_kernel_err object_obex_storeflags(void *x, t_symbol *key, t_object *value, long flags)
{
    // The patcher, box and scheduler need no table: the place or the record
    // holds them.
    FastKey k;
    if (held_only_in_record(key) && !obex_table_made(x) && find_fast_key(key, &k)) {
        if (vyl::obex::keep_in_place(x, k, value))
            return KERNEL_ERR_NONE;
        if (t_obex_record *r = object_obex_record_enforce(x)) {
            *vyl::obex::record_field(r, k) = value;
            return KERNEL_ERR_NONE;
        }
    }
    t_hashtab *table = object_obex_enforce(x);
    if (!table)
        return KERNEL_ERR_GENERIC;
    t_object **field = fast_field(record_of(table), key);
    t_kernel_err err = KERNEL_ERR_NONE;
    if (!field || !held_only_in_record(key))
        err = hashtab_storeflags(table, key, value, flags);
    if (field)
        *field = value;
    return err;
}

t_kernel_err object_obex_store(void *x, t_symbol *key, t_object *value)
{
    return object_obex_storeflags(x, key, value, OBJ_FLAG_OBJ);
}

t_kernel_err object_obex_storelong(void *x, t_symbol *key, t_atom_long value)
{
    return object_obex_storeflags(x, key, reinterpret_cast<t_object *>(value), OBJ_FLAG_DATA);
}

t_kernel_err object_obex_storesym(void *x, t_symbol *key, t_symbol *value)
{
    return object_obex_storeflags(x, key, reinterpret_cast<t_object *>(value), OBJ_FLAG_DATA);
}

t_kernel_err object_obex_chuck(void *x, t_symbol *key)
{
    t_hashtab *table = obex_table_made(x);
    if (!table)
        return KERNEL_ERR_GENERIC;
    return hashtab_chuckkey(table, key);
}

t_kernel_err object_sticky(void *x, t_symbol *category, t_symbol *key, t_object *value)
{
    if (!x || !category || !key || !value)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *items = category_table(x, category);
    if (!items) {
        items = hashtab_new(OBEX_TABLE_SLOTS);
        if (!items)
            return KERNEL_ERR_GENERIC;
        if (object_obex_store(x, category, &items->ob) != KERNEL_ERR_NONE) {
            object_free(items);
            return KERNEL_ERR_GENERIC;
        }
    }
    hashtab_store(items, key, value);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_sticky_clear(void *x, t_symbol *category, t_symbol *key)
{
    t_hashtab *table = obex_table_made(x);
    if (!table)
        return KERNEL_ERR_GENERIC;
    if (!key || key == _sym_(all)) {
        t_kernel_err err = hashtab_delete(table, category);
        /* The value is freed: a fast copy must not outlive it. */
        if (t_object **field = fast_field(record_of(table), category); field && err == KERNEL_ERR_NONE)
            *field = nullptr;
        return err;
    }
    t_hashtab *items = category_table(x, category);
    if (!items)
        return KERNEL_ERR_GENERIC;
    return hashtab_delete(items, key);
}

t_kernel_err object_obex_dumpout(void *x, t_symbol *, long, t_atom *)
{
    t_object *outlet = nullptr;
    t_kernel_err err = object_obex_lookup(x, _sym_(dumpout), &outlet);
    if (err != KERNEL_ERR_NONE)
        return err;
    /* The outlet calls are not part of the kernel yet: a dumpout outlet
       cannot be sent through, which is reported rather than hidden. */
    return KERNEL_ERR_GENERIC;
}

void object_obex_quickref(void *, long *, t_symbol **)
{
    warn("object_obex_quickref obsolete");
}
