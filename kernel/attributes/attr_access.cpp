/*
 * Attributes by name: finding an object's attribute (its own, its class's,
 * or what the object's "attr_get" method answers), the object that stores
 * its value, reading and writing values through the attribute's getter and
 * setter, the permissions the user has, the list of names, and marking an
 * attribute as touched.  The three per-class caches of the object methods
 * "attr_get", "attr_gettarget" and "attr_getnames" keep a failed method
 * search from repeating.
 *
 * One-value access to an attribute by name as a long, double, symbol, char
 * or object.  Readers hand object_attr_getvalueof a one-atom array of the
 * caller's, so at most the first value is copied and nothing is allocated.
 *
 * Array access to an attribute by name.  Readers let object_attr_getvalueof
 * allocate, copy what fits into the caller's array and answer the full
 * value count, so a caller can tell that its array was too short.  Writers
 * convert into a local buffer and set the value with one call; arrays
 * longer than the buffer are cut to its length.
 *
 * Attributes reached as messages: a selector names an attribute's setter,
 * "get" followed by the name its getter.  The class's attributes are asked
 * first, then the object's own; the function itself is what the attribute
 * answers to "getmethod", so a filtering wrapper is handed out where the
 * attribute has filters.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "attr_class_list.h"
#include "attr_names.h"
#include "attribute_internal.h"
#include "dispatch_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_generation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/class.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/attribute.h"

using namespace vyl;

namespace {

/* Flag bit of an attribute set when its value was written or touched. */
constexpr t_atom_long kAttrFlagTouched = 0x20000000;

/* At most this many names are touched from one text. */
constexpr long kTouchParseMax = 256;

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

