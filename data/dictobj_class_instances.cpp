/*
 * The list of every "dict" and "dictwrap" object, in order of creation.  The
 * modification notice walks it to reach every object of one name, since
 * clients attach to the objects as well as to the shared dictionary.
 */
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/types.h"

#include "dictobj_internal.h"

namespace {

t_linklist *s_instances = nullptr;

void notify_if_named(t_dictobj *x, t_symbol *name)
{
    if (x->d_name != name)
        return;
    object_notify(x, _sym_(modified), nullptr);
    t_object *patcher = nullptr;
    if (x->d_embed && object_obex_lookup(x, gensym("#P"), &patcher) == 0 && patcher)
        object_attr_setlong(patcher, _sym_(dirty), 1);
}

} // namespace

namespace vyl::dictobj_detail {

void instances_init()
{
    s_instances = linklist_new();
    linklist_flags(s_instances, OBJ_FLAG_REF);
}

void instances_add(t_dictobj *x) { linklist_append(s_instances, x); }

void instances_remove(t_dictobj *x) { linklist_chuckobject(s_instances, x); }

void notify_instances(t_symbol *name)
{
    linklist_funall(s_instances, as_method(notify_if_named), name);
}

} // namespace vyl::dictobj_detail
