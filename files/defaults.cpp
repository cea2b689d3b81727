/*
 * The object-defaults store.  An entry is an attribute of the store named
 * "<class>_<attribute>" whose getter and setter are the store's: setting it
 * records the change in an open transaction or tells the store's clients
 * "defaultvaluechanged" at once, so every patcher can move its objects
 * that still hold the old default to the new one; objects the user
 * customised keep their values.  A patcher's own store (its obex entry
 * "defaults") overrides the global one for that patcher's objects.
 */
#include "vyl/internal/defaults.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"

#include "defaults_internal.h"
#include "vyl/internal/types.h"

namespace vyl::files {

Atoms atoms_of(long count, t_atom *atoms)
{
    if (count == 1 && atoms && atom_gettype(atoms) == ATOMTYPE_OBJ && atom_getobj(atoms)) {
        long n = 0;
        t_atom *inner = nullptr;
        object_method(atom_getobj(atoms), gensym("getatoms"), &n, &inner);
        return inner && n > 0 ? Atoms(inner, inner + n) : Atoms();
    }
    return atoms && count > 0 ? Atoms(atoms, atoms + count) : Atoms();
}

DefaultEntry::~DefaultEntry()
{
    if (object)
        object_free(object);
}

Atoms DefaultEntry::atoms() const
{
    if (!object)
        return value;
    t_atom a;
    atom_setobj(&a, object);
    return atoms_of(1, &a);
}

void DefaultEntry::set_atoms(long count, const t_atom *atoms)
{
    if (object)
        object_method(object, gensym("setatoms"), count, const_cast<t_atom *>(atoms));
    else
        value = atoms && count > 0 ? Atoms(atoms, atoms + count) : Atoms();
}

Atoms DefaultEntry::as_given() const
{
    if (!object)
        return value;
    Atoms one(1);
    atom_setobj(&one[0], object);
    return one;
}

namespace {

t_class *s_class = nullptr;

// A default given as one object atom is kept as a clone of the object.
t_object *object_default(const Atoms &value)
{
    if (value.size() != 1 || atom_gettype(&value[0]) != ATOMTYPE_OBJ || !atom_getobj(&value[0]))
        return nullptr;
    return static_cast<t_object *>(object_clone(atom_getobj(&value[0])));
}
t_defaults *s_global = nullptr;
t_dictionary *s_factory = nullptr;

Atoms copy_of(long count, const t_atom *atoms)
{
    return atoms && count > 0 ? Atoms(atoms, atoms + count) : Atoms();
}

bool same_atoms(long count, const t_atom *atoms, const Atoms &other)
{
    if (count != static_cast<long>(other.size()))
        return false;
    for (long i = 0; i < count; ++i)
        if (!atom_equal(atoms + i, &other[static_cast<size_t>(i)]))
            return false;
    return true;
}

t_defaults *as_store(t_object *x)
{
    return x && object_class(x) == s_class ? reinterpret_cast<t_defaults *>(x) : nullptr;
}

t_symbol *shown_category(t_symbol *category, t_symbol *classname)
{
    if (!category || !*category->s_name)
        category = classname;
    return category == gensym("jpatcher") ? gensym("Patcher") : category;
}

// Shows the value to the inspector as the entry's "value".
// (An object default shows its atoms: the store keeps the object to itself.)
void mirror_value(t_defaults *store, DefaultEntry *e)
{
    Atoms shown = e->atoms();
    object_attr_addattr_atoms(&store->ob, e->name->s_name, "value", _sym_(atom), 0,
                              static_cast<long>(shown.size()), shown.data());
}

t_kernel_err entry_get(t_defaults *store, t_object *attr, long *count, t_atom **atoms)
{
    DefaultEntry *e = find_entry_named(store, attr_getname(attr));
    if (!e || !count || !atoms)
        return KERNEL_ERR_GENERIC;
    Atoms value = e->atoms();
    char alloc = 0;
    if (atom_alloc_array(static_cast<long>(value.size()), count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    std::copy(value.begin(), value.end(), *atoms);
    *count = static_cast<long>(value.size());
    return KERNEL_ERR_NONE;
}

void keep_in_transaction(t_defaults *store, const t_defaults_change &record)
{
    KeptChange *kept = nullptr;
    auto &attrs = store->data->transaction[record.classname];
    auto found = attrs.find(record.attrname);
    if (found == attrs.end()) {
        kept = &attrs[record.attrname];
        kept->record = record;
        kept->before = copy_of(record.oldcount, record.oldatoms);
    } else {
        kept = &found->second;
    }
    kept->after = copy_of(record.newcount, record.newatoms);
    kept->record.oldcount = static_cast<long>(kept->before.size());
    kept->record.oldatoms = kept->before.data();
    kept->record.newcount = static_cast<long>(kept->after.size());
    kept->record.newatoms = kept->after.data();
}

t_kernel_err entry_set(t_defaults *store, t_object *attr, long count, t_atom *atoms)
{
    DefaultEntry *e = find_entry_named(store, attr_getname(attr));
    Atoms before = e ? e->atoms() : Atoms();
    if (before.empty())
        return KERNEL_ERR_NONE;
    Atoms after = atoms_of(count, atoms);
    t_defaults_change record{&store->ob, static_cast<long>(before.size()), before.data(), e->attrname,
                             e->classname, static_cast<long>(after.size()), after.data(), e->name};
    if (store->data->transaction_open)
        keep_in_transaction(store, record);
    else
        object_notify(store, _sym_(defaultvaluechanged), &record);
    e->set_atoms(static_cast<long>(after.size()), after.data());
    mirror_value(store, e);
    if (store == s_global)
        store->changed = 1;
    return KERNEL_ERR_NONE;
}

void *defaults_new()
{
    auto *x = static_cast<t_defaults *>(object_alloc(defaults_class()));
    if (x)
        x->data = new DefaultsData;
    return x;
}

void defaults_free(t_defaults *x)
{
    delete x->data;
    x->data = nullptr;
}

// "initnameddefault" (class, attribute): this store's entry, else a copy of the global one.
t_object *defaults_initnameddefault(t_defaults *x, t_symbol *classname, t_symbol *attrname)
{
    if (DefaultEntry *own = find_entry(x, classname, attrname))
        return own->attr;
    DefaultEntry *global = find_entry(global_defaults(), classname, attrname);
    if (!global)
        return nullptr;
    t_symbol *label = object_attr_attr_getsym(&global_defaults()->ob, global->name, gensym("label"));
    t_symbol *style = object_attr_attr_getsym(&global_defaults()->ob, global->name, gensym("style"));
    t_symbol *category = object_attr_attr_getsym(&global_defaults()->ob, global->name, gensym("category"));
    return define_entry(x, classname, attrname, label, style, category, 0, nullptr, global->as_given())->attr;
}

// "createoverriddenprototype" (class): a read-only copy of the class's
// prototype with this store's values; null when the class has none.
t_dictionary *defaults_createoverriddenprototype(t_defaults *x, t_symbol *classname)
{
    t_class *c = class_findbyname(_sym_(box), classname);
    if (!c)
        c = class_findbyname(_sym_(nobox), classname);
    t_dictionary *copy = c && g_kernel_hooks.class_cloneprototype ? g_kernel_hooks.class_cloneprototype(c) : nullptr;
    if (!copy)
        return nullptr;
    auto found = x->data->classes.find(classname);
    if (found != x->data->classes.end())
        for (const auto &[attrname, e] : found->second) {
            dictionary_deleteentry(copy, attrname);
            if (e->object)
                dictionary_appendobject(copy, attrname, static_cast<t_object *>(object_clone(e->object)));
            else
                dictionary_appendatoms(copy, attrname, static_cast<long>(e->value.size()), e->value.data());
        }
    dictionary_readonly(copy, 1);
    return copy;
}

void defaults_notify(t_defaults *, t_symbol *, t_symbol *, void *, void *) {}

long defaults_command_enable(t_defaults *, t_symbol *)
{
    return 1;
}

// The store a given object answers to, when it has one of its own or through its patcher.
t_defaults *store_for(t_object *x)
{
    t_object *own = nullptr;
    if (object_obex_lookup(x, gensym("defaults"), &own) == KERNEL_ERR_NONE && as_store(own))
        return as_store(own);
    t_object *patcher = nullptr;
    if (object_obex_lookup(x, gensym("#P"), &patcher) == KERNEL_ERR_NONE && patcher &&
        object_obex_lookup(patcher, gensym("defaults"), &own) == KERNEL_ERR_NONE)
        return as_store(own);
    return nullptr;
}

// The size registering compares: an object's "getsize", else the count of atoms.
long size_of(const Atoms &value)
{
    if (value.size() == 1 && atom_gettype(&value[0]) == ATOMTYPE_OBJ && atom_getobj(&value[0]))
        return reinterpret_cast<t_atom_long>(object_method(atom_getobj(&value[0]), gensym("getsize")));
    return static_cast<long>(value.size());
}

t_symbol *class_attr_sym(t_class *c, t_symbol *attrname, const char *key)
{
    t_atom *atoms = nullptr;
    long count = 0;
    t_symbol *s = nullptr;
    if (class_attr_attr_getvalueof(c, attrname, gensym(key), &count, &atoms) == KERNEL_ERR_NONE && count > 0 &&
        atom_gettype(atoms) == ATOMTYPE_SYM)
        s = atom_getsym(atoms);
    sysmem_freeptr(atoms);
    return s;
}

t_atom_long class_attr_long(t_class *c, t_symbol *attrname, const char *key)
{
    t_atom *atoms = nullptr;
    long count = 0;
    t_atom_long n = 0;
    if (class_attr_attr_getvalueof(c, attrname, gensym(key), &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        n = atom_getlong(atoms);
    sysmem_freeptr(atoms);
    return n;
}

void apply_kept(t_defaults *store, t_object *x)
{
    auto found = store->data->transaction.find(object_classname(x));
    if (found == store->data->transaction.end())
        return;
    for (auto &[attrname, kept] : found->second)
        defaults_setdefaultvalue(x, &kept.record);
}

} // namespace

t_class *defaults_class()
{
    static std::once_flag once;
    std::call_once(once, [] {
        t_class *c = class_new("defaults", as_method(defaults_new), as_method(defaults_free), sizeof(t_defaults),
                               nullptr, 0);
        class_addmethod(c, as_method(defaults_initnameddefault), "initnameddefault", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(defaults_createoverriddenprototype), "createoverriddenprototype",
                        ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(defaults_notify), "notify", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(defaults_command_enable), "command_enable", ATOMTYPE_CANT, 0);
        add_file_messages(c);
        class_register(_sym_(nobox), c);
        s_class = c;
    });
    return s_class;
}

t_defaults *global_defaults()
{
    if (!s_global) {
        s_global = static_cast<t_defaults *>(object_new(_sym_(nobox), gensym("defaults")));
        if (!s_global)
            return nullptr;
        object_register(_sym_(nobox), symbol_unique(), s_global);
        object_attach_byptr(s_global, s_global);
        gensym("defs")->s_thing = &s_global->ob;
    }
    return s_global;
}

t_dictionary *factory_values()
{
    if (!s_factory)
        s_factory = dictionary_new();
    return s_factory;
}

DefaultEntry *find_entry(t_defaults *store, t_symbol *classname, t_symbol *attrname)
{
    if (!store)
        return nullptr;
    auto c = store->data->classes.find(classname);
    if (c == store->data->classes.end())
        return nullptr;
    auto a = c->second.find(attrname);
    return a == c->second.end() ? nullptr : a->second;
}

DefaultEntry *find_entry_named(t_defaults *store, t_symbol *name)
{
    if (!store || !name)
        return nullptr;
    for (auto it = store->data->entries.rbegin(); it != store->data->entries.rend(); ++it)
        if ((*it)->name == name)
            return it->get();
    return nullptr;
}

namespace {

// The store's attribute of the entry's name: made for a new name, shared
// by later definitions of it.
t_object *entry_attribute(t_defaults *store, t_symbol *name)
{
    if (DefaultEntry *earlier = find_entry_named(store, name))
        return earlier->attr;
    t_object *attr = attribute_new(name->s_name, _sym_(atom), 0, as_method(entry_get), as_method(entry_set));
    object_addattr(&store->ob, attr);
    return attr;
}

// The entry's attributes for the inspector.
void describe_entry(t_defaults *store, DefaultEntry *e, t_symbol *label, t_symbol *style, t_symbol *category,
                    long enumcount, t_atom *enumvals)
{
    t_object *x = &store->ob;
    const char *n = e->name->s_name;
    category = shown_category(category, e->classname);
    for (auto [key, sym] : {std::pair<const char *, t_symbol *>{"label", label ? label : gensym("")},
                            {"style", style ? style : gensym("")},
                            {"classname", e->classname},
                            {"attrname", e->attrname},
                            {"category", category}}) {
        t_atom a;
        atom_setsym(&a, sym);
        object_attr_addattr_atoms(x, n, key, _sym_(symbol), 0, 1, &a);
    }
    if (enumcount > 0 && enumvals)
        object_attr_addattr_atoms(x, n, "enumvals", _sym_(atom), 0, enumcount, enumvals);
    if (category == gensym("Patcher"))
        object_attr_addattr_parse(x, n, "category_first", _sym_(long), 0, "1");
}

} // namespace

DefaultEntry *define_entry(t_defaults *store, t_symbol *classname, t_symbol *attrname, t_symbol *label,
                           t_symbol *style, t_symbol *category, long enumcount, t_atom *enumvals, const Atoms &value)
{
    auto owned = std::make_unique<DefaultEntry>();
    DefaultEntry *e = owned.get();
    e->name = defaults_sym(classname, attrname);
    e->classname = classname;
    e->attrname = attrname;
    e->object = object_default(value);
    if (!e->object)
        e->value = value;
    e->attr = entry_attribute(store, e->name);
    describe_entry(store, e, label, style, category, enumcount, enumvals);
    mirror_value(store, e);
    if (store == s_global) { // the factory value, which resetting and saving compare with
        dictionary_deleteentry(factory_values(), e->name);
        if (e->object)
            dictionary_appendobject(factory_values(), e->name, static_cast<t_object *>(object_clone(e->object)));
        else
            dictionary_appendatoms(factory_values(), e->name, static_cast<long>(value.size()), value.data());
    }
    store->data->classes[classname][attrname] = e;
    store->data->entries.push_back(std::move(owned));
    return e;
}

} // namespace vyl::files

using namespace vyl::files;

extern "C" {

t_object *defaults_getinstance(void)
{
    defaults_class();
    t_defaults *store = global_defaults();
    return store ? &store->ob : nullptr;
}

t_symbol *defaults_sym(t_symbol *classname, t_symbol *attrname)
{
    char name[256];
    std::snprintf(name, sizeof name, "%s_%s", classname ? classname->s_name : "", attrname ? attrname->s_name : "");
    return gensym(name);
}

t_object *defaults_class_attr_get(t_object *store, t_symbol *classname, t_symbol *attrname)
{
    DefaultEntry *e = find_entry(as_store(store), classname, attrname);
    return e ? e->attr : nullptr;
}

void defaults_register(t_class *c, t_object *attr)
{
    t_symbol *attrname = attr ? attr_getname(attr) : nullptr;
    if (!c || !attrname || class_attr_long(c, attrname, "nodefaultname"))
        return;
    t_atom *atoms = nullptr;
    long count = 0;
    if (class_attr_attr_getvalueof(c, attrname, gensym("defaultname"), &count, &atoms) != KERNEL_ERR_NONE || count <= 0)
        return;
    Atoms factory = copy_of(count, atoms);
    sysmem_freeptr(atoms);
    t_defaults *store = as_store(defaults_getinstance());
    t_symbol *classname = class_nameget(c);
    t_symbol *class_label = class_attr_sym(c, attrname, "label");
    if (DefaultEntry *e = find_entry(store, classname, attrname)) {
        t_object *x = &store->ob;
        t_symbol *label = object_attr_attr_getsym(x, e->name, gensym("label"));
        if ((!label || !*label->s_name) && class_label) {
            std::string text = std::string(class_label->s_name) + " (" + classname->s_name + ")";
            t_atom a;
            atom_setsym(&a, gensym(text.c_str()));
            object_attr_attr_setvalueof(x, e->name, gensym("label"), 1, &a);
        }
        t_atom a;
        atom_setsym(&a, shown_category(nullptr, classname));
        object_attr_attr_setvalueof(x, e->name, gensym("category"), 1, &a);
        if (t_symbol *style = class_attr_sym(c, attrname, "style")) {
            atom_setsym(&a, style);
            object_attr_attr_setvalueof(x, e->name, gensym("style"), 1, &a);
        }
        if (size_of(e->as_given()) != size_of(factory)) {
            if (e->object)
                object_free(e->object);
            e->object = object_default(factory);
            e->value = e->object ? Atoms() : factory;
        }
        return;
    }
    t_atom *enumvals = nullptr;
    long enumcount = 0;
    class_attr_attr_getvalueof(c, attrname, gensym("enumvals"), &enumcount, &enumvals);
    define_entry(store, classname, attrname, class_label, class_attr_sym(c, attrname, "style"), nullptr, enumcount,
                 enumvals, factory);
    sysmem_freeptr(enumvals);
}

t_kernel_err defaults_attr_getvalueof(t_object *x, t_symbol *attrname, long *count, t_atom **atoms, char *allocated)
{
    if (!x || !count || !atoms)
        return KERNEL_ERR_GENERIC;
    t_symbol *classname = object_classname(x);
    DefaultEntry *e = find_entry(store_for(x), classname, attrname);
    if (!e)
        e = find_entry(as_store(defaults_getinstance()), classname, attrname);
    if (!e)
        return KERNEL_ERR_GENERIC;
    if (e->object) { // the object's own atoms, not a copy
        object_method(e->object, gensym("getatoms"), count, atoms);
        if (allocated)
            *allocated = 0;
        return *atoms ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
    }
    *count = static_cast<long>(e->value.size());
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * std::max<size_t>(e->value.size(), 1)));
    if (!*atoms)
        return KERNEL_ERR_OUT_OF_MEM;
    std::copy(e->value.begin(), e->value.end(), *atoms);
    if (allocated)
        *allocated = 1;
    return KERNEL_ERR_NONE;
}

long defaults_comparevalue(t_object *x, t_symbol *attrname)
{
    long dcount = 0, vcount = 0;
    t_atom *dv = nullptr, *vv = nullptr;
    char allocated = 0;
    if (defaults_attr_getvalueof(x, attrname, &dcount, &dv, &allocated) != KERNEL_ERR_NONE)
        return 0;
    long same = 0;
    if (object_attr_getvalueof(x, attrname, &vcount, &vv) == KERNEL_ERR_NONE && vv)
        same = same_atoms(vcount, vv, copy_of(dcount, dv)) ? 1 : 0;
    sysmem_freeptr(vv);
    if (allocated)
        sysmem_freeptr(dv);
    return same;
}

void defaults_setdefaultvalue(t_object *x, t_defaults_change *change)
{
    if (!x || !change)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(x, change->attrname, &count, &atoms) != KERNEL_ERR_NONE)
        return;
    bool on_old_default = same_atoms(count, atoms, copy_of(change->oldcount, change->oldatoms));
    sysmem_freeptr(atoms);
    if (on_old_default)
        object_attr_setvalueof(x, change->attrname, change->newcount, change->newatoms);
}

void defaults_update_transaction_begin(t_object *store)
{
    if (t_defaults *x = as_store(store))
        x->data->transaction_open = true;
}

void defaults_update_transaction_end(t_object *store)
{
    t_defaults *x = as_store(store);
    if (!x)
        return;
    object_notify(x, gensym("defaultupdatetransaction"), nullptr);
    x->data->transaction.clear();
    x->data->transaction_open = false;
}

void defaults_update_transaction_object_apply(t_object *store, t_object *x)
{
    if (t_defaults *s = as_store(store))
        if (x)
            apply_kept(s, x);
}

} // extern "C"
