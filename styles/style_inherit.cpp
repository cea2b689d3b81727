/*
 * Attribute inheritance through styles.  A style-inheritable attribute is
 * set locally on its object (flag 1 in the object's "inheritab" record) or
 * inherited: its value is then looked for in the object's named style and
 * that style's parents, then in the object's parent (a box's patcher, a
 * patcher's override style or the global style), until a holder has it.
 * Here the getter and setter every such attribute uses, the "style" and
 * "parentstyle" attributes, and how a class makes an attribute follow
 * styles.  An attribute without such a record can still keep its flag
 * through its object's "defaultattr" and "setdefaultattr" methods.
 */
#include <climits>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "style_internal.h"
#include "vyl/attribute.h"
#include "vyl/defer.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/systhread.h"

namespace vyl::style {
namespace {

/* The inheritance record of an object: attribute -> flags. */
struct t_inheritab {
    // Kept in its owner's obex under "inheritab". Both tables are made on first use and may be
    // null; the fills table holds dictionaries that belong to this record.
    t_object ob;
    t_hashtab *flags;
    t_hashtab *fills;
};

// Set by inherit_initclass, which has to run before the first record is created.
t_class *s_inheritab_class = nullptr;
/* The accessors a class gave an attribute before it followed styles. */
std::unordered_map<t_object *, std::pair<method, method>> s_saved;
/* A walk that meets no holder of the value ends here. */
constexpr int k_max_walk = 256;

/* Names read on every look-up of a styled attribute: looked up once. */
struct Names {
    t_symbol *get_default = gensym("get_default");
    t_symbol *style_getparent = gensym("style_getparent");
    t_symbol *styleoverride = gensym("styleoverride");
    t_symbol *defaultattr = gensym("defaultattr");
    t_symbol *get_filterset = gensym("get_filterset");
    t_symbol *set_default = gensym("set_default");
    t_symbol *stylemap = gensym("stylemap");
    t_symbol *parentstyle = gensym("parentstyle");
};

const Names &syms()
{
    // The symbols are made on the first call, not while the program is loading.
    static const Names n;
    return n;
}

t_symbol *sym_inheritab()
{
    static t_symbol *const s = gensym("inheritab");
    return s;
}

void *inheritab_new()
{
    return object_alloc(s_inheritab_class);
}

void inheritab_free(t_inheritab *x)
{
    // Either table may be missing when no flag or no fill was ever set on the object.
    if (x->flags)
        object_free(x->flags);
    if (x->fills)
        object_free(x->fills);
}

t_inheritab *record_of(t_object *x, bool create)
{
    t_object *found = nullptr;
    // An existing record is returned whatever create says.
    if (x && object_obex_lookup(x, sym_inheritab(), &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_inheritab *>(found);
    // A new record is made for styles and for objects with a "style" attribute. Others get null,
    // which the callers have to accept even when they asked for creation.
    if (!create || !x || !(is_style(x) || object_attr_get(x, _sym_(style))))
        return nullptr;
    auto *made = static_cast<t_inheritab *>(inheritab_new());
    if (made)
        object_obex_store(x, sym_inheritab(), &made->ob);
    return made;
}

t_symbol *attr_name(t_object *attr)
{
    return reinterpret_cast<t_attr *>(attr)->name;
}

t_symbol *style_name_of(t_object *x)
{
    // For a style this is its parent's name, for another object the style it names. The walk in
    // object_style_getter can therefore climb from object to style to parent style with the same
    // call.
    if (is_style(x))
        return reinterpret_cast<t_style *>(x)->s_parentstyle;
    t_symbol *name = nullptr;
    object_obex_lookupsym(x, _sym_(style), &name);
    return name;
}

bool set_locally(t_object *x, t_symbol *name)
{
    return (inheritab_getflags(x, name) & 1) != 0;
}

bool holds_value(t_object *holder, t_object *x, t_symbol *m)
{
    // The global style counts as a holder of any style attribute without a local flag, which is
    // what normally ends a walk.
    if (holder == &style_getglobal()->s_ob)
        return style_has_attribute(m);
    if (is_style(holder)) {
        auto *s = reinterpret_cast<t_style *>(holder);
        if (!set_locally(holder, m) || !style_has_attribute(m))
            return false;
        long count = 0;
        t_atom *atoms = nullptr;
        // For another style the flag is not enough: its value must also be readable for the class
        // of x. The trial read is thrown away and just its result counts.
        t_kernel_err err = style_getvalueof(s, m, m, object_classname(x), &count, &atoms, x);
        sysmem_freeptr(atoms);
        return err == KERNEL_ERR_NONE;
    }
    return object_attr_get(holder, m) && set_locally(holder, m);
}

/* The holder's own stored value, through the getter its class gave it. */
t_kernel_err own_value(t_object *holder, t_symbol *m, long *count, t_atom **atoms)
{
    t_object *attr = object_attr_get(holder, m);
    if (!attr)
        return -1;
    // The getter saved by keep_custom_accessor is preferred, then the attribute's default one.
    // Calling the installed getter here would enter object_style_getter again.
    auto saved = s_saved.find(attr);
    method get = saved != s_saved.end() && saved->second.first ? saved->second.first
                                                               : object_getmethod(attr, syms().get_default);
    if (!get)
        return -1;
    return vyl::native::call_as<t_kernel_err>(get, holder, attr, count, atoms);
}

t_kernel_err call_parent(t_object *last, t_object *x, t_object **parent)
{
    *parent = nullptr;
    method fn = object_getmethod(last, syms().style_getparent);
    if (!fn)
        return -1;
    // last is the object whose parent is wanted, and x is the object whose attribute is being
    // read.
    return static_cast<t_kernel_err>(vyl::native::call_as<t_atom_long>(fn, last, x, parent));
}

void notify_modified(t_object *x, t_symbol *name)
{
    if (t_object *attr = object_attr_get(x, name))
        object_notify(x, _sym_(attr_modified), attr);
}

bool atoms_equal(long na, const t_atom *a, long nb, const t_atom *b)
{
    // Values of different length differ, and two empty values are equal.
    if (na != nb)
        return false;
    for (long k = 0; k < na; ++k)
        if (!atom_equal(a + k, b + k))
            return false;
    return true;
}

t_kernel_err give_one_symbol(t_symbol *s, long *count, t_atom **atoms)
{
    // A buffer with room for at least one atom is reused. Otherwise one is allocated, which the
    // caller frees.
    if (!*atoms || *count < 1) {
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*atoms)
            return -1;
    }
    *count = 1;
    // A null symbol is given as the empty symbol, so readers of "style" and "parentstyle" get a
    // symbol in either case.
    atom_setsym(*atoms, s ? s : _sym_(nothing));
    return KERNEL_ERR_NONE;
}

t_kernel_err style_attr_getnamedstyle(t_object *x, t_object *, long *count, t_atom **atoms)
{
    return give_one_symbol(style_name_of(x), count, atoms);
}

t_kernel_err style_attr_setnamedstyle(t_object *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || atom_gettype(atoms) != ATOMTYPE_SYM)
        return -1;
    t_symbol *s = atom_getsym(atoms);
    t_symbol *had = style_name_of(x);
    // Clearing a style that is not set changes nothing and sends no notification.
    if (s == _sym_(nothing) && (!had || had == _sym_(nothing)))
        return KERNEL_ERR_NONE;
    note_style_change();
    // The name is stored before the attributes are reset, so whoever is notified below already
    // reads the new style.
    object_obex_storesym(x, _sym_(style), s);
    // Choosing a style that exists drops the local flags of the class's style attributes, so that
    // the style shows through. An unknown name is stored, but the local values stay.
    if (style_lookup(x, s)) {
        long n = 0;
        t_symbol **names = nullptr;
        object_attr_getstylenames(x, &n, &names);
        for (long k = 0; k < n; ++k)
            object_attr_setinherited(x, names[k], 1, 1);
        sysmem_freeptr(names);
    }
    inheritab_setflag(x, _sym_(style), 1, 1, 0);
    notify_modified(x, _sym_(style));
    return KERNEL_ERR_NONE;
}

t_kernel_err style_attr_getparentstyle(t_object *x, t_object *, long *count, t_atom **atoms)
{
    t_symbol *name = style_name_of(x);
    if (!name || name == _sym_(nothing))
        return give_one_symbol(_sym_(nothing), count, atoms);
    t_object *found = style_lookup(x, name);
    // When the object's style is found, the answer is that style's parent. When it is not found,
    // the name itself is given.
    return give_one_symbol(found ? reinterpret_cast<t_style *>(found)->s_parentstyle : name, count, atoms);
}

t_object *object_style_attrlookup(t_object *x, t_symbol *attribute)
{
    // Answers who supplies the attribute: the object itself when it is set locally, else the style
    // it names. Null means neither.
    if (set_locally(x, attribute))
        return object_attr_get(x, attribute) ? x : nullptr;
    return style_lookup(x, style_name_of(x));
}

t_atom_long object_style_getparent(t_object *x, t_object *, t_object **parent)
{
    *parent = box_patcher(x);
    // An object without a patcher ends the walk with an error.
    return *parent ? 0 : -1;
}

/* A patcher falls back on its override style, else the global style. */
t_atom_long jpatcher_style_getparent(t_object *patcher, t_object *, t_object **parent)
{
    t_object *override = nullptr;
    // The override counts only if it is a style; anything else falls back on the global style.
    object_obex_lookup(patcher, syms().styleoverride, &override);
    *parent = override && is_style(override) ? override : &style_getglobal()->s_ob;
    return 0;
}

/* Whether an object that holds no value itself looks for it in its parent
   first: it is no style, and names no style that is found. */
bool inherits_from_parent(t_object *x, t_object **parent)
{
    if (is_style(x))
        return false;
    t_symbol *name = style_name_of(x);
    if (name && name != _sym_(nothing) && style_lookup(x, name))
        return false;
    // A parent that is the object itself is refused, since it leads no further.
    return call_parent(x, x, parent) == KERNEL_ERR_NONE && *parent && *parent != x;
}

/* A style's value kept for the readers that inherit it from that parent:
   plain atoms only, never a fill or another object. */
void remember_plain_value(t_object *parent, t_style *style, t_symbol *m, t_symbol *n, t_symbol *classname)
{
    long stored = 0;
    const t_atom *values = stored_value(style, m, classname, &stored);
    // One object atom among the values is enough to keep nothing, as a remembered pointer could
    // outlast the object it refers to.
    for (long k = 0; values && k < stored; ++k)
        if (atom_gettype(values + k) == ATOMTYPE_OBJ)
            return;
    if (values)
        remember_value(parent, classname, m, n, stored, values);
}

bool delegates_flag(t_object *x, t_symbol *name)
{
    // Such an attribute has a "defaultattr" attribute of its own, which marks that the object
    // keeps the flag itself.
    return object_attr_get(x, name) && object_attr_attr_get(x, name, syms().defaultattr);
}

} // namespace

void announce_style_getters()
{
    // Lets the kernel ask whether an attribute follows styles. Calling this again stores the same
    // function, so each place that installs the getters can do so.
    g_kernel_hooks.attribute_isstyleattr = attribute_isstyleattr;
}

void keep_custom_accessor(t_object *attr)
{
    // The first call for an attribute wins. On a second call the attribute may already have
    // object_style_getter, and saving that would make own_value call it without end.
    if (s_saved.count(attr) || object_method(attr, syms().get_filterset))
        return;
    auto *a = reinterpret_cast<t_attr *>(attr);
    // A default accessor is recorded as null, which makes own_value and the setter ask the
    // attribute for its default instead.
    method get = a->get == object_getmethod(attr, syms().get_default) ? nullptr : a->get;
    method set = a->set == object_getmethod(attr, syms().set_default) ? nullptr : a->set;
    s_saved[attr] = {get, set};
}

void inherit_initclass()
{
    // Repeated calls are harmless: the class is registered once.
    if (s_inheritab_class)
        return;
    t_class *c = class_new("inheritab", as_method(inheritab_new), as_method(inheritab_free), sizeof(t_inheritab),
                           nullptr, 0);
    class_register(_sym_(nobox), c);
    s_inheritab_class = c;
}

} // namespace vyl::style

