/*
 * Method objects: one method-list entry wrapped in an object of the class
 * "method_object", so that a method can carry attributes ("overridden",
 * "undocumented", "derived" ...).  Every class keeps one per selector in its
 * "methods" table.
 */
#include <cstring>

#include "class_internal.h"
#include "outlet_internal.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

// Set by method_object_initclass and read by new_empty, so the class must be set up before the
// first method object is made.
t_class *s_method_object_class = nullptr;

t_method_object *new_empty()
{
    return static_cast<t_method_object *>(object_alloc(s_method_object_class));
}

/* The cant methods of the class hand their arguments straight through. */
void *getname_method(t_method_object *x)
{
    return method_object_getname(x);
}

void *setname_method(t_method_object *x, t_symbol *s)
{
    method_object_setname(x, s);
    return nullptr;
}

// Hands out the address of the entry inside the object, not a copy, so it is good only as long as
// the object lives.
void *getmesslist_method(t_method_object *x)
{
    return method_object_getmesslist(x);
}

void *setmesslist_method(t_method_object *x, t_messlist *entry)
{
    method_object_setmesslist(x, entry);
    return nullptr;
}

} // namespace

namespace vyl::classes {

void method_object_initclass()
{
    t_class *c = class_new("method_object", nullptr, as_method(method_object_free),
                           sizeof(t_method_object), nullptr, ATOMTYPE_CANT, 0);
    // On failure the static pointer stays null and nothing is registered.
    if (!c)
        return;
    s_method_object_class = c;
    // The methods are added before class_register, so the class is complete when it is registered.
    class_addmethod(c, as_method(object_clone_generic), "object_clone", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getname_method), "getname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(setname_method), "setname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getmesslist_method), "getmesslist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(setmesslist_method), "setmesslist", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
}

} // namespace vyl::classes

t_method_object *method_object_new(method m, const char *name, ...)
{
    t_method_object *x = new_empty();
    // With a null function or name the object is returned as allocated, its entry not filled in.
    // Leaving before va_start also means there is no va_end to miss.
    if (!x || !m || !name)
        return x;
    va_list ap;
    va_start(ap, name);
    // The arguments after the name are the argument types, which make_entry reads from the list.
    x->mo_entry = vyl::classes::make_entry(name, m, ap, false);
    va_end(ap);
    return x;
}

// Copies the entry, so later changes to the caller's one do not reach this object; a null entry
// gives an object with nothing filled in.
t_method_object *method_object_new_messlist(t_messlist *entry)
{
    t_method_object *x = new_empty();
    if (x && entry)
        x->mo_entry = *entry;
    return x;
}

t_symbol *method_object_getname(t_method_object *x)
{
    return x ? x->mo_entry.m_sym : nullptr;
}

// An index slot may point straight at this entry. Its hits compare the entry's symbol with the
// selector asked for, so after a rename the slot no longer answers to the old name.
void method_object_setname(t_method_object *x, t_symbol *s)
{
    if (x)
        x->mo_entry.m_sym = s;
}

t_messlist *method_object_getmesslist(t_method_object *x)
{
    return x ? &x->mo_entry : nullptr;
}

void method_object_setmesslist(t_method_object *x, t_messlist *entry)
{
    if (x && entry) {
        // The whole entry is replaced at once: symbol, function and argument types. A null entry
        // changes nothing and sends no notice.
        x->mo_entry = *entry;
        vyl::outlets::note_delivery_change();
    }
}

method method_object_getmethod(t_method_object *x)
{
    return x ? x->mo_entry.m_fun : nullptr;
}

// Only the function changes; the symbol and argument types stay, so the new function must accept
// the arguments those types describe.
void method_object_setmethod(t_method_object *x, method m)
{
    if (x) {
        x->mo_entry.m_fun = m;
        vyl::outlets::note_delivery_change();
    }
}

// The entry is held by value and goes with the object's memory, so there is nothing further to
// release.
void method_object_free(t_method_object *x) {}
