/*
 * Object atoms in the values of dictionaries: making them safe to leave the
 * system as text (a dictionary becomes the "obj:dictionary:" reference of
 * its registered name, other objects placeholder symbols), copying them so
 * that a stored value never shares a dictionary with its sender, and naming
 * their types.
 */
#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace {

struct Placeholders {
    t_symbol *dictionary = gensym("<dictionary-object>");
    t_symbol *atomarray = gensym("<atomarray-object>");
    t_symbol *string = gensym("<string-object>");
    t_symbol *other = gensym("<other-object>");
};

const Placeholders &placeholders()
{
    static const Placeholders made;
    return made;
}

bool is_class(void *o, t_symbol *classname) { return o && object_classname(o) == classname; }

bool is_dictionary(void *o) { return is_class(o, _sym_(dictionary)); }

t_symbol *reference_of(t_symbol *name)
{
    t_symbol *reference = reg_object_singlesym(_sym_(dictionary), name);
    if (reference)
        return reference;
    error("could not create registered object single symbol for %s", name->s_name);
    return gensym((std::string("obj:dictionary:") + name->s_name).c_str());
}

// With flags 1 every dictionary comes out retained once more, registered or
// newly named alike, so that one dictobj_atom_release of the original atom
// balances it; a release of a dictionary that was never retained would free
// it under its owner.
t_symbol *dictionary_safe_symbol(t_dictionary *d, long flags)
{
    t_symbol *name = dictobj_namefromptr(d);
    if (!name) {
        if (flags != 1)
            return placeholders().dictionary;
        dictobj_register(d, &name);
    }
    if (flags == 1)
        object_retain(d);
    return reference_of(name);
}

t_dictionary *dictionary_from_reference(t_symbol *s)
{
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (reg_object_singlesym_split(s, &name_space, &name) != 0 || name_space != _sym_(dictionary) || !name)
        return nullptr;
    void *o = object_findregistered(_sym_(dictionary), name);
    return is_dictionary(o) ? static_cast<t_dictionary *>(o) : nullptr;
}

// A wrapper is found by its "name" attribute, the name its dictionary is
// registered under, so nothing here depends on the wrapper's record.
t_dictionary *dictionary_of_wrapper(void *o)
{
    static t_symbol *const dictwrap = gensym("dictwrap");
    if (!is_class(o, dictwrap))
        return nullptr;
    void *d = object_findregistered(_sym_(dictionary), object_attr_getsym(o, gensym("name")));
    return is_dictionary(d) ? static_cast<t_dictionary *>(d) : nullptr;
}

void *value_object_of(const t_atom *a)
{
    if (a->a_type == ATOMTYPE_SYM)
        return dictionary_from_reference(a->a_w.w_sym);
    if (a->a_type != ATOMTYPE_OBJ)
        return nullptr;
    if (t_dictionary *wrapped = dictionary_of_wrapper(a->a_w.w_obj))
        return wrapped;
    return a->a_w.w_obj;
}

} // namespace

void dictobj_placeholders_init(void) { placeholders(); }

long dictobj_atom_safety(t_atom *a) { return dictobj_atom_safety_flags(a, 0); }

long dictobj_atom_safety_flags(t_atom *a, long flags)
{
    if (!a || a->a_type != ATOMTYPE_OBJ)
        return 0;
    void *o = a->a_w.w_obj;
    t_symbol *replacement = placeholders().other;
    if (is_dictionary(o))
        replacement = dictionary_safe_symbol(static_cast<t_dictionary *>(o), flags);
    else if (is_class(o, _sym_(atomarray)))
        replacement = placeholders().atomarray;
    else if (is_class(o, _sym_(string)))
        replacement = placeholders().string;
    atom_setsym(a, replacement);
    return 1;
}

void dictobj_atom_release(t_atom *a)
{
    if (a && a->a_type == ATOMTYPE_OBJ && is_dictionary(a->a_w.w_obj))
        object_release(a->a_w.w_obj);
}

long dictobj_convertatoms(long count, const t_atom *source, void *, t_atom *destination)
{
    if (!source || !destination)
        return 0;
    for (long i = 0; i < count; ++i) {
        void *o = value_object_of(source + i);
        if (o && (is_dictionary(o) || is_class(o, _sym_(string))))
            atom_setobj(destination + i, object_clone(o));
        else if (o)
            atom_setobj(destination + i, o);
        else
            destination[i] = source[i];
    }
    return 0;
}

t_symbol *dictobj_atomtotype(const t_atom *a)
{
    if (!a)
        return _sym_(nothing);
    switch (a->a_type) {
    case ATOMTYPE_NOTHING:
        return gensym("null");
    case ATOMTYPE_LONG:
        return gensym("int");
    case ATOMTYPE_FLOAT:
        return gensym("float");
    case ATOMTYPE_SYM:
        return gensym("symbol");
    case ATOMTYPE_OBJ:
        if (is_class(a->a_w.w_obj, _sym_(atomarray)))
            return gensym("array");
        return a->a_w.w_obj ? object_classname(a->a_w.w_obj) : _sym_(nothing);
    default:
        return _sym_(nothing);
    }
}