using namespace vyl::style;

t_atom_long inheritab_getflags(t_object *x, t_symbol *name)
{
    t_inheritab *r = record_of(x, false);
    t_atom_long flags = 0;
    // Without a record the object is asked. Its method says whether the attribute is at its
    // default, so a nonzero answer becomes flag 0 (inherited) and zero becomes 1 (local).
    if (!r && x && name && delegates_flag(x, name))
        return object_method(x, syms().defaultattr, name) ? 0 : 1;
    if (r && r->flags && name)
        hashtab_lookuplong(r->flags, name, &flags);
    return flags;
}

void inheritab_setflag(t_object *x, t_symbol *name, t_atom_long bits, long on, long notify)
{
    // Recorded on each call, before it is known whether a flag really changes.
    note_style_change();
    // A record is created just for setting bits. Without one nothing is flagged, so there is
    // nothing to clear.
    t_inheritab *r = name ? record_of(x, on != 0) : nullptr;
    if (!r && x && name && (bits & 1) && !record_of(x, false) && delegates_flag(x, name)) {
        // The object's method takes the opposite sense: setting the local flag passes 0 for "at
        // default", clearing it passes 1. The notify choice goes along, so nothing is sent from
        // here.
        object_method(x, gensym("setdefaultattr"), name, reinterpret_cast<void *>(on ? 0L : 1L),
                      reinterpret_cast<void *>(notify));
        return;
    }
    if (!r)
        return;
    if (!r->flags) {
        r->flags = hashtab_new(0);
        // The table holds numbers, so it is marked as data and does not treat its values as
        // objects to free.
        hashtab_flags(r->flags, OBJ_FLAG_DATA);
    }
    t_atom_long flags = 0;
    hashtab_lookuplong(r->flags, name, &flags);
    // An entry that falls to 0 is removed. With flags 1, clearing bit 1 gives 0 and the key goes;
    // with flags 3 it leaves 2 stored.
    flags = on ? (flags | bits) : (flags & ~bits);
    if (flags)
        hashtab_storelong(r->flags, name, flags);
    else
        hashtab_chuckkey(r->flags, name);
    if (notify)
        notify_modified(x, name);
}

