/*
 * Attributes by name: finding an object's attribute (its own, its class's,
 * or what the object's "attr_get" method answers), the object that stores
 * its value, reading and writing values through the attribute's getter and
 * setter, the permissions the user has, the list of names, and marking an
 * attribute as touched.  The three per-class caches of the object methods
 * "attr_get", "attr_gettarget" and "attr_getnames" keep a failed method
 * search from repeating.
 */
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "dispatch_internal.h"
#include "native_call.h"
#include "vyl/atom.h"
#include "vyl/common_symbols.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

using namespace vyl;

namespace {

/* Flag bit of an attribute set when its value was written or touched. */
constexpr t_atom_long ATTR_FLAG_TOUCHED = 0x20000000;

/* At most this many names are touched from one text. */
constexpr long TOUCH_PARSE_MAX = 256;

/* A cache value meaning "the objects of this class have no such method". */
void *const NO_METHOD = reinterpret_cast<void *>(intptr_t(-1));

/* The class's cached method for one of the attribute selectors. */
method cached_method(t_class *c, void **cache, t_symbol *selector)
{
    void *known = __atomic_load_n(cache, __ATOMIC_ACQUIRE);
    if (!known) {
        t_messlist *entry = class_fastmess(c, selector);
        known = entry && entry->m_fun ? reinterpret_cast<void *>(entry->m_fun) : NO_METHOD;
        __atomic_store_n(cache, known, __ATOMIC_RELEASE);
    }
    return known == NO_METHOD ? nullptr : reinterpret_cast<method>(known);
}

t_object *instance_attribute(t_object *x, t_symbol *name)
{
    t_hashtab *attrs = dispatch::instance_attributes(x, false);
    t_object *attr = nullptr;
    if (attrs)
        hashtab_lookup(attrs, name, &attr);
    return attr;
}

/* Reading or writing a value: the attribute, the object that holds it, the
   object that stores the value, and the getter or setter. */
struct Access {
    t_object *attr;
    t_object *holder;
    t_object *target;
    method fn;
};

/* Boxes of the class "newobj" wrap an object whose attributes they show;
   reaching through them waits for the box layer, so the holder is always
   the object itself here. */
bool access(t_object *x, t_symbol *name, t_symbol *which, Access &a)
{
    if (!x)
        return false;
    a.holder = x;
    a.attr = object_attr_get(x, name);
    a.fn = a.attr ? dispatch::attribute_accessor(a.attr, which) : nullptr;
    if (!a.fn)
        return false;
    a.target = object_attr_gettarget(a.holder, name);
    return true;
}

void mark_touched(t_object *attr)
{
    auto flags = reinterpret_cast<t_atom_long>(object_method(attr, _sym_(getflags)));
    object_method(attr, _sym_(setflags), reinterpret_cast<void *>(flags | ATTR_FLAG_TOUCHED));
}

long attribute_answer(t_object *x, t_symbol *name, t_symbol *question)
{
    t_object *attr = object_attr_get(x, name);
    return attr ? reinterpret_cast<long>(object_method(attr, question)) : 0;
}

t_symbol **symbol_array(size_t count)
{
    return reinterpret_cast<t_symbol **>(sysmem_newptr(count * sizeof(t_symbol *)));
}

/* The class's names in table order, then the object's own that the class
   does not have. */
t_kernel_err merge_names(t_class *c, t_hashtab *own, long *count, t_symbol ***names)
{
    t_atom_long class_count = 0, own_count = 0;
    t_symbol **class_names = nullptr, **own_names = nullptr;
    if (c->c_attributes)
        hashtab_getkeys(static_cast<t_hashtab *>(c->c_attributes), &class_count, &class_names);
    hashtab_getkeys(own, &own_count, &own_names);
    std::unordered_set<t_symbol *> seen(class_names, class_names + class_count);
    std::vector<t_symbol *> all(class_names, class_names + class_count);
    for (t_atom_long i = 0; i < own_count; ++i)
        if (seen.insert(own_names[i]).second)
            all.push_back(own_names[i]);
    sysmem_freeptr(class_names);
    sysmem_freeptr(own_names);
    *count = static_cast<long>(all.size());
    *names = nullptr;
    if (all.empty())
        return KERNEL_ERR_NONE;
    *names = symbol_array(all.size());
    if (!*names) {
        *count = 0;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    std::memcpy(*names, all.data(), all.size() * sizeof(t_symbol *));
    return KERNEL_ERR_NONE;
}

} // namespace

t_object *object_attr_get(t_object *x, t_symbol *name)
{
    t_class *c = object_class(x);
    if (!c)
        return nullptr;
    if (t_object *own = instance_attribute(x, name))
        return own;
    if (t_object *shared = class_attr_get(c, name))
        return shared;
    if (method fn = cached_method(c, &c->c_attr_get, _sym_(attr_get)))
        return static_cast<t_object *>(native::call_as<void *>(fn, static_cast<void *>(x), name));
    return nullptr;
}

t_object *object_attr_gettarget(t_object *x, t_symbol *name)
{
    t_class *c = object_class(x);
    if (!c)
        return x;
    if (method fn = cached_method(c, &c->c_attr_gettarget, _sym_(attr_gettarget)))
        return static_cast<t_object *>(native::call_as<void *>(fn, static_cast<void *>(x), name));
    return x;
}

t_kernel_err object_attr_getnames(t_object *x, long *count, t_symbol ***names)
{
    t_class *c = object_class(x);
    if (!c || !count || !names)
        return KERNEL_ERR_INVALID_PTR;
    if (dispatch::class_flags(c) & CLASS_FLAG_NOATTRIBUTES)
        return KERNEL_ERR_NONE;
    if (method fn = cached_method(c, &c->c_attr_getnames, _sym_(attr_getnames))) {
        native::call_as<void *>(fn, static_cast<void *>(x), count, names);
        return KERNEL_ERR_NONE;
    }
    if (t_hashtab *own = dispatch::instance_attributes(x, false))
        return merge_names(c, own, count, names);
    *count = 0;
    *names = nullptr;
    if (!c->c_attributes)
        return KERNEL_ERR_NONE;
    t_atom_long n = 0;
    hashtab_getkeys(static_cast<t_hashtab *>(c->c_attributes), &n, names);
    *count = static_cast<long>(n);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attr_getvalueof(t_object *x, t_symbol *name, long *count, t_atom **atoms)
{
    Access a;
    if (!access(x, name, _sym_(get), a))
        return KERNEL_ERR_GENERIC;
    return native::call_as<t_kernel_err>(a.fn, static_cast<void *>(a.target), static_cast<void *>(a.attr), count,
                                         atoms);
}

t_kernel_err object_attr_setvalueof(t_object *x, t_symbol *name, long count, t_atom *atoms)
{
    Access a;
    if (!access(x, name, _sym_(set), a))
        return KERNEL_ERR_GENERIC;
    t_kernel_err result = native::call_as<t_kernel_err>(a.fn, static_cast<void *>(a.target),
                                                        static_cast<void *>(a.attr), count, atoms);
    mark_touched(a.attr);
    object_notify(a.holder, _sym_(attr_modified), a.attr);
    if (a.target != a.holder)
        object_notify(a.target, _sym_(attr_modified), a.attr);
    return result;
}

long object_attr_usercanget(t_object *x, t_symbol *name)
{
    return attribute_answer(x, name, _sym_(usercanget));
}

long object_attr_usercanset(t_object *x, t_symbol *name)
{
    return attribute_answer(x, name, _sym_(usercanset));
}

void object_attr_getdump(t_object *x, t_symbol *s, long, t_atom *)
{
    t_messlist *dumpout = object_mess(x, _sym_(dumpout));
    if (!dumpout || dumpout == &g_mess_nonmethod || !s || std::strlen(s->s_name) < 3)
        return;
    t_symbol *name = gensym(s->s_name + 3);
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(x, name, &count, &atoms) == KERNEL_ERR_NONE)
        object_method(x, _sym_(dumpout), name, reinterpret_cast<void *>(count), atoms);
    if (atoms)
        sysmem_freeptr(atoms);
}

t_kernel_err object_attr_touch(t_object *x, t_symbol *name)
{
    t_object *attr = object_attr_get(x, name);
    if (!attr)
        return KERNEL_ERR_GENERIC;
    mark_touched(attr);
    return object_notify(x, _sym_(attr_modified), attr);
}

t_kernel_err object_attr_touch_parse(t_object *x, char *names)
{
    if (!x || !names)
        return KERNEL_ERR_INVALID_PTR;
    std::vector<t_atom> atoms(TOUCH_PARSE_MAX);
    short count = 0;
    if (text_toatoms_sized(names, &count, atoms.data(), TOUCH_PARSE_MAX) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    t_kernel_err result = KERNEL_ERR_NONE;
    for (short i = 0; i < count; ++i) {
        t_symbol *name = atoms[i].a_type == ATOMTYPE_SYM ? atoms[i].a_w.w_sym : nullptr;
        if (name && object_attr_get(x, name))
            object_attr_touch(x, name);
        else
            result = KERNEL_ERR_GENERIC;
    }
    return result;
}
