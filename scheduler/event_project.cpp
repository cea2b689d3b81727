/*
 * The project of the current event: the innermost context that names a
 * project, or an object whose top patcher belongs to one.  Every lookup by
 * name asks it first, so a file is found in the project of the patcher
 * whose object is working before anywhere else.  Only the class names are
 * known here; the project class itself lives in a higher layer.
 */
#include "vyl/internal/eventcontext.h"

#include "vyl/internal/attr_args.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"

namespace {

bool valid(t_object *x)
{
    return x && x->o_magic == OB_MAGIC;
}

bool is_project(t_object *x)
{
    return valid(x) && object_classname(x) == gensym("project");
}

/* Objects that work for another: a timeline's clock object and a usurping
   queue element stand for their owner, a wrapped object for its wrapper. */
t_object *standing_for(const t_eventcontext *ec, t_object *x)
{
    t_symbol *name = object_classname(x);
    if ((ec->ec_class == EVENTCONTEXT_CLASS_SCHEDULER && name == gensym("time")) ||
        (ec->ec_class == EVENTCONTEXT_CLASS_QUEUE && name == gensym("qiv_usurp"))) {
        t_object *owner = object_getmethod(x, gensym("getowner"))
                              ? static_cast<t_object *>(object_method(x, gensym("getowner")))
                              : nullptr;
        if (!valid(owner))
            return nullptr;
        x = owner;
    }
    if (object_getmethod(x, gensym("class_vorlem")) && object_method(x, gensym("class_vorlem"))) {
        t_object *wrapper = nullptr;
        if (object_obex_lookup(x, gensym("vylwrapper"), &wrapper) == KERNEL_ERR_NONE && valid(wrapper))
            x = wrapper;
    }
    return x;
}

t_object *project_of_patcher(t_object *top)
{
    t_object *project = object_attr_getobj(top, gensym("project"));
    if (!is_project(project) && object_obex_lookup(top, gensym("project"), &project) != KERNEL_ERR_NONE)
        project = nullptr;
    return is_project(project) ? project : nullptr;
}

} // namespace

extern "C" t_object *event_getproject(t_object **toppatcher)
{
    if (toppatcher)
        *toppatcher = nullptr;
    for (t_eventcontext *ec = eventcontext_get(); ec; ec = ec->ec_previous) {
        t_object *x = ec->ec_object;
        if (!valid(x))
            continue;
        if (is_project(x))
            return x;
        x = standing_for(ec, x);
        t_object *top = x ? object_top_patcher(x) : nullptr;
        if (!top)
            continue;
        if (toppatcher)
            *toppatcher = top;
        if (t_object *project = project_of_patcher(top))
            return project;
    }
    return nullptr;
}
