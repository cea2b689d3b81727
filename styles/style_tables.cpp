/*
 * Where styles are kept and found: the library, factory and "greenroom"
 * tables of the application, and each patcher's own table in its
 * extension record ("__styletab__"), keyed by the patcher's address and
 * the style name.  The pair behind every such key is remembered where the
 * key is made, so a key is never read back into a pointer: a style whose
 * name holds the separator cannot name another patcher's table.  An object finds its patcher's styles, then factory and
 * greenroom ones.  And the two steps of reading a document's styles: a
 * saved style is kept unless its name is taken, and a box whose style
 * differs from the saved one of its name takes the saved values as its
 * own.
 */
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "style_internal.h"
#include "vyl/internal/styles_hooks.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace vyl::style {
namespace {

// These three are null until tables_init runs; found_in treats a null table as one that holds
// nothing.
t_hashtab *s_library = nullptr;
t_hashtab *s_factory = nullptr;
t_hashtab *s_greenroom = nullptr;
// The four hooks are null until they are set. The wrappers below then answer null, except
// box_object, which gives back the box itself.
t_object *(*s_box_patcher)(t_object *box) = nullptr;
t_object *(*s_first_box)(t_object *patcher) = nullptr;
t_object *(*s_next_box)(t_object *box) = nullptr;
t_object *(*s_box_object)(t_object *box) = nullptr;
/* Each local key made, with the patcher and the name it stands for. */
std::unordered_map<t_symbol *, std::pair<t_object *, t_symbol *>> s_keys;

t_symbol *sym_table()
{
    static t_symbol *const s = gensym("__styletab__");
    return s;
}

t_style *found_in(t_hashtab *table, t_symbol *key)
{
    t_object *found = nullptr;
    if (!table || hashtab_lookup(table, key, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_style *>(found);
}

/* Each value read the way the object's getter gives it. */
std::vector<t_atom> value_of(t_object *x, t_symbol *attribute)
{
    // Starting from null leaves the allocation to the getter; the values are copied out and that
    // memory is freed before returning.
    long count = 0;
    t_atom *atoms = nullptr;
    std::vector<t_atom> out;
    if (object_attr_getvalueof(x, attribute, &count, &atoms) == KERNEL_ERR_NONE && atoms)
        out.assign(atoms, atoms + count);
    sysmem_freeptr(atoms);
    return out;
}

bool same_values(const std::vector<t_atom> &a, const std::vector<t_atom> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (!atom_approx_equal(&a[k], &b[k]))
            return false;
    return true;
}

} // namespace

// Two floats match when they are less than 0.001 apart: 0.5 and 0.5005 do, 0.5 and 0.502 do not. A
// float against another type gets no such tolerance and goes to atom_equal.
bool atom_approx_equal(const t_atom *a, const t_atom *b)
{
    if (atom_gettype(a) == ATOMTYPE_FLOAT && atom_gettype(b) == ATOMTYPE_FLOAT) {
        double d = atom_getfloat(a) - atom_getfloat(b);
        return d < 0.001 && d > -0.001;
    }
    return atom_equal(a, b) != 0;
}

t_object *box_patcher(t_object *box)
{
    return s_box_patcher ? s_box_patcher(box) : nullptr;
}

t_object *box_first(t_object *patcher)
{
    return s_first_box ? s_first_box(patcher) : nullptr;
}

t_object *box_next(t_object *box)
{
    return s_next_box ? s_next_box(box) : nullptr;
}

t_object *box_object(t_object *box)
{
    return s_box_object ? s_box_object(box) : box;
}

bool is_patcher(t_object *x)
{
    return x && object_classname(x) == gensym("jpatcher");
}

t_hashtab *library_table()
{
    return s_library;
}

t_hashtab *factory_table()
{
    return s_factory;
}

t_hashtab *greenroom_table()
{
    return s_greenroom;
}

// A table that already exists is left alone, so a second call loses no styles.
void tables_init()
{
    for (t_hashtab **table : {&s_library, &s_factory, &s_greenroom})
        if (!*table)
            *table = hashtab_new(0);
}

} // namespace vyl::style

using namespace vyl::style;

// The global style doubles as the mark that set-up is done, so later calls return at once. Tables
// and class come before style_restorelibrary, because a style can be neither stored nor made
// without them.
void style_initclass(void)
{
    if (style_getglobal())
        return;
    inherit_initclass();
    tables_init();
    record_initclass();
    style_restorelibrary();
    if (g_styles_hooks.register_box_classes)
        g_styles_hooks.register_box_classes();
}

void style_set_box_patcher_hook(t_object *(*patcher_of)(t_object *box))
{
    s_box_patcher = patcher_of;
}

void style_set_patcher_boxes_hooks(t_object *(*first_box)(t_object *patcher), t_object *(*next_box)(t_object *box),
                                   t_object *(*box_object)(t_object *box))
{
    s_first_box = first_box;
    s_next_box = next_box;
    s_box_object = box_object;
}

// Decides whose table serves x: a patcher's own, the s_context of a style, else that of the
// patcher holding the box. Null means the application's library.
t_object *style_context(t_object *x)
{
    if (!x)
        return nullptr;
    if (is_patcher(x))
        return x;
    if (is_style(x))
        return reinterpret_cast<t_style *>(x)->s_context;
    return box_patcher(x);
}

// Without a context the bare name is the key, as in the library, factory and greenroom tables.
// With one, where "%p" prints 0x1234, the name "warm" gives the key "0x1234|||warm".
t_symbol *style_hash(t_object *x, t_symbol *name)
{
    t_object *context = style_context(x);
    if (!context || !name)
        return name;
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "%p", static_cast<void *>(context));
    t_symbol *key = gensym((std::string(pointer) + "|||" + name->s_name).c_str());
    // An entry already there is kept, and stays right: the same key text can only come from the
    // same address and name.
    s_keys.emplace(key, std::make_pair(context, name));
    return key;
}

