/*
 * The part every attribute class shares: filling in and tearing down the
 * common fields, the question and setting methods behind "getname",
 * "getflags", "canset" and the rest, and the table of those methods that
 * attr_setup_class adds to a class (the parameter attributes reuse it).
 */
#include <initializer_list>

#include "attribute_internal.h"
#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/common_symbols.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

using namespace vyl::attribute;

namespace {

t_symbol *empty()
{
    return gensym("");
}

/* 1 when none of `bits` is set in the attribute's flags, 0 otherwise and
   for a null attribute. */
long flag_clear(t_object *attr, t_atom_long bits)
{
    return attr && !(as_attr(attr)->flags & bits) ? 1 : 0;
}

/* Registering through the attribute: the receiver comes first, unlike
   object_register's own order. */
void *attr_register(t_object *attr, t_symbol *name_space, t_symbol *name)
{
    return object_register(name_space, name, attr);
}

/* The method type code of the first of these flag bits that is set. */
struct MethodTypeBit {
    t_atom_long get;
    t_atom_long set;
    long code;
};

/* In the order they are tested. */
constexpr MethodTypeBit METHOD_TYPE_BITS[] = {
    {ATTR_GET_USURP_LOW, ATTR_SET_USURP_LOW, 68},
    {ATTR_GET_USURP, ATTR_SET_USURP, 66},
    {ATTR_GET_DEFER_LOW, ATTR_SET_DEFER_LOW, 67},
    {ATTR_GET_DEFER, ATTR_SET_DEFER, 65},
};

} // namespace

namespace vyl {
namespace attribute {

const Symbols &symbols()
{
    static const Symbols s{gensym("atom_long"), gensym("get_default"), gensym("set_default")};
    return s;
}

t_symbol *type_or_atom(t_symbol *type)
{
    return type && type != empty() ? type : _sym_(atom);
}

t_kernel_err prepare_out(long available, long *count, t_atom **atoms)
{
    if (*count && *atoms) {
        *count = available < *count ? available : *count;
        return KERNEL_ERR_NONE;
    }
    *count = available;
    *atoms = nullptr;
    if (available <= 0) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(available) * sizeof(t_atom)));
    if (!*atoms) {
        *count = 0;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    return KERNEL_ERR_NONE;
}

t_object *clone_with_filters(t_object *attr)
{
    auto *copy = static_cast<t_object *>(object_clone_generic(attr));
    if (copy)
        attr_object_clone(attr, copy);
    return copy;
}

void add_methods(t_class *c, std::initializer_list<NamedMethod> methods)
{
    for (const NamedMethod &m : methods)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
}

t_class *make_class(const char *name, method mnew, method mfree, long size,
                    std::initializer_list<NamedMethod> methods)
{
    t_class *c = class_new(name, mnew, mfree, size, nullptr, ATOMTYPE_CANT, 0);
    if (c)
        add_methods(c, methods);
    return c;
}

t_class *make_attribute_class(const char *name, method mnew, method mfree, long size,
                              std::initializer_list<NamedMethod> methods)
{
    t_class *c = make_class(name, mnew, mfree, size, {});
    attr_setup_class(c);
    if (c)
        add_methods(c, methods);
    return c;
}

t_class *register_class(t_class *c)
{
    if (c)
        class_register(_sym_(nobox), c);
    return c;
}

} // namespace attribute
} // namespace vyl

void attr_setup_class(t_class *c)
{
    if (!c)
        return;
    add_methods(c, {
        {"getname", as_method(attr_getname)},
        {"gettype", as_method(attr_gettype)},
        {"getmethod", as_method(attr_getmethod)},
        {"getmethodtype", as_method(attr_getmethodtype)},
        {"canget", as_method(attr_canget)},
        {"canset", as_method(attr_canset)},
        {"usercanget", as_method(attr_usercanget)},
        {"usercanset", as_method(attr_usercanset)},
        {"filterget", as_method(attr_filterget)},
        {"filterset", as_method(attr_filterset)},
        {"get_filterset", as_method(attr_get_filterset)},
        {"get", as_method(attr_getter)},
        {"set", as_method(attr_setter)},
        {"gettext", as_method(attr_gettext)},
        {"setname", as_method(attr_setname)},
        {"settype", as_method(attr_settype)},
        {"setmethod", as_method(attr_setmethod)},
        {"setflags", as_method(attr_setflags)},
        {"getflags", as_method(attr_getflags)},
        {"getformat", as_method(attr_getformat)},
        {"register", as_method(attr_register)},
        {"class_attribute", as_method(method_true)},
    });
}

