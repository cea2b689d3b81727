/*
 * The function filter: hands the values passing through an attribute's
 * getter or setter to a function that may change them in place.
 */
#include "attribute_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

using namespace vyl::attribute;

namespace {

// Each filter object carries one function pointer, given at creation and replaceable through
// "setproc". A "filter" message passes the owner, the attribute, the count and the atom array to
// that function, so its edits land directly in the array the sender supplied.
// attr_filter_proc_initclass has to run before the first object is made, since it sets the class
// used by attr_filter_proc_new.
t_class *s_class = nullptr;

} // namespace

void attr_filter_proc_initclass()
{
    t_class *c = make_class("attr_filter_proc", as_method(attr_filter_proc_new),
                            nullptr, sizeof(t_attr_filter_proc), {
        {"filter", as_method(attr_filter_proc_filter)},
        {"setproc", as_method(attr_filter_proc_setproc)},
        {"getproc", as_method(attr_filter_proc_getproc)},
        {"object_clone", as_method(object_clone_generic)},
    });
    s_class = register_class(c);
}

t_object *attr_filter_proc_new(method proc)
{
    auto *f = new_record<t_attr_filter_proc>(s_class);
    if (!f)
        return nullptr;
    f->proc = proc;
    return &f->ob;
}

t_kernel_err attr_filter_proc_filter(t_object *filter, t_symbol *, long count, t_atom *atoms, t_object *owner,
                                     t_object *attr)
{
    // An object may be created with a null function; filtering through it then reports an error
    // and leaves the atoms alone.
    if (!filter || !owner || !attr || !as<t_attr_filter_proc>(filter)->proc)
        return KERNEL_ERR_INVALID_PTR;
    // The function's own result is dropped, so the filter reports success even when the function
    // returns an error.
    vyl::native::call_as<t_kernel_err>(as<t_attr_filter_proc>(filter)->proc, owner, attr, count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_filter_proc_setproc(t_object *filter, method proc)
{
    if (!filter)
        return KERNEL_ERR_INVALID_PTR;
    as<t_attr_filter_proc>(filter)->proc = proc;
    return KERNEL_ERR_NONE;
}

method attr_filter_proc_getproc(t_object *filter)
{
    return filter ? as<t_attr_filter_proc>(filter)->proc : nullptr;
}
