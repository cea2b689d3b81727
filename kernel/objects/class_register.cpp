/*
 * Registering a class in a namespace.  Registration closes a class: its
 * attribute and extra tables become read-only (they are read from any
 * thread without a lock from then on), its method objects become the table
 * the lookup uses, and a box class gets its parameter and box treatment.
 * Aliases and copies register a duplicate record under another name.
 */
#include <cstring>

#include "hook_calls.h"
#include "class_internal.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/types.h"

namespace {

constexpr size_t kSelectorMax = 256;

t_symbol *sym_namespace()
{
    return gensym("namespace");
}

void mark_readonly(t_hashtab *table);

void *mark_value_readonly(t_hashtab_entry *entry, void *)
{
    t_object *value = entry->value;
    if (entry->flags != OBJ_FLAG_OBJ || !value || object_isnogood(value))
        return nullptr;
    if (t_hashtab *obex = obex_table_made(value)) {
        hashtab_readonly(obex, 1);
        mark_readonly(obex);
    }
    if (object_classname(value) == gensym("hashtab")) {
        hashtab_readonly(reinterpret_cast<t_hashtab *>(value), 1);
        mark_readonly(reinterpret_cast<t_hashtab *>(value));
    }
    return nullptr;
}

/* Makes the extension tables of the values, and the tables among the
   values, read-only, all the way down. */
void mark_readonly(t_hashtab *table)
{
    if (obex_init_complete())
        hashtab_funall(table, as_method(mark_value_readonly), nullptr);
}

bool has_value_methods(t_class *c)
{
    return vyl::classes::class_answers(c, _sym_(getvalueof)) && vyl::classes::class_answers(c, _sym_(setvalueof));
}

/* The legacy creator's argument types for a class of its name win. */
void adopt_creator_types(t_class *c)
{
    t_object *creator = vyl::classes::object_creator();
    t_messlist *legacy = creator ? getml(creator, c->c_sym) : nullptr;
    if (!legacy || !c->c_newmess)
        return;
    for (int i = 0; i < CLASS_CONSTRUCTOR_TYPES_MAX; ++i) {
        c->c_newmess->m_type[i] = legacy->m_type[i];
        if (!legacy->m_type[i])
            break;
    }
}

void prepare_box_class(t_class *c)
{
    if (has_value_methods(c) && !class_attr_get(c, gensym("parameter_enable"))) {
        c->c_flags |= CLASS_FLAG_PARAMETER;
        if (g_kernel_hooks.class_parameter_init)
            g_kernel_hooks.class_parameter_init(c);
    }
    adopt_creator_types(c);
}

void close_attributes(t_class *c)
{
    auto *attrs = static_cast<t_hashtab *>(c->c_attributes);
    if (!attrs)
        return;
    hashtab_readonly(attrs, 1);
    mark_readonly(attrs);
    // A table a class set up by hand is watched from here on.
    vyl::hashtab_detail::watch(attrs);
    if (g_kernel_hooks.class_buildprototype)
        g_kernel_hooks.class_buildprototype(c);
}

void *add_stylename(t_hashtab_entry *entry, void *c)
{
    static t_symbol *const parentstyle = gensym("parentstyle");
    if (entry->key == _sym_(style) || entry->key == parentstyle || !entry->value ||
        !g_kernel_hooks.attribute_isstyleattr(entry->value))
        return nullptr;
    auto *cls = static_cast<t_class *>(c);
    if (t_hashtab *names = vyl::classes::extra_subtable(cls, gensym("stylenames"), 0, false))
        hashtab_storelong(names, entry->key, 1);
    return nullptr;
}

/* The names of the attributes that follow styles, kept with the class: an
   object taking a style re-inherits each, and the style dump lists them. */
void collect_stylenames(t_class *c)
{
    if (c->c_attributes && g_kernel_hooks.attribute_isstyleattr)
        hashtab_funall(static_cast<t_hashtab *>(c->c_attributes), as_method(add_stylename), c);
}

void close_extra(t_class *c)
{
    t_hashtab *extra = vyl::classes::extra_table(c, false);
    if (!extra)
        return;
    hashtab_readonly(extra, 1);
    auto *methods = reinterpret_cast<t_hashtab *>(class_extra_lookup(c, _sym_(methods)));
    if (!methods)
        return;
    hashtab_readonly(methods, 1);
    c->c_methods = methods;
    mark_readonly(methods);
    class_methodindex_forget(c);
}

void record_namespace(t_symbol *name_space, t_class *c)
{
    t_symbol *old = class_namespace(c);
    if (old != ps_) {
        post("warning duplicate class registration for %s (was %s, registering %s)", c->c_sym->s_name,
             old->s_name, name_space->s_name);
        hashtab_chuckkey(vyl::classes::extra_table(c, false), sym_namespace());
    }
    class_extra_storeflags(c, sym_namespace(), reinterpret_cast<t_object *>(name_space), OBJ_FLAG_DATA);
}

t_class *duplicate_record(const t_class *c, t_symbol *name)
{
    auto *copy = reinterpret_cast<t_class *>(sysmem_newptr(sizeof(t_class)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, c, sizeof(t_class));
    copy->c_sym = name;
    copy->c_flags |= CLASS_FLAG_ALIAS;
    return copy;
}

void *add_dumpout_getter(t_hashtab_entry *entry, void *c)
{
    if (!object_method(entry->value, _sym_(usercanget)))
        return nullptr;
    char selector[kSelectorMax];
    snprintf_zero(selector, sizeof selector, "get%s", entry->key->s_name);
    class_addmethod(static_cast<t_class *>(c), as_method(object_attr_dumpout), selector, ATOMTYPE_GIMME, 0);
    return nullptr;
}

} // namespace

t_kernel_err class_register(t_symbol *name_space, t_class *c)
{
    if (!c)
        return KERNEL_ERR_INVALID_PTR;
    if (!class_namespace_fromsym(_sym_(nobox)))
        return KERNEL_ERR_GENERIC;
    if (!name_space)
        name_space = _sym_(nobox);
    bool box = name_space == _sym_(box);
    if (box)
        prepare_box_class(c);
    close_attributes(c);
    collect_stylenames(c);
    close_extra(c);
    if (!box)
        return class_doregister(name_space, c);
    c->c_flags |= CLASS_FLAG_BOX;
    class_addmethod(c, as_method(object_sendbox), "sendbox", ATOMTYPE_GIMME, 0);
    box_class_register(c);
    return KERNEL_ERR_NONE;
}

t_kernel_err class_doregister(t_symbol *name_space, t_class *c)
{
    if (g_vyl_debug) {
        post("registering class %s in %s", c->c_sym->s_name, name_space->s_name);
        hashtab_print(static_cast<t_hashtab *>(c->c_attributes));
    }
    t_hashtab *table = class_namespace_fromsym(name_space);
    if (!table)
        return KERNEL_ERR_GENERIC;
    t_object *taken = nullptr;
    if (hashtab_lookup(table, c->c_sym, &taken) == KERNEL_ERR_NONE)
        return KERNEL_ERR_DUPLICATE;
    hashtab_storeflags(table, c->c_sym, reinterpret_cast<t_object *>(c), OBJ_FLAG_DATA);
    if (!(c->c_flags & CLASS_FLAG_ALIAS))
        record_namespace(name_space, c);
    if (name_space == _sym_(box))
        vyl::hooks::ask_class_info(c->c_sym, nullptr);
    return KERNEL_ERR_NONE;
}

t_kernel_err class_alias(t_class *c, t_symbol *aliasname)
{
    if (!c || !aliasname)
        return KERNEL_ERR_INVALID_PTR;
    t_class *copy = duplicate_record(c, aliasname);
    if (!copy)
        return KERNEL_ERR_GENERIC;
    t_symbol *name_space = (c->c_flags & CLASS_FLAG_BOX) ? _sym_(box) : _sym_(nobox);
    t_kernel_err err = class_doregister(name_space, copy);
    if (err != KERNEL_ERR_NONE)
        sysmem_freeptr(copy);
    return err;
}

t_kernel_err class_copy(t_symbol *src_name_space, t_symbol *src_name, t_symbol *dst_name_space, t_symbol *dst_name)
{
    t_class *source = class_findbyname(src_name_space, src_name);
    if (!source)
        return KERNEL_ERR_GENERIC;
    t_class *copy = duplicate_record(source, dst_name ? dst_name : src_name);
    if (!copy)
        return KERNEL_ERR_GENERIC;
    uint64_t box = source->c_flags & CLASS_FLAG_BOX;
    copy->c_flags &= ~CLASS_FLAG_BOX;
    t_kernel_err err = class_register(dst_name_space ? dst_name_space : src_name_space, copy);
    copy->c_flags |= box;
    return err;
}

t_kernel_err class_dumpout_wrap(t_class *c)
{
    if (!c || !c->c_attributes)
        return KERNEL_ERR_GENERIC;
    hashtab_funall(static_cast<t_hashtab *>(c->c_attributes), as_method(add_dumpout_getter), c);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attr_dumpout(t_object *x, t_symbol *s, long argc, t_atom *argv)
{
    if (!s || std::strlen(s->s_name) < 4 || std::strncmp(s->s_name, "get", 3) != 0)
        return KERNEL_ERR_GENERIC;
    t_symbol *name = gensym(s->s_name + 3);
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(x, name, &count, &atoms) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    object_method(x, _sym_(dumpout), name, reinterpret_cast<void *>(count), atoms);
    sysmem_freeptr(atoms);
    return KERNEL_ERR_NONE;
}