t_kernel_err inheritab_getfilldictionary(t_object *x, t_symbol *name, t_dictionary **fill)
{
    if (!fill)
        return -1;
    *fill = nullptr;
    t_inheritab *r = record_of(x, false);
    t_object *found = nullptr;
    // Each failure leaves the output null and returns -1. The dictionary given on success stays
    // with the record, so the caller must not free it.
    if (!r || !r->fills || !name || hashtab_lookup(r->fills, name, &found) != KERNEL_ERR_NONE || !found)
        return -1;
    *fill = reinterpret_cast<t_dictionary *>(found);
    return KERNEL_ERR_NONE;
}

void inheritab_setfilldictionary(t_object *x, t_symbol *name, t_dictionary *fill, long copy)
{
    t_inheritab *r = name && fill ? record_of(x, true) : nullptr;
    if (!r)
        return;
    note_style_change();
    if (!r->fills)
        r->fills = hashtab_new(0);
    // With copy set the caller keeps its dictionary. Without it the record takes ownership, and
    // the caller must not free it.
    t_dictionary *kept = copy ? dictionary_clone(fill) : fill;
    t_object *old = nullptr;
    hashtab_lookup(r->fills, name, &old);
    // Setting the dictionary already kept must stop here, or it would be freed below while still
    // in the table.
    if (old == reinterpret_cast<t_object *>(kept))
        return;
    // The old dictionary is taken out, the new one stored, and the old one freed last, so the
    // table never refers to a freed dictionary.
    if (old)
        hashtab_chuckkey(r->fills, name);
    hashtab_store(r->fills, name, reinterpret_cast<t_object *>(kept));
    if (old)
        object_free(old);
}

