/*
 * Class namespaces: one table from namespace name to that namespace's class
 * table, each a table from class name to class record.  Finding a class by
 * name looks it up as given, then without an external-bundle suffix, and
 * may load the plug-in file that defines it.  The namespace and the folder a
 * class came from are kept as extra items of the class.
 */
#include <strings.h>

#include <atomic>

#include "hook_calls.h"
#include "class_internal.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab_buckets.h"

namespace {

constexpr size_t kNameMax = 512;

t_hashtab *s_namespaces = nullptr;

t_symbol *sym_filevolume()
{
    return gensym("filevolume");
}

t_symbol *or_nobox(t_symbol *name_space)
{
    return name_space ? name_space : _sym_(nobox);
}

/* A namespace's table, once made, stays for the life of the kernel, so the
   two every box and line is made in are kept once found. */
std::atomic<t_hashtab *> s_box_space{nullptr};
std::atomic<t_hashtab *> s_nobox_space{nullptr};

std::atomic<t_hashtab *> *kept_namespace(t_symbol *name_space)
{
    if (name_space == _sym_(box))
        return &s_box_space;
    return name_space == _sym_(nobox) ? &s_nobox_space : nullptr;
}

t_hashtab *existing_namespace(t_symbol *name_space)
{
    std::atomic<t_hashtab *> *kept = kept_namespace(name_space);
    if (kept)
        if (t_hashtab *table = kept->load(std::memory_order_acquire))
            return table;
    t_object *found = nullptr;
    hashtab_lookup(s_namespaces, name_space, &found);
    auto *table = reinterpret_cast<t_hashtab *>(found);
    if (kept && table)
        kept->store(table, std::memory_order_release);
    return table;
}

/* Every box made asks for its class by name, often twice: the answers are
   kept while no name space changes (each one is a watched table). */
t_class *lookup_exact(t_hashtab *table, t_symbol *name)
{
    return reinterpret_cast<t_class *>(vyl::hashtab_detail::remembered_lookup(table, name));
}

t_class *lookup_casefree(t_hashtab *table, t_symbol *name)
{
    void *c = nullptr;
    if (hashtab_findfirst(table, &c, class_symcompare_casefree, name) != KERNEL_ERR_NONE)
        return nullptr;
    return static_cast<t_class *>(c);
}

/* The name without a suffix of the external-bundle file type, or null when
   it has none. */
t_symbol *without_bundle_suffix(t_symbol *name)
{
    char text[kNameMax];
    strncpy_zero(text, name->s_name, sizeof text);
    vyl::hooks::strip_class_file_suffix(text);
    t_symbol *stripped = gensym(text);
    return stripped != name ? stripped : nullptr;
}

using t_lookup = t_class *(*)(t_hashtab *, t_symbol *);

t_class *lookup_with_suffix_fallback(t_hashtab *table, t_symbol *name, t_lookup lookup)
{
    t_class *c = lookup(table, name);
    if (c)
        return c;
    t_symbol *bare = without_bundle_suffix(name);
    return bare ? lookup(table, bare) : nullptr;
}

t_class *getifloaded(t_symbol *name_space, t_symbol *name, bool casefree)
{
    if (!name)
        return nullptr;
    t_hashtab *table = existing_namespace(or_nobox(name_space));
    if (!table)
        return nullptr;
    t_class *c = lookup_with_suffix_fallback(table, name, lookup_exact);
    if (!c && casefree)
        c = lookup_with_suffix_fallback(table, name, lookup_casefree);
    return c;
}

/* Names the object creator makes itself, or that name patchers, are never
   loaded as plug-ins. */
bool never_loads(t_symbol *name)
{
    if (name == _sym_(patcher) || name == gensym("p"))
        return true;
    t_object *creator = vyl::classes::object_creator();
    return creator && zgetfn(creator, name);
}

t_class *findbyname(t_symbol *name_space, t_symbol *name, bool casefree)
{
    if (!name)
        return nullptr;
    t_class *c = getifloaded(name_space, name, casefree);
    if (c)
        return c;
    bool box_space = !name_space || name_space == _sym_(box);
    if (box_space && never_loads(name))
        return nullptr;
    if (class_load(name) != 0)
        return nullptr;
    return getifloaded(name_space, name, casefree);
}

} // namespace

namespace vyl::classes {

bool class_namespaces_init()
{
    if (!s_namespaces)
        s_namespaces = hashtab_new(0);
    return s_namespaces != nullptr;
}

} // namespace vyl::classes

t_hashtab *class_namespace_fromsym(t_symbol *name_space)
{
    if (!s_namespaces || !name_space)
        return nullptr;
    t_hashtab *table = existing_namespace(name_space);
    if (!table) {
        table = hashtab_new(0);
        if (table) {
            vyl::hashtab_detail::watch(table);
            hashtab_store(s_namespaces, name_space, reinterpret_cast<t_object *>(table));
        }
    }
    return table;
}

t_kernel_err class_namespace_getclassnames(t_symbol *name_space, t_atom_long *count, t_symbol ***names)
{
    return hashtab_getkeys(class_namespace_fromsym(or_nobox(name_space)), count, names);
}

t_class *class_getifloaded(t_symbol *name_space, t_symbol *name)
{
    return getifloaded(name_space, name, false);
}

t_class *class_getifloaded_casefree(t_symbol *name_space, t_symbol *name)
{
    return getifloaded(name_space, name, true);
}

t_class *class_findbyname(t_symbol *name_space, t_symbol *name)
{
    return findbyname(name_space, name, false);
}

t_class *class_findbyname_casefree(t_symbol *name_space, t_symbol *name)
{
    return findbyname(name_space, name, true);
}

long class_symcompare_casefree(void *c, void *name)
{
    auto *record = static_cast<t_class *>(c);
    auto *wanted = static_cast<t_symbol *>(name);
    return record && record->c_sym && wanted && strcasecmp(record->c_sym->s_name, wanted->s_name) == 0;
}

/* Plug-in files are found through the object-name table and the search
   path, which live above the kernel. */
long class_load(t_symbol *name)
{
    return name ? vyl::hooks::class_load(name) : -1;
}

long classname_isexternal(t_symbol *name)
{
    return class_getpath(class_getifloaded(_sym_(box), name)) != 0;
}

t_symbol *class_namespace(t_class *c)
{
    t_object *name_space = class_extra_lookup(c, gensym("namespace"));
    return name_space ? reinterpret_cast<t_symbol *>(name_space) : ps_;
}

t_symbol *object_namespace(t_object *x)
{
    return class_namespace(object_class(x));
}

t_kernel_err class_setpath(t_class *c, short path)
{
    if (!c)
        return KERNEL_ERR_GENERIC;
    t_hashtab *extra = vyl::classes::extra_table(c, true);
    hashtab_storeflags(extra, sym_filevolume(), reinterpret_cast<t_object *>(static_cast<t_ptr_int>(path)),
                       OBJ_FLAG_DATA);
    return KERNEL_ERR_NONE;
}

short class_getpath(t_class *c)
{
    t_object *path = class_extra_lookup(c, sym_filevolume());
    return static_cast<short>(reinterpret_cast<t_ptr_int>(path));
}
