/*
 * Parameter-aware methods and class defaults.  A class registers a message
 * method through a wrapper that, while parameter mode is on, calls an
 * optional filter first and hands the incoming value to the object's
 * "valueof" (or to a method the class gives) after the class's own method;
 * the class's methods are kept per selector as method objects in its
 * "methods" table.  Class defaults of parameter settings go, per info code,
 * into "##parameter_prototype##" of the class's prototype dictionary.
 */
#include <cstdarg>

#include "object_parameter.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/typedcall.h"

namespace vyl::params {
namespace {

// Puts a layer between a class's message methods and the messages sent to its objects, and stores
// class-wide parameter settings. class_parameter_addmethod lists a wrapper with the class and
// keeps the functions behind it as attributes of a method object. When a message arrives, the
// wrapper finds them again through methods_for and parameter_get_methods and runs the filter, the
// class's method and the follow-up in that order. The wrapper's C signature has to fit the
// selector, which class_parameter_get_override_method_for_name takes care of. The setinfo and
// getinfo pair works separately, on the class's prototype dictionary.
struct Names {
    t_symbol *methods, *real, *pre, *post, *anything, *prototype;
};

const Names &names()
{
    // A local static, so the symbols are made once, at the first call, and not while the program
    // loads.
    static const Names n = {gensym("methods"),     gensym("real_method"), gensym("pre_method"),
                            gensym("post_method"), gensym("anything"),    gensym("##parameter_prototype##")};
    return n;
}

// Lists the given method itself, with no wrapper, and reads no further methods from the argument
// list. The cast makes the value negative, but the bit test still works after both sides widen to
// int.
constexpr short DIRECT = short(0x8000);
// The caller passes its own wrapper as the first extra argument; PRE and POST are then not looked
// at.
constexpr short OWN_WRAPPER = 0x4;
constexpr short PRE = 0x1;
constexpr short POST = 0x2;
constexpr int MOST_TYPES = 7;

void attach_function(t_method_object *mo, t_symbol *name, method fn)
{
    // A missing function gets no attribute at all, which function_of later reports as null.
    if (!fn)
        return;
    t_object *attr = attribute_new(name->s_name, _sym_(object), 0, nullptr, nullptr);
    if (!attr || object_addattr(&mo->mo_ob, attr) != KERNEL_ERR_NONE)
        return;
    // The attribute is declared to hold an object but carries a function pointer, so function_of
    // must cast it back and nothing may use it as an object.
    object_attr_setobj(&mo->mo_ob, name, reinterpret_cast<t_object *>(fn));
}

method function_of(t_object *mo, t_symbol *name)
{
    return mo && object_attr_get(mo, name) ? reinterpret_cast<method>(object_attr_getobj(mo, name)) : nullptr;
}

bool parameter_mode(t_object *x)
{
    // An object without the attribute counts as off; the check comes first so that the value is
    // not asked of a class that lacks it.
    return object_attr_get(x, _sym_(parameter_enable)) && object_attr_getlong(x, _sym_(parameter_enable)) != 0;
}

struct Methods {
    bool on = false;
    method real = nullptr, pre = nullptr, post = nullptr;
};

Methods methods_for(t_object *x, t_symbol *selector)
{
    Methods m;
    m.on = parameter_mode(x);
    // With the mode off the filter and the follow-up are not fetched and stay null.
    parameter_get_methods(x, selector, m.on, &m.real, &m.pre, &m.post);
    return m;
}

/* The prototype's "##parameter_prototype##", made when asked. */
t_dictionary *class_defaults(t_class *c, bool make)
{
    // Null when the class has no prototype, or when nothing is stored yet and make is false, so
    // that merely reading settings does not leave an empty dictionary behind.
    t_dictionary *prototype = dictionary_prototypefromclass(c);
    if (!prototype)
        return nullptr;
    t_object *defaults = nullptr;
    if (dictionary_getdictionary(prototype, names().prototype, &defaults) == KERNEL_ERR_NONE && defaults)
        return reinterpret_cast<t_dictionary *>(defaults);
    if (!make)
        return nullptr;
    t_dictionary *made = dictionary_new();
    if (made)
        dictionary_appenddictionary(prototype, names().prototype, &made->d_ob);
    return made;
}

} // namespace

void parameter_get_methods(t_object *x, t_symbol *selector, long want_prepost, method *real, method *pre, method *post)
{
    *real = *pre = *post = nullptr;
    // All three results are already null here, so a caller may read them after any early return.
    t_class *c = x ? object_class(x) : nullptr;
    auto *table = c ? reinterpret_cast<t_hashtab *>(class_extra_lookup(c, names().methods)) : nullptr;
    t_object *mo = nullptr;
    // A selector without an entry of its own falls back to the one for "anything". The fallback is
    // for the entire entry: one found under the selector but lacking a filter does not borrow that
    // of "anything".
    if (!table || (hashtab_lookup(table, selector, &mo) != KERNEL_ERR_NONE &&
                   hashtab_lookup(table, names().anything, &mo) != KERNEL_ERR_NONE))
        return;
    *real = function_of(mo, names().real);
    if (want_prepost) {
        *pre = function_of(mo, names().pre);
        *post = function_of(mo, names().post);
    }
}

method class_parameter_get_override_method_for_name(const char *name)
{
    // The wrappers differ in their C arguments: none for bang, one integer for int, one double for
    // float, and selector, count and atoms for the rest, lists included.
    t_symbol *s = gensym(name ? name : "");
    if (s == _sym_(bang))
        return as_method(parameter_default_bang);
    if (s == _sym_(int))
        return as_method(parameter_default_int);
    if (s == _sym_(float))
        return as_method(parameter_default_float);
    return as_method(parameter_default_anything);
}

t_kernel_err parameter_default_bang(t_object *x)
{
    // A bang carries no value, so neither the filter nor "valueof" comes into play.
    if (method real = methods_for(x, _sym_(bang)).real)
        native::as<void (*)(t_object *)>(real)(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err parameter_default_anything_post(t_object *x, t_symbol *s, long argc, t_atom *argv)
{
    // For a list the selector says nothing and is dropped; otherwise it becomes the first atom.
    // "foo 1 2" sets three atoms, the list "1 2" sets two.
    bool list = s == _sym_(list);
    long count = list ? argc : argc + 1;
    // Room for at least one atom, so that an empty list does not ask for zero bytes and look like
    // a failed allocation.
    auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(count > 0 ? count : 1)));
    if (!atoms)
        return KERNEL_ERR_OUT_OF_MEM;
    if (!list)
        atom_setsym(atoms, s);
    for (long k = 0; k < argc; ++k)
        atoms[list ? k : k + 1] = argv[k];
    if (count > 0)
        object_attr_setvalueof(x, psym().valueof, count, atoms);
    sysmem_freeptr(atoms);
    return KERNEL_ERR_NONE;
}

} // namespace vyl::params