long object_attr_getinherited(t_object *x, t_symbol *name)
{
    // Anything not flagged as local counts as inherited, including an attribute the object does
    // not have.
    return set_locally(x, name) ? 0 : 1;
}

void object_attr_setinherited(t_object *x, t_symbol *name, long inherited, long notify)
{
    inheritab_setflag(x, name, 1, inherited ? 0 : 1, notify);
}

void object_style_init(t_object *x)
{
    // Creates the record ahead of the first flag or fill, provided the object is a style or has a
    // "style" attribute.
    record_of(x, true);
}

long object_hasstyle(t_object *x)
{
    return record_of(x, false) || (x && object_attr_get(x, _sym_(style)));
}

extern "C" t_kernel_err object_style_getter(t_object *x, t_object *attr, long *count, t_atom **atoms)
{
    t_symbol *n = attr_name(attr);
    t_symbol *m = n;
    // A local value is read under the attribute's own name. The stylemap applies to inherited
    // reads, where the styles may hold the value under another name, so m is the name looked for
    // and n the one being read.
    const bool local = set_locally(x, n);
    if (!local)
        if (t_symbol *mapped = object_attr_attr_getsym(x, n, syms().stylemap); mapped && mapped != _sym_(nothing))
            m = mapped;
    // Whether the object holds the value itself is known from its flags
    // just read, unless it is a style or the name is mapped: most reads
    // find no value of its own, and the walk begins without asking again.
    const bool own = is_style(x) || m != n ? holds_value(x, x, m) : local && object_attr_get(x, n);
    t_object *parent = nullptr;
    t_kernel_err err = KERNEL_ERR_NONE;
    // Only a read that may be kept asks where its answer would come from.
    const bool from_parent = !own && memo_open() && inherits_from_parent(x, &parent);
    // A remembered answer belongs to the parent, the class of x and both names, so objects of one
    // class under one parent share it. It also restores the error code.
    if (from_parent && remembered_value(parent, object_classname(x), m, n, count, atoms, &err))
        return err;
    // holder is the candidate being tested, and last is the latest object reached that was not
    // entered through a style name. For a box naming style A with parent B, holder goes box, A, B
    // while last stays the box; then the box's patcher is asked for.
    t_object *holder = x, *last = x;
    int steps = 0;
    for (; steps < k_max_walk && !(steps == 0 ? own : holds_value(holder, x, m)); ++steps) {
        t_symbol *name = style_name_of(holder);
        if (name && name != _sym_(nothing))
            if (t_object *found = style_lookup(holder, name); found && found != holder) {
                // last is left alone here, so when the chain of styles ends the walk goes on from
                // the object that named the first one.
                holder = found;
                continue;
            }
        t_object *next = nullptr;
        // A parent method that succeeds but gives no parent is turned into an error too.
        if (err = call_parent(last, x, &next); err != KERNEL_ERR_NONE || !next)
            return err ? err : -1;
        // An object that is its own parent ends the walk instead of using up the remaining steps.
        if (next == last && holder == last)
            return -1;
        holder = last = next;
    }
    // Styles that name each other in a circle, with no value among them, end here after 256 steps.
    if (steps == k_max_walk)
        return -1;
    if (is_style(holder)) {
        auto *style = reinterpret_cast<t_style *>(holder);
        // Just the answers reached through the parent are kept. One that came from the object's
        // own style would be wrong for its neighbours.
        if (from_parent)
            remember_plain_value(parent, style, m, n, object_classname(x));
        return style_getvalueof(style, m, n, object_classname(x), count, atoms, x);
    }
    // A fill lives in the holder's record, not in the attribute's storage, so it is read from
    // there before the class's own getter is considered.
    if (object_attr_getfill(holder, m))
        return object_style_fill_getvalueof(holder, m, count, atoms);
    return own_value(holder, m, count, atoms);
}

