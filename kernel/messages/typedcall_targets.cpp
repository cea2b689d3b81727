/*
 * Setting an attribute and making an object from other forms of value: the
 * atom list is built as for the typed method calls and handed to
 * object_attr_setvalueof or object_new_typed.
 *
 * Making an attribute object with a first value: an "attribute" with the
 * default getter and setter, sent "set" without an owner.  The value comes
 * from atoms, message text, a binbuf, another attribute, an object's value
 * or a format.
 */
#include "typedcall_atoms.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/typedcall.h"

using vyl::typedcall::TempAtoms;

namespace {

t_kernel_err set_attr(t_object *x, t_symbol *attrname, TempAtoms &list)
{
    // An empty list is not an error here: object_attr_setvalueof is still called with a count of
    // 0, and its result is what the caller gets.
    return object_attr_setvalueof(x, attrname, list.count(), list.atoms());
}

void *make_object(t_symbol *name_space, t_symbol *classname, TempAtoms &list)
{
    // The arguments are lent for the duration of object_new_typed; the list's destructor runs
    // after the new object has been returned to the wrapper.
    return object_new_typed(name_space, classname, list.count(), list.atoms());
}

} // namespace

extern "C" {

/* ---- Setting an attribute ---- */

t_kernel_err object_attr_setparse(t_object *x, t_symbol *attrname, const char *parsestr)
{
    TempAtoms list;
    // Parsing finishes before the attribute is touched, so an allocated block for long text is
    // already in place when the setter reads it.
    list.parse(parsestr);
    return set_attr(x, attrname, list);
}

t_kernel_err object_attr_setbinbuf(t_object *x, t_symbol *attrname, struct binbuf *buf)
{
    TempAtoms list;
    // A null or empty binbuf leads to a set with a count of 0.
    list.binbuf(buf);
    return set_attr(x, attrname, list);
}

t_kernel_err object_attr_setattrval(t_object *x, t_symbol *attrname, t_symbol *srcattr, t_object *src)
{
    TempAtoms list;
    // The source is read completely before the target is set, so when x and src are the same
    // object the old value is read first.
    list.attrval(srcattr, src);
    return set_attr(x, attrname, list);
}

t_kernel_err object_attr_setobjval(t_object *x, t_symbol *attrname, t_object *src)
{
    TempAtoms list;
    // A failed read of src empties the list, and the set still goes ahead with a count of 0.
    list.objval(src);
    return set_attr(x, attrname, list);
}

t_kernel_err object_attr_setformat(t_object *x, t_symbol *attrname, const char *fmt, ...)
{
    TempAtoms list;
    va_list args;
    va_start(args, fmt);
    list.format(fmt, args);
    // The arguments can be closed before the set, since from here on the list holds the atoms.
    va_end(args);
    return set_attr(x, attrname, list);
}

/* ---- Making an object ---- */

void *object_new_parse(t_symbol *name_space, t_symbol *classname, const char *parsestr)
{
    TempAtoms list;
    // The text supplies only the arguments; the class comes from classname and is not taken from
    // the first word.
    list.parse(parsestr);
    return make_object(name_space, classname, list);
}

void *object_new_binbuf(t_symbol *name_space, t_symbol *classname, struct binbuf *buf)
{
    TempAtoms list;
    // An empty or null binbuf still asks for an object, one made without arguments.
    list.binbuf(buf);
    return make_object(name_space, classname, list);
}

void *object_new_attrval(t_symbol *name_space, t_symbol *classname, t_symbol *attrname, t_object *obj)
{
    TempAtoms list;
    // If the attribute cannot be read, the object is made without arguments and the read error is
    // not reported here.
    list.attrval(attrname, obj);
    return make_object(name_space, classname, list);
}

void *object_new_objval(t_symbol *name_space, t_symbol *classname, t_object *obj)
{
    TempAtoms list;
    list.objval(obj);
    return make_object(name_space, classname, list);
}

void *object_new_format(t_symbol *name_space, t_symbol *classname, const char *fmt, ...)
{
    TempAtoms list;
    va_list args;
    va_start(args, fmt);
    // At most ATOM_FORMAT_LOCAL_ATOMS arguments can come from a format, because the list offers
    // its local buffer alone. A failed format gives a count of 0.
    list.format(fmt, args);
    va_end(args);
    return make_object(name_space, classname, list);
}

} // extern "C"

using vyl::typedcall::TempAtoms;

namespace {

t_object *make_attribute(const char *name, t_symbol *type, long flags, long ac, t_atom *av)
{
    t_object *attr = attribute_new(name, type, flags, nullptr, nullptr);
    if (!attr)
        return nullptr;
    // Must outlive the branch below, because av may still point to it while "set" runs.
    t_atom empty;
    // An empty symbol value is replaced by one nothing atom: type symbol with ac = 0 is sent as ac
    // = 1, while a long attribute with ac = 0 is sent as it is.
    if (ac == 0 && type == _sym_(symbol)) {
        atom_setsym(&empty, _sym_(nothing));
        ac = 1;
        av = &empty;
    }
    // The count travels as a pointer-sized argument, so it is widened through t_ptr_int first. The
    // answer to "set" is not examined, and attr is returned either way.
    object_method(attr, _sym_(set), nullptr, reinterpret_cast<void *>(static_cast<t_ptr_int>(ac)), av);
    return attr;
}

t_object *make_attribute(const char *name, t_symbol *type, long flags, TempAtoms &list)
{
    // Picks the overload with a count and atoms; the list stays with the caller and is released
    // after the value has been sent.
    return make_attribute(name, type, flags, list.count(), list.atoms());
}

} // namespace

extern "C" {

t_object *attribute_new_atoms(const char *name, t_symbol *type, long flags, long ac, t_atom *av)
{
    // Guards against a count without atoms: ac = 4 with a null av is treated as 0.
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
    // A value that cannot be read counts as empty, so a symbol attribute then starts with the
    // nothing symbol.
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
    TempAtoms list;
    // Uses up args but does not end it; va_end stays with the function that called va_start.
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