using namespace vyl::params;

t_kernel_err parameter_default_int(t_object *x, t_atom_long n)
{
    using Int = void (*)(t_object *, t_atom_long);
    Methods m = methods_for(x, _sym_(int));
    // The filter's result replaces the number for all that follows: if it turns 200 into 127, both
    // the class's method and "valueof" get 127.
    if (m.on && m.pre)
        n = vyl::native::as<t_atom_long (*)(t_object *, t_atom_long)>(m.pre)(x, n);
    if (m.real)
        vyl::native::as<Int>(m.real)(x, n);
    // A follow-up method takes the place of the "valueof" write, so it must pass the value on
    // itself if that is wanted.
    if (m.on && m.post)
        vyl::native::as<Int>(m.post)(x, n);
    else if (m.on)
        object_attr_setlong(x, psym().valueof, n);
    return KERNEL_ERR_NONE;
}

t_kernel_err parameter_default_float(t_object *x, double f)
{
    using Float = void (*)(t_object *, double);
    Methods m = methods_for(x, _sym_(float));
    // As for int, the filtered value is the one used from here on.
    if (m.on && m.pre)
        f = vyl::native::as<double (*)(t_object *, double)>(m.pre)(x, f);
    if (m.real)
        vyl::native::as<Float>(m.real)(x, f);
    if (m.on && m.post)
        vyl::native::as<Float>(m.post)(x, f);
    else if (m.on)
        object_attr_setfloat(x, psym().valueof, f);
    return KERNEL_ERR_NONE;
}