// A key with no entry comes back unchanged and *context is not written. style_getnames tells bare
// names from local keys by this.
t_symbol *style_unhash(t_symbol *key, t_object **context)
{
    auto known = key ? s_keys.find(key) : s_keys.end();
    if (known == s_keys.end())
        return key;
    if (context)
        *context = known->second.first;
    return known->second.second;
}

// For a patcher with no table yet, create makes one and keeps it in the extension record;
// otherwise the library is returned. A caller that only reads must therefore be ready to get the
// library for a patcher.
t_hashtab *style_gethashtab(t_object *context, long create)
{
    if (!context)
        return s_library;
    t_object *table = nullptr;
    if (object_obex_lookup(context, sym_table(), &table) == KERNEL_ERR_NONE && table)
        return reinterpret_cast<t_hashtab *>(table);
    if (!create)
        return s_library;
    t_hashtab *made = hashtab_new(0);
    object_obex_store(context, sym_table(), reinterpret_cast<t_object *>(made));
    return made;
}

t_object *style_lookup(t_object *x, t_symbol *name)
{
    if (!name || name == _sym_(nothing))
        return nullptr;
    // For a patcher without a table this searches the library, but with a local key, which does
    // not match the bare names filed there. The miss leads on to the factory and greenroom tables.
    t_style *found = found_in(style_gethashtab(style_context(x), 0), style_hash(x, name));
    if (!found)
        found = found_in(s_factory, name);
    if (!found)
        found = found_in(s_greenroom, name);
    return found ? &found->s_ob : nullptr;
}

// The table takes over the style, and a later store under the same name frees it. If the name is
// null nothing is stored, and the style stays with the caller.
void style_store(t_object *context, t_symbol *name, t_style *style)
{
    t_hashtab *table = style_gethashtab(context, 1);
    if (!table || !name || !style)
        return;
    t_symbol *key = style_hash(context, name);
    t_style *old = found_in(table, key);
    // Without this test, storing a style again under its own name would end by freeing the object
    // just stored.
    if (old == style)
        return;
    note_style_change();
    if (old)
        hashtab_chuckkey(table, key);
    hashtab_store(table, key, &style->s_ob);
    // Freed last, when the table already points at the new style and no longer at this one.
    if (old)
        object_free(old);
}