// An object's own attribute hides its class's of the same name.
bool shadowed_by_own(t_object *x, t_symbol *name)
{
    return instance_attribute(x, name) != nullptr;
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
bool access_found(t_object *x, t_symbol *name, t_object *attr, t_symbol *which, Access &a)
{
    if (!x)
        return false;
    a.holder = x;
    a.attr = attr;
    a.fn = a.attr ? dispatch::attribute_accessor(a.attr, which) : nullptr;
    if (!a.fn)
        return false;
    a.target = object_attr_gettarget(a.holder, name);
    return true;
}

bool access(t_object *x, t_symbol *name, t_symbol *which, Access &a)
{
    return x && access_found(x, name, object_attr_get(x, name), which, a);
}

/* A class's attribute is written for every instance: after the first
   write the mark is there and setting the same flags again is skipped. */
void mark_touched(t_object *attr)
{
    t_atom_long flags = attr_flags_read(attr);
    if (!(flags & kAttrFlagTouched))
        attr_flags_write(attr, flags | kAttrFlagTouched);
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

long object_attr_clearflags(t_object *x, t_atom_long bits)
{
    t_class *c = object_class(x);
    if (!c || (dispatch::class_flags(c) & CLASS_FLAG_NOATTRIBUTES))
        return 0;
    if (cached_method(c, &c->c_attr_getnames, _sym_(attr_getnames)))
        return -1;
    t_hashtab *own = dispatch::instance_attributes(x, false);
    if (own)
        hashtab_detail::for_each_entry(own, [bits](t_hashtab_entry *entry) { attr_flags_clear(entry->value, bits); });
    auto *shared = static_cast<t_hashtab *>(c->c_attributes);
    if (shared && !attribute::clear_class_flags(c, shared, bits, own ? shadowed_by_own : nullptr, x))
        hashtab_detail::for_each_entry(shared, [&](t_hashtab_entry *entry) {
            if (!own || !instance_attribute(x, entry->key))
                attr_flags_clear(entry->value, bits);
        });
    return 0;
}

uint64_t attr_tables_generation()
{
    return hashtab_detail::watched_generation();
}

namespace {

bool counted(void *table)
{
    return !table || hashtab_detail::is_watched(static_cast<t_hashtab *>(table));
}

} // namespace

bool attr_attrs_follow_count(t_class *c, t_symbol *attrname)
{
    if (!c || !counted(c->c_attributes))
        return false;
    t_object *attr = class_attr_get(c, attrname);
    return !attr || attr_own_attrs_follow_count(attr);
}

bool attr_own_attrs_follow_count(t_object *attr)
{
    t_class *kind = object_class(attr);
    // An attribute of another kind may be given an unwatched table of its own.
    if (!kind || !counted(kind->c_attributes) || !attribute::keeps_flags_in_record(attr))
        return false;
    if (cached_method(kind, &kind->c_attr_get, _sym_(attr_get)))
        return false;
    return counted(dispatch::instance_attributes(attr, false));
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
    return object_attr_setvalueof_found(x, name, x ? object_attr_get(x, name) : nullptr, count, atoms);
}

t_kernel_err object_attr_setvalueof_found(t_object *x, t_symbol *name, t_object *attr, long count, t_atom *atoms)
{
    Access a;
    if (!access_found(x, name, attr, _sym_(set), a))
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
    std::vector<t_atom> atoms(kTouchParseMax);
    short count = 0;
    if (text_toatoms_sized(names, &count, atoms.data(), kTouchParseMax) != KERNEL_ERR_NONE)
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

namespace {

/* The first value of the attribute; false when there is none. */
bool first_value(void *x, t_symbol *name, t_atom &value)
{
    if (!x || !name)
        return false;
    long count = 1;
    t_atom *out = &value;
    if (object_attr_getvalueof(static_cast<t_object *>(x), name, &count, &out) != KERNEL_ERR_NONE)
        return false;
    return count > 0;
}

t_kernel_err set_one(void *x, t_symbol *name, t_atom value)
{
    if (!x || !name)
        return KERNEL_ERR_GENERIC;
    return object_attr_setvalueof(static_cast<t_object *>(x), name, 1, &value);
}

} // namespace

t_atom_long object_attr_getlong(void *x, t_symbol *name)
{
    t_atom a;
    return first_value(x, name, a) ? atom_getlong(&a) : 0;
}

t_atom_float object_attr_getfloat(void *x, t_symbol *name)
{
    t_atom a;
    return first_value(x, name, a) ? atom_getfloat(&a) : 0.0;
}

t_symbol *object_attr_getsym(void *x, t_symbol *name)
{
    t_atom a;
    return first_value(x, name, a) ? atom_getsym(&a) : nullptr;
}

char object_attr_getchar(void *x, t_symbol *name)
{
    t_atom a;
    return first_value(x, name, a) ? static_cast<char>(static_cast<uint8_t>(atom_getlong(&a))) : 0;
}

t_object *object_attr_getobj(void *x, t_symbol *name)
{
    t_atom a;
    return first_value(x, name, a) ? static_cast<t_object *>(atom_getobj(&a)) : nullptr;
}

t_kernel_err object_attr_setlong(void *x, t_symbol *name, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    return set_one(x, name, a);
}

t_kernel_err object_attr_setfloat(void *x, t_symbol *name, t_atom_float value)
{
    t_atom a;
    atom_setfloat(&a, value);
    return set_one(x, name, a);
}

t_kernel_err object_attr_setsym(void *x, t_symbol *name, t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value);
    return set_one(x, name, a);
}

t_kernel_err object_attr_setchar(void *x, t_symbol *name, char value)
{
    t_atom a;
    atom_setlong(&a, static_cast<signed char>(value));
    return set_one(x, name, a);
}

t_kernel_err object_attr_setobj(void *x, t_symbol *name, t_object *value)
{
    t_atom a;
    atom_setobj(&a, value);
    return set_one(x, name, a);
}

namespace {

/* Copies up to `max` values through `convert`; answers the value count. */
template <typename T, typename Convert>
long read_array(void *x, t_symbol *name, long max, T *values, Convert convert)
{
    if (!x || !name)
        return 0;
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(static_cast<t_object *>(x), name, &count, &atoms) != KERNEL_ERR_NONE)
        count = 0;
    long copied = values ? std::min(std::max(max, 0L), count) : 0;
    for (long i = 0; i < copied; ++i)
        values[i] = convert(atoms[i]);
    if (atoms)
        sysmem_freeptr(atoms);
    return count;
}

template <typename T, typename Convert>
t_kernel_err write_array(void *x, t_symbol *name, long count, const T *values, Convert convert)
{
    if (!x || !name || !values)
        return KERNEL_ERR_GENERIC;
    t_atom buffer[ATTR_ARRAY_MAX];
    long n = std::min(std::max(count, 0L), static_cast<long>(ATTR_ARRAY_MAX));
    for (long i = 0; i < n; ++i)
        convert(&buffer[i], values[i]);
    return object_attr_setvalueof(static_cast<t_object *>(x), name, n, buffer);
}

unsigned char low_byte(const t_atom &a)
{
    return static_cast<unsigned char>(atom_getlong(&a));
}

} // namespace

long object_attr_getlong_array(void *x, t_symbol *name, long max, t_atom_long *values)
{
    return read_array(x, name, max, values, [](const t_atom &a) { return atom_getlong(&a); });
}

long object_attr_getchar_array(void *x, t_symbol *name, long max, unsigned char *values)
{
    return read_array(x, name, max, values, low_byte);
}

long object_attr_getfloat_array(void *x, t_symbol *name, long max, float *values)
{
    return read_array(x, name, max, values, [](const t_atom &a) { return static_cast<float>(atom_getfloat(&a)); });
}

long object_attr_getdouble_array(void *x, t_symbol *name, long max, double *values)
{
    return read_array(x, name, max, values, [](const t_atom &a) { return atom_getfloat(&a); });
}

long object_attr_getsym_array(void *x, t_symbol *name, long max, t_symbol **values)
{
    return read_array(x, name, max, values, [](const t_atom &a) { return atom_getsym(&a); });
}

t_kernel_err object_attr_setlong_array(void *x, t_symbol *name, long count, t_atom_long *values)
{
    return write_array(x, name, count, values, atom_setlong);
}

t_kernel_err object_attr_setchar_array(void *x, t_symbol *name, long count, unsigned char *values)
{
    return write_array(x, name, count, values, [](t_atom *a, unsigned char v) { atom_setlong(a, v); });
}

t_kernel_err object_attr_setfloat_array(void *x, t_symbol *name, long count, float *values)
{
    return write_array(x, name, count, values, [](t_atom *a, float v) { atom_setfloat(a, v); });
}

t_kernel_err object_attr_setdouble_array(void *x, t_symbol *name, long count, double *values)
{
    return write_array(x, name, count, values, atom_setfloat);
}

t_kernel_err object_attr_setsym_array(void *x, t_symbol *name, long count, t_symbol **values)
{
    return write_array(x, name, count, values, atom_setsym);
}

using namespace vyl;

namespace {

const char GETTER_PREFIX[] = "get";

/* What a selector asks for: the attribute's name and whether the getter. */
struct Request {
    t_symbol *name;
    bool getter;
};

Request request_of(t_symbol *s)
{
    if (dispatch::starts_with(s, GETTER_PREFIX))
        return {gensym(s->s_name + std::strlen(GETTER_PREFIX)), true};
    return {s, false};
}

method answer(t_object *attr, const Request &r, void **attr_out, long *get_out)
{
    if (!attr)
        return nullptr;
    method fn = dispatch::attribute_accessor(attr, r.getter ? _sym_(get) : _sym_(set));
    if (fn) {
        if (attr_out)
            *attr_out = attr;
        if (get_out)
            *get_out = r.getter;
    }
    return fn;
}

void clear_outs(void **attr, long *get)
{
    if (attr)
        *attr = nullptr;
    if (get)
        *get = 0;
}

} // namespace

namespace vyl {
namespace dispatch {

method attribute_accessor(t_object *attr, t_symbol *which)
{
    return reinterpret_cast<method>(object_method(attr, _sym_(getmethod), which));
}

} // namespace dispatch
} // namespace vyl

method class_attr_method(t_class *c, t_symbol *s, void **attr, long *get)
{
    clear_outs(attr, get);
    if (!c || !s || !c->c_attributes)
        return nullptr;
    Request r = request_of(s);
    return answer(class_attr_get(c, r.name), r, attr, get);
}

method object_attr_method(t_object *x, t_symbol *s, void **attr, long *get)
{
    clear_outs(attr, get);
    /* Most selectors that reach here name no attribute anywhere.  The
       name inside a getter is made only once the class allows attributes. */
    if (!s || (!dispatch::starts_with(s, GETTER_PREFIX) && !attribute_names::maybe(s)))
        return nullptr;
    t_class *c = object_class(x);
    if (!c || (dispatch::class_flags(c) & CLASS_FLAG_NOATTRIBUTES))
        return nullptr;
    Request r = request_of(s);
    if (!attribute_names::maybe(r.name))
        return nullptr;
    if (c->c_attributes)
        if (method fn = answer(class_attr_get(c, r.name), r, attr, get))
            return fn;
    t_hashtab *attrs = dispatch::instance_attributes(x, false);
    if (!attrs)
        return nullptr;
    t_object *found = nullptr;
    hashtab_lookup(attrs, r.name, &found);
    return answer(found, r, attr, get);
}
