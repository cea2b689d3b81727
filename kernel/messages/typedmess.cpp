/*
 * Typed messages: a selector and atoms that come from outside the code that
 * declared the method (message text, patch cords, scripts).  The lookup
 * finds the entry (class methods, per-object methods, typed wrappers for
 * methods that cannot take atoms, attributes by name, the "obj:" naming of
 * registered objects, and last "anything"), posting why when nothing fits;
 * an answer that only the class decides is remembered for the thread
 * (answer_cache.h).  The call converts the atoms against the declared
 * types and calls the function natively.
 */
#include "answer_cache.h"
#include "attr_names.h"
#include "dispatch_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/class.h"

using namespace vyl;

void *g_vyl_newest = nullptr;

namespace {

const char OBJ_PREFIX[] = "obj:";
const char GETTER_PREFIX[] = "get";

void post_not_understood(t_object *x, t_symbol *s)
{
    object_error(x, "doesn't understand \"%s\"", dispatch::name_of(s));
}

t_messlist *anything_entry(t_object *x)
{
    return class_fastmess(object_class(x), ps_anything);
}

/* The same for an object whose class the lookup already has. */
t_messlist *anything_entry_of(t_class *c)
{
    return dispatch::class_entry(c, ps_anything);
}

/* The entry of a method declared on the object or its class; a method that
   cannot take atoms is replaced by its typed wrapper.  When the index knew
   the class lacks the selector, *fallback is the class's "anything" entry. */
t_messlist *declared_entry(t_object *x, t_class *c, t_symbol *s, t_messlist **fallback)
{
    if (dispatch::has_object_methods(c)) {
        auto *mo = static_cast<t_method_object *>(object_getmethod_object(x, s));
        if (!mo)
            return nullptr;
        if (dispatch::first_type(&mo->mo_entry) == ATOMTYPE_CANT)
            return object_typedwrapper_get(x, s);
        return &mo->mo_entry;
    }
    t_messlist *entry = dispatch::class_entry_of(x, c, s, fallback);
    if (entry && dispatch::first_type(entry) == ATOMTYPE_CANT)
        if (t_messlist *wrapper = class_typedwrapper_get(c, s))
            return wrapper;
    return entry;
}

/* The kernel's attribute entries when the selector names an attribute the
   user may read or write; *named tells whether it named one at all. */
t_messlist *attribute_entry(t_object *x, t_class *c, t_symbol *s, bool *named)
{
    *named = false;
    if (dispatch::class_flags(c) & CLASS_FLAG_NOATTRIBUTES)
        return nullptr;
    /* The usual case, a selector that never named an attribute, without a
       call; getters are left to the search, which takes their name apart. */
    if (!attribute_names::maybe(s) && !dispatch::starts_with(s, GETTER_PREFIX))
        return nullptr;
    void *attr = nullptr;
    long get = 0;
    if (!object_attr_method(x, s, &attr, &get))
        return nullptr;
    *named = true;
    t_symbol *permission = get ? _sym_(usercanget) : _sym_(usercanset);
    if (!object_method(attr, permission))
        return nullptr;
    return get ? &g_mess_attr_getdump : &g_mess_attr_setvalueof;
}

t_messlist *lookup(t_object *x, t_symbol *s, bool nofallback, bool follow_names);

/* "obj:namespace:name" stands for the method named after the class of the
   object registered under that name.  One level only: a class name that
   is itself such a name is not followed again. */
t_messlist *registered_name_entry(t_object *x, t_symbol *s)
{
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (reg_object_singlesym_split(s, &name_space, &name) != KERNEL_ERR_NONE)
        return nullptr;
    void *registered = object_findregistered(name_space, name);
    if (!registered)
        return nullptr;
    t_symbol *classname = object_classname(registered);
    if (!classname || classname == ps_)
        return nullptr;
    t_messlist *entry = lookup(x, classname, false, false);
    return entry && entry != anything_entry(x) ? entry : nullptr;
}

t_messlist *lookup(t_object *x, t_symbol *s, bool nofallback, bool follow_names, bool *of_class)
{
    if (!x || x->o_magic != OB_MAGIC) {
        bug("typedmess: %s: corrupt object", dispatch::name_of(s));
        return nullptr;
    }
    if (!s) {
        dispatch::warn_null_selector();
        return nullptr;
    }
    t_class *c = dispatch::kernel_class(x);
    /* Whether the answer can only be the class's own: no per-object
       methods, and a kernel class rather than a legacy one. */
    const bool class_decides = c && !dispatch::has_object_methods(c);
    if (!c)
        c = legacy_class_of(x);
    if (!c) {
        post_not_understood(x, s);
        return nullptr;
    }
    t_messlist *fallback = nullptr;
    if (t_messlist *entry = declared_entry(x, c, s, &fallback)) {
        /* A selector that names a registered object is rewritten at each
           call, so its answer is never remembered (answer_cache.h). */
        *of_class = class_decides && dispatch::first_type(entry) != ATOMTYPE_CANT && entry->m_sym == s &&
                    !dispatch::starts_with(s, OBJ_PREFIX);
        return entry;
    }
    bool named = false;
    if (t_messlist *entry = attribute_entry(x, c, s, &named))
        return entry;
    if (named)
        nofallback = false;
    if (nofallback) {
        post_not_understood(x, s);
        return nullptr;
    }
    if (follow_names && dispatch::starts_with(s, OBJ_PREFIX))
        if (t_messlist *entry = registered_name_entry(x, s))
            return entry;
    if (t_messlist *entry = fallback ? fallback : anything_entry_of(c)) {
        /* No attribute may ever answer a name outside the set, and no
           getter or registered-object name is involved. */
        *of_class = class_decides && !attribute_names::maybe(s) && !dispatch::starts_with(s, GETTER_PREFIX) &&
                    !dispatch::starts_with(s, OBJ_PREFIX);
        return entry;
    }
    post_not_understood(x, s);
    return nullptr;
}

t_messlist *lookup(t_object *x, t_symbol *s, bool nofallback, bool follow_names)
{
    bool of_class = false;
    return lookup(x, s, nofallback, follow_names, &of_class);
}

/* The lookup of a message that may fall back to "anything", through the
   thread's memory of such answers. */
t_messlist *remembered_lookup(t_object *x, t_symbol *s)
{
    if (x && s && x->o_magic == OB_MAGIC)
        if (t_messlist *entry = answers::find(x, s))
            return entry;
    const uint64_t seen = answers::epoch();
    bool of_class = false;
    t_messlist *entry = lookup(x, s, false, true, &of_class);
    if (of_class)
        answers::remember(x, s, entry, seen);
    return entry;
}

void *publish_newest(void *made)
{
    __atomic_store_n(&g_vyl_newest, made, __ATOMIC_RELEASE);
    return made;
}

void *call_typed(t_object *x, t_messlist *entry, t_symbol *s, short ac, t_atom *av)
{
    if (!entry)
        return nullptr;
    void *result = nullptr;
    if (dispatch::call_plainly(x, entry, s, ac, av, &result))
        return result;
    if (ac < 0) {
        object_error(x, "bad arguments for message \"%s\"", dispatch::name_of(s));
        return nullptr;
    }
    t_atom name_atom;
    if (ac == 0 && dispatch::starts_with(s, OBJ_PREFIX) && entry != anything_entry(x)) {
        t_symbol *name_space = nullptr;
        t_symbol *name = nullptr;
        if (reg_object_singlesym_split(s, &name_space, &name) == KERNEL_ERR_NONE) {
            atom_setsym(&name_atom, name);
            s = entry->m_sym;
            ac = 1;
            av = &name_atom;
        }
    }
    bool factory = dispatch::is_class_factory(x);
    if (dispatch::first_type(entry) == ATOMTYPE_GIMME) {
        if (factory)
            return publish_newest(native::call_as<void *>(entry->m_fun, s, static_cast<long>(ac), av));
        return native::call_gimme(entry->m_fun, x, s, ac, av);
    }
    t_atom converted[MESS_CONVERTED_SLOTS];
    short count = 0;
    switch (typedmess_checkandconverttypes(entry, ac, av, &count, converted)) {
    case MESS_ARGS_BAD:
        object_error(x, "bad arguments for message \"%s\"", dispatch::name_of(s));
        return nullptr;
    case MESS_ARGS_MISSING:
        object_error(x, "missing arguments for message \"%s\"", dispatch::name_of(s));
        return nullptr;
    case MESS_ARGS_EXTRA: {
        t_class *c = object_class(x);
        warn("%s: extra arguments for message \"%s\"", c && c->c_sym ? c->c_sym->s_name : "(null)",
             dispatch::name_of(s));
        break;
    }
    default:
        break;
    }
    if (factory)
        return publish_newest(funcall(entry->m_fun, s, count, converted));
    return ob_funcall(entry->m_fun, x, s, count, converted);
}

} // namespace

t_messlist *typedmess_lookup(t_object *x, t_symbol *s, long nofallback)
{
    return nofallback ? lookup(x, s, true, true) : remembered_lookup(x, s);
}

void *typedmess_fun(t_object *x, t_messlist *entry, t_symbol *s, short ac, t_atom *av)
{
    return call_typed(x, entry, s, ac, av);
}

void *typedmess(t_object *x, t_symbol *s, short ac, t_atom *av)
{
    t_messlist *entry = remembered_lookup(x, s);
    return entry ? call_typed(x, entry, s, ac, av) : nullptr;
}
