/*
 * The object side of parameters: the queries other code asks of a
 * parameter object (its record, hub and host device), and the calls the
 * kernel and the editor make.
 */
#include "object_parameter.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {

t_param_object *object_parameter_lookup(t_object *x, long)
{
    t_object *record = nullptr;
    if (!x || object_obex_lookup(x, psym().record, &record) != KERNEL_ERR_NONE || !is_record(record))
        return nullptr;
    return as_record(record);
}

t_object *object_parameter_get_hub(t_object *x)
{
    t_object *patcher = x && object_classname(x) == _sym_(jpatcher) ? x : owner_patcher(x);
    t_object *holder = patcher ? jpatcher_get_hubholder(patcher) : nullptr;
    t_object *hub = nullptr;
    if (!holder || object_obex_lookup(holder, psym().hub, &hub) != KERNEL_ERR_NONE)
        return nullptr;
    return hub;
}

void object_parameter_getplugdevice(t_object *x, t_object **device)
{
    if (!device)
        return;
    *device = nullptr;
    t_object *patcher = nullptr;
    if (x && object_classname(x) == gensym("param_hub"))
        patcher = static_cast<t_object *>(object_method(x, gensym("getowner")));
    else if (is_record(x))
        patcher = as_record(x)->owner ? owner_patcher(as_record(x)->owner) : nullptr;
    else
        patcher = owner_patcher(x);
    if (patcher && my_object_getmethod(patcher, gensym("getplugdevice")))
        object_method(patcher, gensym("getplugdevice"), device);
}

} // namespace vyl::params

using namespace vyl::params;

t_kernel_err object_parameter_alloc(t_object *)
{
    return KERNEL_ERR_NONE;
}

t_kernel_err class_parameter_init(t_class *)
{
    return KERNEL_ERR_NONE;
}

/* No box is offered to mappings until the hub gathers parameters. */
long parameter_api_objectisparameter(t_object *, t_object *)
{
    return 0;
}

t_object *object_parameter_get_param_object(t_object *, t_symbol *)
{
    return nullptr;
}