void style_remove(t_object *context, t_symbol *name, long deletefile)
{
    if (!name)
        return;
    note_style_change();
    hashtab_chuckkey(style_gethashtab(context, 0), style_hash(context, name));
    // A file is deleted for library styles only, which are those with a null context.
    if (!context && deletefile)
        style_removelibraryfile(name);
}

// With x null, copies the values of the one style. With x set, it goes on up the parents and adds
// only attributes still missing, so the nearer style wins: fontsize 12 in the style and 10 in its
// parent leaves 12.
void style_copy_internal(t_object *x, t_style *from, t_style *to, long replace)
{
    // The limit ends the walk when parents name each other in a circle.
    for (int depth = 0; from && to && depth < 256; ++depth) {
        note_style_change();
        if (replace) {
            dictionary_clear(to->s_values);
            dictionary_clone_to_existing(from->s_values, to->s_values);
        } else {
            dictionary_copyunique(to->s_values, from->s_values);
        }
        long count = 0;
        t_symbol **keys = nullptr;
        dictionary_getkeys_ordered(to->s_values, &count, &keys);
        for (long k = 0; k < count; ++k)
            inheritab_setflag(&to->s_ob, keys[k], 1, 1, 0);
        if (keys)
            dictionary_freekeys(to->s_values, count, keys);
        if (!x)
            return;
        t_object *parent = nullptr;
        method get = object_getmethod(&from->s_ob, gensym("style_getparent"));
        if (!get || vyl::native::call_as<t_atom_long>(get, &from->s_ob, x, &parent) != 0 || !parent ||
            !is_style(parent) || parent == &from->s_ob)
            return;
        from = reinterpret_cast<t_style *>(parent);
        // From the first parent on, values are only added; another clear would drop those of the
        // nearer style.
        replace = 0;
    }
}

// Brings a style found without a context into that of x, and may change *name. An equal local
// style is used as it is. A different one keeps its name, and the copy takes a free one such as
// "warm-1".
void style_merge(t_object *x, t_symbol **name)
{
    if (!name || !*name)
        return;
    auto *library = reinterpret_cast<t_style *>(style_lookup(nullptr, *name));
    if (!library)
        return;
    auto *local = reinterpret_cast<t_style *>(style_lookup(x, *name));
    if (local && style_equal(local, library)) {
        *name = local->s_name;
        return;
    }
    t_object *context = style_context(x);
    if (local)
        *name = style_uniquename(context, *name);
    t_style *copy = style_new(*name);
    if (!copy)
        return;
    // With a null x only the style's own values are copied; the rest still comes through the
    // parent name set below.
    style_copy_internal(nullptr, library, copy, 1);
    copy->s_multi = library->s_multi;
    copy->s_parentstyle = library->s_parentstyle;
    style_store(context, *name, copy);
}

// The caller gets a sorted array to free with sysmem_freeptr. Having no names is a success: 0,
// with *count 0 and *names null.
t_kernel_err style_getnames(t_object *x, long *count, t_symbol ***names)
{
    if (!count || !names)
        return -1;
    *count = 0;
    *names = nullptr;
    t_object *context = style_context(x);
    t_hashtab *table = style_gethashtab(context, 0);
    // Here the library is only standing in for a patcher without a table, so there are no local
    // names to list.
    if (!table || (context && table == s_library))
        return 0;
    t_atom_long n = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(table, &n, &keys);
    std::vector<t_symbol *> local;
    for (t_atom_long k = 0; k < n; ++k) {
        t_object *owner = nullptr;
        t_symbol *name = style_unhash(keys[k], &owner);
        if (context ? (name != keys[k] && owner == context) : name == keys[k])
            local.push_back(name);
    }
    sysmem_freeptr(keys);
    if (local.empty())
        return 0;
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(static_cast<long>(local.size() * sizeof(t_symbol *))));
    if (!*names)
        return -1;
    std::copy(local.begin(), local.end(), *names);
    *count = static_cast<long>(local.size());
    symbolarray_sort(*count, *names);
    return 0;
}

