/*
 * The older lookups of a method's function by selector (getfn, egetfn,
 * zgetfn, getml) and the empty method nullfn.  They see the object's and
 * the class's declared methods only: no "anything", no typed wrapper, no
 * attributes.
 */
#include "answer_cache.h"
#include "dispatch_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/types.h"

using namespace vyl;

namespace {

// Tests only for null and the magic word, so a non-null x must point at readable memory.
bool corrupt(const t_object *x)
{
    return !x || x->o_magic != OB_MAGIC;
}

// Stands in for a missing method, so that callers can call the result without a null test.
method empty_method()
{
    return as_method(nullfn);
}

} // namespace

void *nullfn(void *, ...)
{
    return nullptr;
}

// Null when no method is found; the three lookups below differ in what they make of that null.
method getfn_shared(t_object *x, t_symbol *s)
{
    t_class *c = object_class(x);
    if (!c)
        return nullptr;
    // Objects of a flagged class may carry methods of their own, so the object is asked, not the
    // class record.
    if (dispatch::has_object_methods(c)) {
        auto *mo = static_cast<t_method_object *>(object_getmethod_object(x, s));
        return mo ? mo->mo_entry.m_fun : nullptr;
    }
    t_messlist *entry = class_fastmess(c, s);
    return entry ? entry->m_fun : nullptr;
}

method getfn(t_object *x, t_symbol *s)
{
    if (corrupt(x)) {
        bug("getfn (%s): corrupt object", dispatch::name_of(s));
        return empty_method();
    }
    if (method fn = getfn_shared(x, s))
        return fn;
    object_error(x, "doesn't understand \"%s\"", dispatch::name_of(s));
    return empty_method();
}

// Like getfn but silent about a missing method; stdfloat calls the result untested.
method egetfn(t_object *x, t_symbol *s)
{
    if (corrupt(x)) {
        bug("egetfn (%s): corrupt object", dispatch::name_of(s));
        return empty_method();
    }
    method fn = getfn_shared(x, s);
    return fn ? fn : empty_method();
}

// A missing method gives null but a corrupt object gives nullfn, so inlet_checkin and stdlist test
// for both.
method zgetfn(t_object *x, t_symbol *s)
{
    if (corrupt(x)) {
        bug("zgetfn (%s): corrupt object", dispatch::name_of(s));
        return empty_method();
    }
    return getfn_shared(x, s);
}

uint64_t methods_generation(void)
{
    return answers::epoch();
}

t_messlist *getml(t_object *x, t_symbol *s)
{
    if (!x || !s)
        return nullptr;
    // Entry -1 holds the class and is not visited; a null m_sym ends the list, and the first of
    // duplicates wins.
    for (t_messlist *entry = x->o_messlist; entry && entry->m_sym; ++entry)
        if (entry->m_sym == s)
            return entry;
    return nullptr;
}
