/*
 * The list of outlets connected to an inlet.  Each connection to an inlet
 * adds a record whose destination field holds the source outlet and whose
 * method field holds that outlet's own connection record; disconnecting
 * drops it.  Inconsistencies are reported and do not stop the edit.
 */
#include "outlet_internal.h"
#include "vyl/object.h"
#include "vyl/post.h"

namespace {

t_dll *source_record(t_inlet *x, t_outlet *outlet)
{
    return vyl::outlets::find_record(x->i_sources, outlet);
}

void add_source(t_inlet *x, t_outlet *outlet, t_dll *record)
{
    if (!vyl::outlets::is_outlet(outlet)) {
        error("inlet: can only be connected to outlets");
        return;
    }
    if (source_record(x, outlet))
        bug("inlet_notify: already in table");
    t_dll *r = dll_new(x->i_sources);
    if (!r) {
        error("inlet_notify: out of memory");
        return;
    }
    r->d_x = outlet;
    r->d_fn = reinterpret_cast<method>(record);
    x->i_sources = r;
}

void drop_source(t_inlet *x, t_outlet *outlet)
{
    t_dll *r = source_record(x, outlet);
    if (!r) {
        bug("disconnect: not in inlet");
        inlet_print(x);
        return;
    }
    if (x->i_sources == r)
        x->i_sources = r->d_next;
    object_free(r);
}

} // namespace

void inlet_notify(t_inlet *x, t_outlet *outlet, t_dll *record)
{
    if (!x)
        return;
    if (record)
        add_source(x, outlet, record);
    else
        drop_source(x, outlet);
}

void inlet_print(t_inlet *x)
{
    post("inlet:");
    for (t_dll *r = x ? x->i_sources : nullptr; r; r = r->d_next) {
        poststring(" ");
        poststring(object_classname(r->d_x)->s_name);
    }
}