/* The setter's work, on the main thread. */
void object_style_setter_defer(t_object *x, t_object *attr, long count, t_atom *atoms);

namespace vyl::style {
namespace {

void setter_on_main_thread(t_object *x, t_symbol *name, short count, t_atom *atoms)
{
    // The queued call carries the attribute's name, and the attribute is looked up again when it
    // runs. If it is gone by then, the value is dropped.
    if (t_object *attr = object_attr_get(x, name))
        object_style_setter_defer(x, attr, count, atoms);
}

} // namespace
} // namespace vyl::style

/* Styles are read and written on the main thread only: a value set from
   another thread is queued for it (with a copy of the atoms, which the
   queue keeps), and dropped if the object goes first. */
extern "C" t_kernel_err object_style_setter(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    if (!x || !attr)
        return KERNEL_ERR_NONE;
    // The queue counts atoms in a short, so a list longer than SHRT_MAX cannot be queued without
    // losing its count and is handled on the calling thread.
    if (systhread_ismainthread() || count > SHRT_MAX) {
        object_style_setter_defer(x, attr, count, atoms);
        return KERNEL_ERR_NONE;
    }
    defer(x, as_method(vyl::style::setter_on_main_thread), attr_name(attr), static_cast<short>(count), atoms);
    return KERNEL_ERR_NONE;
}

