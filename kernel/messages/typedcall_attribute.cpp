/*
 * Making an attribute object with a first value: an "attribute" with the
 * default getter and setter, sent "set" without an owner.  The value comes
 * from atoms, message text, a binbuf, another attribute, an object's value
 * or a format.
 */
#include "vyl/typedcall.h"

#include "typedcall_atoms.h"
#include "vyl/atom.h"
#include "vyl/attribute.h"
#include "vyl/common_symbols.h"
#include "vyl/mess.h"

using vyl::typedcall::TempAtoms;

namespace {

// Returns null when attribute_new fails, and in that case no "set" is sent. Otherwise the caller
// receives the new object.
t_object *make_attribute(const char *name, t_symbol *type, long flags, long ac, t_atom *av)
{
    t_object *attr = attribute_new(name, type, flags, nullptr, nullptr);
    if (!attr)
        return nullptr;
    // Declared outside the branch because av may point at it until the "set" message has returned.
    t_atom empty;
    // A symbol attribute with no atoms gets a single atom holding the nothing symbol, so its count
    // goes from 0 to 1. An attribute of another type is sent "set" with a count of 0.
    if (ac == 0 && type == _sym_(symbol)) {
        atom_setsym(&empty, _sym_(nothing));
        ac = 1;
        av = &empty;
    }
    // The count is widened to pointer size before the cast, since a long can be narrower than a
    // pointer on some platforms.
    object_method(attr, _sym_(set), nullptr, reinterpret_cast<void *>(static_cast<t_ptr_int>(ac)), av);
    return attr;
}

t_object *make_attribute(const char *name, t_symbol *type, long flags, TempAtoms &list)
{
    return make_attribute(name, type, flags, list.count(), list.atoms());
}

} // namespace

extern "C" {

t_object *attribute_new_atoms(const char *name, t_symbol *type, long flags, long ac, t_atom *av)
{
    // A null av forces the count to 0, whatever ac says, so the empty-value rule for symbols
    // applies here too.
    return make_attribute(name, type, flags, av ? ac : 0, av);
}

t_object *attribute_new_parse(const char *name, t_symbol *type, long flags, const char *parsestr)
{
    TempAtoms list;
    list.parse(parsestr);
    return make_attribute(name, type, flags, list);
}

t_object *attribute_new_binbuf(const char *name, t_symbol *type, long flags, struct binbuf *buf)
{
    TempAtoms list;
    list.binbuf(buf);
    return make_attribute(name, type, flags, list);
}

t_object *attribute_new_attrval(const char *name, t_symbol *type, long flags, t_symbol *attrname, t_object *obj)
{
    TempAtoms list;
    list.attrval(attrname, obj);
    return make_attribute(name, type, flags, list);
}

t_object *attribute_new_objval(const char *name, t_symbol *type, long flags, t_object *obj)
{
    TempAtoms list;
    list.objval(obj);
    return make_attribute(name, type, flags, list);
}

t_object *attribute_new_format_valist(const char *name, t_symbol *type, long flags, const char *fmt, va_list args)
{
    // The list uses its local buffer alone, so a format can yield at most ATOM_FORMAT_LOCAL_ATOMS
    // atoms.
    TempAtoms list;
    list.format(fmt, args);
    return make_attribute(name, type, flags, list);
}

t_object *attribute_new_format(const char *name, t_symbol *type, long flags, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    t_object *attr = attribute_new_format_valist(name, type, flags, fmt, args);
    va_end(args);
    return attr;
}

} // extern "C"