t_kernel_err parameter_default_anything(t_object *x, t_symbol *s, long argc, t_atom *argv)
{
    using Anything = void (*)(t_object *, t_symbol *, long, t_atom *);
    Methods m = methods_for(x, s);
    // This filter returns nothing, so the calls below receive the same selector, count and atom
    // pointer; only a change made inside argv reaches them.
    if (m.on && m.pre)
        vyl::native::as<Anything>(m.pre)(x, s, argc, argv);
    if (m.real)
        vyl::native::as<Anything>(m.real)(x, s, argc, argv);
    if (m.on && m.post)
        vyl::native::as<Anything>(m.post)(x, s, argc, argv);
    else if (m.on)
        parameter_default_anything_post(x, s, argc, argv);
    return KERNEL_ERR_NONE;
}

t_kernel_err class_parameter_addmethod(t_class *c, method m, const char *name, short flags, ...)
{
    if (!c)
        return KERNEL_ERR_INVALID_PTR;
    t_symbol *s = gensym(name ? name : "");
    va_list ap;
    va_start(ap, flags);
    method listed = m, pre = nullptr, post = nullptr;
    if (!(flags & DIRECT)) {
        // The extra arguments are read strictly in order: wrapper or filter and follow-up as the
        // flags announce, then the types. A flag without its argument would shift all later reads.
        if (flags & OWN_WRAPPER) {
            listed = va_arg(ap, method);
        } else {
            listed = class_parameter_get_override_method_for_name(s->s_name);
            if (flags & PRE)
                pre = va_arg(ap, method);
            if (flags & POST)
                post = va_arg(ap, method);
        }
    }
    // One element longer than the loop fills, so a zero always ends the types. The loop stops at a
    // zero or after seven.
    int types[MOST_TYPES + 1] = {};
    for (int k = 0; k < MOST_TYPES; ++k)
        if (!(types[k] = va_arg(ap, int)))
            break;
    va_end(ap);
    t_messlist entry = {};
    entry.m_sym = s;
    entry.m_fun = listed;
    for (int k = 0; k < MOST_TYPES; ++k)
        entry.m_type[k] = char(types[k]);
    // A class closed to new methods gets no listing, but the method object below is still made and
    // stored.
    if (!(c->c_flags & CLASS_FLAG_CLOSED_METHODS))
        class_addmethod(c, listed, s->s_name, types[0], types[1], types[2], types[3], types[4], types[5], types[6], 0);
    t_messlist *listed_entry = class_mess(c, s);
    // The class's own entry is used only if it holds the function just listed; otherwise the local
    // one describes the method.
    t_method_object *mo =
        method_object_new_messlist(listed_entry && listed_entry->m_fun == listed ? listed_entry : &entry);
    if (!mo)
        return KERNEL_ERR_GENERIC;
    class_sticky(c, names().methods, s, &mo->mo_ob);
    attach_function(mo, names().real, m);
    attach_function(mo, names().pre, pre);
    attach_function(mo, names().post, post);
    return KERNEL_ERR_NONE;
}

t_kernel_err class_parameter_setinfo(t_class *c, long code, long argc, t_atom *argv)
{
    t_symbol *name = object_parameter_type2symbol(code);
    // The symbol "nothing" is the answer for a code with no name, and storing under it is refused,
    // as is an empty value.
    if (!c || name == _sym_(nothing) || argc <= 0 || !argv)
        return KERNEL_ERR_GENERIC;
    t_dictionary *defaults = class_defaults(c, true);
    if (!defaults)
        return KERNEL_ERR_GENERIC;
    // A single atom is stored as a plain value, several as an array under the same key.
    return argc == 1 ? dictionary_appendatom(defaults, name, argv) : dictionary_appendatoms(defaults, name, argc, argv);
}

t_kernel_err class_parameter_getinfo(t_class *c, long code, long *argc, t_atom **argv)
{
    t_symbol *name = object_parameter_type2symbol(code);
    // Asks without making, so a class with no stored defaults gives an error and its prototype
    // stays unchanged.
    t_dictionary *defaults = c && name != _sym_(nothing) ? class_defaults(c, false) : nullptr;
    if (!defaults || !argc || !argv)
        return KERNEL_ERR_GENERIC;
    return dictionary_getatoms(defaults, name, argc, argv);
}
