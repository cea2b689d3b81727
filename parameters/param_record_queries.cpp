/*
 * What the windows of a patcher's parameters ask of one record, which
 * they know only as an object: its owner, whether a setting applies to it,
 * and the hub order of two records.
 */
#include "object_parameter.h"
#include "param_hub_internal.h"
#include "param_object.h"
#include "vyl/internal/parameter.h"

using namespace vyl::params;

t_object *param_record_owner(t_object *record)
{
    return record && is_record(record) ? as_record(record)->owner : nullptr;
}

long param_record_display_enabled(t_object *record, t_symbol *name)
{
    return record && is_record(record) ? param_object_display_enabled(as_record(record), name) : 0;
}

long param_record_before(t_object *a, t_object *b)
{
    return a && b && is_record(a) && is_record(b) && param_hub_param_sort_byorder(as_record(a), as_record(b));
}
