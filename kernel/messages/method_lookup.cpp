/*
 * Finding a method entry or function by selector: in the class (through the
 * selector index), in the methods added to a single object, and, for
 * object_getmethod, among the attributes and through the delegate.  The
 * direct and typed calls build on these.
 */
#include "vyl/internal/native_call.h"
#include "vyl/internal/mess.h"

#include "dispatch_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"

using namespace vyl;

namespace vyl {
namespace dispatch {

// An object's own methods live in a hash table kept in its obex under the "methods" symbol. Null
// means there is no such table or the table lacks the selector, and the two cases look alike to
// the caller.
t_method_object *object_own_method(t_object *x, t_symbol *s)
{
    t_object *methods = nullptr;
    if (object_obex_lookup(x, _sym_(methods), &methods) != KERNEL_ERR_NONE || !methods)
        return nullptr;
    t_object *mo = nullptr;
    if (hashtab_lookup(reinterpret_cast<t_hashtab *>(methods), s, &mo) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_method_object *>(mo);
}

} // namespace dispatch
} // namespace vyl

t_messlist *class_fastmess(t_class *c, t_symbol *s)
{
    return dispatch::class_entry(c, s);
}

t_messlist *class_mess(t_class *c, t_symbol *s)
{
    if (!c || !c->c_messlist)
        return &g_mess_nonmethod;
    // The index leaves "free" out whenever it is filled for a class, so this selector has to be
    // answered before the lookup.
    if (s == _sym_(free))
        return &g_mess_free;
    return class_fastmess(c, s);
}

t_messlist *object_mess(t_object *x, t_symbol *s)
{
    return dispatch::entry_for(x, dispatch::kernel_class(x), s);
}

// "Not found" is method_false here, never a null entry's function, so callers must compare with
// method_false rather than test for null.
method class_method(t_class *c, t_symbol *s)
{
    if (!c || !c->c_messlist)
        return as_method(method_false);
    if (s == _sym_(free))
        return as_method(object_free);
    t_messlist *entry = class_fastmess(c, s);
    return entry ? entry->m_fun : as_method(method_false);
}

method object_getmethod(void *x, t_symbol *s)
{
    if (!x)
        return as_method(method_false);
    t_object *ob = static_cast<t_object *>(x);
    t_class *c = object_class(ob);
    // Without a class there is nothing to index: "free" becomes freeobject and other selectors go
    // to zgetfn.
    if (!c) {
        if (s == _sym_(free))
            return as_method(freeobject);
        return zgetfn(ob, s);
    }
    method fn = class_method(c, s);
    // The class comes first, so a method hides an attribute accessor that answers to the same
    // selector, and the delegate is asked last.
    if (fn != as_method(method_false))
        return fn;
    void *attr = nullptr;
    long get = 0;
    if (method accessor = object_attr_method(ob, s, &attr, &get))
        return accessor;
    bool has_decorator = false;
    t_object *delegate = dispatch::delegate_of(ob, s, &has_decorator);
    // The flag decides, not the delegate pointer: without a decorator the search ends as not
    // found.
    if (!has_decorator)
        return as_method(method_false);
    return egetfn(delegate, s);
}

// Turns method_false into null for callers that test the pointer.
method my_object_getmethod(t_object *x, t_symbol *selector)
{
    method fn = object_getmethod(x, selector);
    return fn == as_method(method_false) ? nullptr : fn;
}

void *object_getmethod_object(t_object *x, t_symbol *s)
{
    if (!x || !s)
        return nullptr;
    // A method added to this one object wins over the class's method object for the same selector.
    if (t_method_object *own = dispatch::object_own_method(x, s))
        return own;
    return class_getmethod_object(object_class(x), s);
}

// Takes the index mutex and also invalidates the answer cache; null is ignored.
void class_methodindex_forget(t_class *c)
{
    if (c)
        method_index::forget(c);
}