// Factory keys are bare names, so the key array itself is sorted and handed to the caller, without
// style_unhash.
t_kernel_err style_getfactorynames(long *count, t_symbol ***names)
{
    if (!count || !names)
        return -1;
    *count = 0;
    *names = nullptr;
    t_atom_long n = 0;
    t_symbol **keys = nullptr;
    if (!s_factory || hashtab_getkeys(s_factory, &n, &keys) != KERNEL_ERR_NONE || n == 0) {
        sysmem_freeptr(keys);
        return 0;
    }
    *names = keys;
    *count = static_cast<long>(n);
    symbolarray_sort(*count, *names);
    return 0;
}

// Tries "-1", "-2" and so on: with "warm-1" taken, "warm" gives "warm-2". The name is not
// reserved, so the style must be stored before the next call for the same name.
t_symbol *style_uniquename(t_object *context, t_symbol *name)
{
    t_hashtab *table = style_gethashtab(context, 0);
    for (long n = 1;; ++n) {
        char text[1024];
        std::snprintf(text, sizeof text, "%s-%ld", name ? name->s_name : "", n);
        t_symbol *candidate = gensym(text);
        if (!found_in(table, style_hash(context, candidate)))
            return candidate;
    }
}

// *conflict is set to 1 but not cleared, so one variable can gather the outcome of many styles;
// the caller sets it to 0 beforehand.
void style_mergetopatcher(t_object *patcher, t_dictionary *d, long *conflict)
{
    t_style *saved = style_fromdictionary(d);
    if (!saved || !patcher)
        return;
    // The look-up reaches factory and greenroom styles too, so their names also count as taken.
    if (t_object *existing = style_lookup(patcher, saved->s_name)) {
        if (conflict && !style_equal(reinterpret_cast<t_style *>(existing), saved))
            *conflict = 1;
        object_free(saved);
        return;
    }
    style_store(patcher, saved->s_name, saved);
}

// The saved style is stored for a while under a unique name, so that the box inherits from it by
// the usual look-up while each attribute is read under both names. If the saved style gives
// fontsize 14 and the present one 12, then 14 is set on the box itself.
void style_applydifferences(t_object *patcher, t_object *box, t_symbol *name, t_dictionary *d)
{
    t_style *saved = patcher && box && name ? style_fromdictionary(d) : nullptr;
    if (!saved)
        return;
    t_symbol *unique = symbol_unique();
    saved->s_name = unique;
    style_store(patcher, unique, saved);
    long count = 0;
    t_symbol **names = nullptr;
    object_attr_getstylenames(box, &count, &names);
    // The box's style name is switched for the two reads only: going
    // through its "style" setter would make every attribute inherited and
    // drop the values the box holds itself.
    for (long k = 0; k < count; ++k) {
        if (!object_attr_isstyleattr(box, names[k]))
            continue;
        object_obex_storesym(box, _sym_(style), unique);
        std::vector<t_atom> wanted = value_of(box, names[k]);
        object_obex_storesym(box, _sym_(style), name);
        std::vector<t_atom> now = value_of(box, names[k]);
        // A value the box holds itself reads the same under both names, so it is not set again.
        if (!wanted.empty() && !same_values(wanted, now))
            object_attr_setvalueof(box, names[k], static_cast<long>(wanted.size()), wanted.data());
    }
    sysmem_freeptr(names);
    t_hashtab *table = style_gethashtab(patcher, 0);
    // Taken out before it is freed, or the table would keep a pointer to a dead style. The table
    // is the patcher's own, because style_store above made it if need be.
    hashtab_chuckkey(table, style_hash(patcher, unique));
    object_free(saved);
}