void object_style_setter_defer(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    t_symbol *n = attr_name(attr);
    note_style_change();
    // Fills have their own setter, which also sets the local flag, so the comparison below is not
    // needed for them.
    if (object_attr_getfill(x, n)) {
        object_style_fill_setvalueof(x, n, count, atoms);
        return;
    }
    bool changed = false;
    // An inherited attribute becomes local when the new value differs from the one it shows. If it
    // inherits 1 0 0 1 and is set to 1 0 0 1, it goes on following the style. The old value has to
    // be read before the setter runs.
    if (!set_locally(x, n)) {
        long had = 0;
        t_atom *now = nullptr;
        object_attr_getvalueof(x, n, &had, &now);
        changed = !atoms_equal(had, now, count, atoms);
        sysmem_freeptr(now);
    }
    // The setter the class had before the attribute followed styles does the storing. Using the
    // installed one would come back here.
    auto saved = s_saved.find(attr);
    method set = saved != s_saved.end() && saved->second.second ? saved->second.second
                                                                : object_getmethod(attr, syms().set_default);
    // A value the class refuses leaves the attribute as it was.
    t_kernel_err err = set ? vyl::native::call_as<t_kernel_err>(set, x, attr, count, atoms) : -1;
    if (changed && err == KERNEL_ERR_NONE)
        inheritab_setflag(x, n, 1, 1, 0);
}

long attribute_isstyleattr(t_object *attr)
{
    // Recognised by the getter installed at present, so the class_attr_setstyle and
    // class_attr_setfill paths need no separate mark.
    return attr && (reinterpret_cast<t_attr *>(attr)->get == as_method(object_style_getter) ||
                    reinterpret_cast<t_attr *>(attr)->get == as_method(object_attr_getfilldictionary));
}

long object_attr_isstyleattr(t_object *x, t_symbol *name)
{
    // These two choose the style and are not themselves taken from one.
    if (!x || !name || name == _sym_(style) || name == syms().parentstyle)
        return 0;
    return attribute_isstyleattr(object_attr_get(x, name));
}

t_kernel_err object_attr_getstylenames(t_object *x, long *count, t_symbol ***names)
{
    if (!count || !names)
        return -1;
    *count = 0;
    *names = nullptr;
    // The names are kept per class in a table under "stylenames". A class without one gives
    // success with count 0 and a null array.
    auto *table =
        x ? reinterpret_cast<t_hashtab *>(class_extra_lookup(object_class(x), gensym("stylenames"))) : nullptr;
    t_atom_long n = 0;
    if (!table || hashtab_getkeys(table, &n, names) != KERNEL_ERR_NONE || n < 1)
        return KERNEL_ERR_NONE;
    *count = static_cast<long>(n);
    // Sorting makes the order independent of the hash table. The array belongs to the caller, who
    // frees it.
    symbolarray_sort(*count, *names);
    return KERNEL_ERR_NONE;
}

