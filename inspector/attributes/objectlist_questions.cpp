/*
 * The object list's questions about one attribute of all its objects, and
 * the name its objects go by.
 */
#include "vyl/internal/objectlist.h"

#include <algorithm>

#include "vyl/internal/attr_query.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/translation.h"

namespace {

using Question = long (*)(t_object *x, t_symbol *attrname);

// Asks one question about an attribute across a list, and finds one name for the listed objects.
// The attribute functions pair a per-object question with every or some, which turn its answer
// into 0 or 1. Both answer 0 for an empty list or a missing attribute name. Naming first picks the
// box or the object it wraps, then compares the resulting symbols.
long every(t_objectlist *x, t_symbol *attrname, Question question)
{
    const long n = objectlist_count(x);
    return n > 0 && attrname &&
           std::all_of(x->objects, x->objects + n, [=](t_object *o) { return question(o, attrname) != 0; });
}

long some(t_objectlist *x, t_symbol *attrname, Question question)
{
    const long n = objectlist_count(x);
    return n > 0 && attrname &&
           std::any_of(x->objects, x->objects + n, [=](t_object *o) { return question(o, attrname) != 0; });
}

long basic(t_object *x, t_symbol *attrname)
{
    static t_symbol *const name = gensym("basic");
    return object_attr_attr_getlong(x, attrname, name);
}

// Counts an attribute only if it is frozen and its value no longer compares equal to the frozen
// one; an unfrozen attribute is not compared.
long frozen_elsewhere(t_object *x, t_symbol *attrname)
{
    return object_attr_frozen(x, attrname) && !frozen_comparevalue(x, attrname);
}

// An attribute without a default can't be off it, so that is asked before the values are compared.
long off_its_default(t_object *x, t_symbol *attrname)
{
    return object_attr_hasdefault(x, attrname) && !defaults_comparevalue(x, attrname);
}

/* The object named: with `wrapped`, the one a box wraps, unless the box
   keeps the inspector to itself. */
t_object *named_object(t_object *o, long wrapped)
{
    t_object *inner = wrapped ? jbox_get_object(o) : nullptr;
    // The order of the tests matters: the cast to a box is reached only once jbox_get_object has
    // given a wrapped object.
    if (!inner || reinterpret_cast<t_jbox *>(o)->b_bit17)
        return o;
    return inner;
}

/* The object's "helpname" answer, else its class name. */
t_symbol *name_of(t_object *o)
{
    // Starts out empty, so an object without "helpname", or one that writes nothing, falls through
    // to its class name.
    char help[256] = "";
    if (o && zgetfn(o, _sym_(helpname)))
        object_method(o, _sym_(helpname), help);
    return help[0] ? gensym(help) : object_classname(o);
}

} // namespace

long objectlist_attr_allbasic(t_objectlist *x, t_symbol *attrname)
{
    return every(x, attrname, basic);
}

long objectlist_attr_alljboxattr(t_objectlist *x, t_symbol *attrname)
{
    return every(x, attrname, object_attr_jboxattr);
}

long objectlist_attr_allsaveable(t_objectlist *x, t_symbol *attrname)
{
    return every(x, attrname, object_attr_saveable);
}

long objectlist_attr_anyfrozen(t_objectlist *x, t_symbol *attrname)
{
    return some(x, attrname, object_attr_frozen);
}

long objectlist_attr_anyfrozen_deviating(t_objectlist *x, t_symbol *attrname)
{
    return some(x, attrname, frozen_elsewhere);
}

long objectlist_attr_hasnameddefault_deviating(t_objectlist *x, t_symbol *attrname)
{
    return some(x, attrname, off_its_default);
}

t_symbol *objectlist_objectname(t_objectlist *x, long wrapped, long quiet)
{
    const long n = objectlist_count(x);
    if (n == 0)
        return _sym_(nothing);
    t_symbol *first = name_of(named_object(x->objects[0], wrapped));
    // gensym gives equal text the same symbol, so comparing pointers compares names.
    for (long k = 1; k < n; ++k)
        if (name_of(named_object(x->objects[k], wrapped)) != first)
            return quiet ? _sym_(nothing) : gensym_tr("multiple objects");
    return first;
}
