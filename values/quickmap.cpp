/*
 * The quickmap class: two hash tables of plain data kept in step, one per
 * direction.  Keys are pointer-sized values used as hash-table keys by
 * identity; the ceiling lookup walks the second table in ascending numeric
 * order of its keys.
 */
#include "vyl/internal/quickmap.h"

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_quickmap_class = nullptr;

t_symbol *as_key(void *p)
{
    return static_cast<t_symbol *>(p);
}

t_hashtab *data_table()
{
    t_hashtab *t = hashtab_new(0);
    if (t)
        hashtab_flags(t, OBJ_FLAG_DATA);
    return t;
}

t_atom_long key_number(const t_hashtab_entry *entry)
{
    return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(entry->key));
}

void add_uncallable(t_class *c, method fn, const char *name)
{
    class_addmethod(c, fn, name, ATOMTYPE_CANT, 0);
}

} // namespace

t_quickmap *quickmap_new(void)
{
    quickmap_initclass();
    auto *x = static_cast<t_quickmap *>(object_alloc(s_quickmap_class));
    if (!x)
        return nullptr;
    x->m_p1tab = data_table();
    x->m_p2tab = data_table();
    if (!x->m_p1tab || !x->m_p2tab) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void quickmap_free(t_quickmap *x)
{
    if (x->m_p1tab)
        object_free(x->m_p1tab);
    if (x->m_p2tab)
        object_free(x->m_p2tab);
    x->m_p1tab = x->m_p2tab = nullptr;
}

t_kernel_err quickmap_add(t_quickmap *x, void *p1, void *p2)
{
    if (!x)
        return KERNEL_ERR_INVALID_PTR;
    hashtab_store(x->m_p1tab, as_key(p1), static_cast<t_object *>(p2));
    return hashtab_store(x->m_p2tab, as_key(p2), static_cast<t_object *>(p1));
}

t_kernel_err quickmap_drop(t_quickmap *x, void *p1, void *p2)
{
    if (!x)
        return KERNEL_ERR_INVALID_PTR;
    hashtab_chuckkey(x->m_p1tab, as_key(p1));
    hashtab_chuckkey(x->m_p2tab, as_key(p2));
    return 0;
}

t_kernel_err quickmap_lookup_key1(t_quickmap *x, void *p1, void **p2)
{
    if (!x || !p2)
        return KERNEL_ERR_INVALID_PTR;
    return hashtab_lookup(x->m_p1tab, as_key(p1), reinterpret_cast<t_object **>(p2));
}

t_kernel_err quickmap_lookup_key2(t_quickmap *x, void *p2, void **p1)
{
    if (!x || !p1)
        return KERNEL_ERR_INVALID_PTR;
    return hashtab_lookup(x->m_p2tab, as_key(p2), reinterpret_cast<t_object **>(p1));
}

long quickmap_compare_keys_numeric(void *a, void *b)
{
    return key_number(static_cast<t_hashtab_entry *>(a)) < key_number(static_cast<t_hashtab_entry *>(b)) ? 1 : 0;
}

void quickmap_find_p2(t_hashtab_entry *entry, t_quickmap_search *state)
{
    t_atom_long k = key_number(entry);
    if (state->s_match == -1 && state->s_previous <= state->s_target && state->s_target <= k)
        state->s_match = k;
    state->s_previous = k;
}

t_kernel_err quickmap_lookup_key2_approximate(t_quickmap *x, void *p2, void **p1, void **foundkey)
{
    if (!x || !p1 || !foundkey)
        return KERNEL_ERR_INVALID_PTR;
    *foundkey = p2;
    t_kernel_err err = quickmap_lookup_key2(x, p2, p1);
    if (!err)
        return err;
    t_quickmap_search state{static_cast<t_atom_long>(reinterpret_cast<intptr_t>(p2)), -1, -1};
    hashtab_funall_sorted(x->m_p2tab, as_method(quickmap_find_p2), &state, quickmap_compare_keys_numeric);
    if (state.s_match == -1)
        return err;
    void *match = reinterpret_cast<void *>(static_cast<intptr_t>(state.s_match));
    *foundkey = match;
    return quickmap_lookup_key2(x, match, p1);
}

void quickmap_readonly(t_quickmap *x, long readonly)
{
    if (!x)
        return;
    hashtab_readonly(x->m_p1tab, readonly);
    hashtab_readonly(x->m_p2tab, readonly);
}

void quickmap_initclass(void)
{
    if (s_quickmap_class)
        return;
    t_class *c = class_new("quickmap", as_method(quickmap_new), as_method(quickmap_free), sizeof(t_quickmap),
                           nullptr, 0);
    if (!c)
        return;
    add_uncallable(c, as_method(quickmap_add), "add");
    add_uncallable(c, as_method(quickmap_drop), "drop");
    add_uncallable(c, as_method(quickmap_lookup_key1), "lookup_key1");
    add_uncallable(c, as_method(quickmap_lookup_key2), "lookup_key2");
    add_uncallable(c, as_method(quickmap_lookup_key2_approximate), "lookup_key2_approximate");
    class_register(_sym_(nobox), c);
    s_quickmap_class = c;
}