void class_addstyleattr(t_class *c)
{
    // A class that already has "style" is complete, so class_attr_setstyle can call this for each
    // attribute.
    if (!c || class_attr_get(c, _sym_(style)))
        return;
    class_addattr(c, attribute_new("style", _sym_(symbol), 0, as_method(style_attr_getnamedstyle),
                                   as_method(style_attr_setnamedstyle)));
    class_attr_addattr_parse(c, "style", "label", _sym_(symbol), 0, "Style");
    class_attr_addattr_parse(c, "style", "category", _sym_(symbol), 0, "Appearance");
    class_attr_addattr_parse(c, "style", "paint", _sym_(long), 0, "1");
    class_attr_addattr_parse(c, "style", "save", _sym_(long), 0, "1");
    class_attr_addattr_parse(c, "style", "style", _sym_(symbol), 0, "style");
    class_attr_addattr_parse(c, "style", "default", _sym_(symbol), 0, "\"\"");
    // No setter is given: the value is worked out from the object's style on each read.
    class_addattr(c, attribute_new("parentstyle", _sym_(symbol), 0x302, as_method(style_attr_getparentstyle),
                                   nullptr));
    class_attr_addattr_parse(c, "parentstyle", "label", _sym_(symbol), 0, "\"Parent Style\"");
    class_attr_addattr_parse(c, "parentstyle", "category", _sym_(symbol), 0, "Appearance");
    add_style_diagnostics(c);
    // A patcher looks an attribute up by the same rule as a box; only its
    // parent differs.
    bool patcher = c->c_sym == gensym("jpatcher");
    class_addmethod(c, as_method(object_style_attrlookup), "style_attrlookup", ATOMTYPE_CANT, 0);
    // This is the method call_parent looks for. A patcher goes to its override or the global
    // style, a box to its patcher.
    class_addmethod(c, patcher ? as_method(jpatcher_style_getparent) : as_method(object_style_getparent),
                    "style_getparent", ATOMTYPE_CANT, 0);
}

void class_attr_setstyle(t_class *c, const char *name)
{
    t_object *attr = c && name ? class_attr_get(c, gensym(name)) : nullptr;
    if (!attr)
        return;
    announce_style_getters();
    // Must come before the two calls below, which overwrite the accessors it records.
    keep_custom_accessor(attr);
    object_method(attr, _sym_(setmethod), _sym_(get), as_method(object_style_getter));
    object_method(attr, _sym_(setmethod), _sym_(set), as_method(object_style_setter));
    class_attr_addattr_parse(c, name, "paint", _sym_(long), 0, "1");
    // A "save" setting already present is respected. A fill whose saving class_attr_setfill turned
    // off therefore stays off, and in the other order class_attr_setfill turns it off itself.
    if (!class_attr_attr_get(c, gensym(name), _sym_(save)))
        class_attr_addattr_parse(c, name, "save", _sym_(long), 0, "1");
    class_addstyleattr(c);
}

void style_class_setaccessors(t_class *c)
{
    t_hashtab *attributes = c ? static_cast<t_hashtab *>(c->c_attributes) : nullptr;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (!attributes || hashtab_getkeys(attributes, &count, &names) != KERNEL_ERR_NONE)
        return;
    announce_style_getters();
    for (long k = 0; k < count; ++k) {
        // These two keep their own accessors, because the style walk depends on the names they
        // manage.
        if (names[k] == _sym_(style) || names[k] == syms().parentstyle)
            continue;
        if (t_object *attr = class_attr_get(c, names[k])) {
            // Earlier accessors are not recorded here, unlike in class_attr_setstyle. An attribute
            // with none saved uses its default getter and setter.
            object_method(attr, _sym_(setmethod), _sym_(get), as_method(object_style_getter));
            object_method(attr, _sym_(setmethod), _sym_(set), as_method(object_style_setter));
        }
    }
    // Frees the array of names, not the symbols in it.
    sysmem_freeptr(names);
}

void object_attr_style_process(t_object *x, t_dictionary *d)
{
    // Nothing happens unless the object has a "style" attribute and the dictionary an entry for
    // it.
    if (!x || !d || !object_attr_get(x, _sym_(style)) || !dictionary_hasentry(d, _sym_(style)))
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    // Setting a style that is found makes the style attributes inherited again, so local values
    // have to be applied after this call or they would lose their flags.
    if (dictionary_getatoms(d, _sym_(style), &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        object_attr_setvalueof(x, _sym_(style), count, atoms);
}