void attr_object_setup(t_object *attr, const char *name, t_symbol *type, long flags, method mget, method mset)
{
    if (!attr)
        return;
    t_attr *a = as_attr(attr);
    a->name = gensym(name ? name : "");
    a->type = type;
    a->flags = flags;
    a->get = mget;
    a->set = mset;
    a->filterget = nullptr;
    a->filterset = nullptr;
}

void attr_object_delete(t_object *attr)
{
    if (!attr)
        return;
    t_attr *a = as_attr(attr);
    for (t_object **filter : {&a->filterget, &a->filterset}) {
        if (*filter)
            object_free(*filter);
        *filter = nullptr;
    }
}

void attr_object_clone(t_object *attr, t_object *copy)
{
    if (!attr || !copy)
        return;
    t_attr *from = as_attr(attr);
    t_attr *to = as_attr(copy);
    to->filterget = from->filterget ? static_cast<t_object *>(object_clone(from->filterget)) : nullptr;
    to->filterset = from->filterset ? static_cast<t_object *>(object_clone(from->filterset)) : nullptr;
}

t_symbol *attr_getname(t_object *attr)
{
    return attr ? as_attr(attr)->name : empty();
}

t_symbol *attr_gettype(t_object *attr)
{
    return attr ? as_attr(attr)->type : empty();
}

method attr_getmethod(t_object *attr, t_symbol *which)
{
    if (!attr)
        return nullptr;
    t_attr *a = as_attr(attr);
    if (which == _sym_(get))
        return a->filterget ? as_method(attr_filterget_wrap) : a->get;
    if (which == _sym_(set))
        return a->filterset ? as_method(attr_filterset_wrap) : a->set;
    return nullptr;
}

long attr_getmethodtype(t_object *attr, t_symbol *which)
{
    if (attr && (which == _sym_(get) || which == _sym_(set))) {
        t_atom_long flags = as_attr(attr)->flags;
        for (const MethodTypeBit &bit : METHOD_TYPE_BITS)
            if (flags & (which == _sym_(get) ? bit.get : bit.set))
                return bit.code;
    }
    return ATOMTYPE_GIMME;
}

long attr_canget(t_object *attr)
{
    return flag_clear(attr, ATTR_GET_OPAQUE);
}

long attr_canset(t_object *attr)
{
    return flag_clear(attr, ATTR_SET_OPAQUE);
}

long attr_usercanget(t_object *attr)
{
    return flag_clear(attr, ATTR_GET_OPAQUE_USER);
}

long attr_usercanset(t_object *attr)
{
    return flag_clear(attr, ATTR_SET_OPAQUE_USER);
}

void attr_setname(t_object *attr, t_symbol *name)
{
    if (attr)
        as_attr(attr)->name = name ? name : empty();
}

void attr_settype(t_object *attr, t_symbol *type)
{
    if (attr)
        as_attr(attr)->type = type_or_atom(type);
}

t_kernel_err attr_setmethod(t_object *attr, t_symbol *which, method fn)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    bool getter = which == _sym_(get);
    if (!getter && which != _sym_(set))
        return KERNEL_ERR_GENERIC;
    if (!fn) {
        fn = object_getmethod(attr, getter ? symbols().get_default : symbols().set_default);
        if (fn == as_method(method_false))
            fn = nullptr;
    }
    (getter ? as_attr(attr)->get : as_attr(attr)->set) = fn;
    return KERNEL_ERR_NONE;
}

void attr_setflags(t_object *attr, t_atom_long flags)
{
    if (attr)
        as_attr(attr)->flags = flags;
}

t_atom_long attr_getflags(t_object *attr)
{
    return attr ? as_attr(attr)->flags : 0;
}
