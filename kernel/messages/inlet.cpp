/*
 * An owner's chain of extra inlets: making inlets at the head, the end or
 * after another one, counting and indexing them, deleting one, and the
 * inlet's end.  The first record of the chain may hold the owner's
 * extension table; an owner without inlets keeps it in an obex container
 * placeholder instead, which counts as no inlet and gives the table to the
 * first inlet made.
 *
 * The list of outlets connected to an inlet.  Each connection to an inlet
 * adds a record whose destination field holds the source outlet and whose
 * method field holds that outlet's own connection record; disconnecting
 * drops it.  Inconsistencies are reported and do not stop the edit.
 *
 * The number conversions of inlets: floats arriving where an int is taken,
 * and atom counts passed on to the calls that take a 16-bit count.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "outlet_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/types.h"

namespace {

t_inlet **inlet_slot(t_object *owner)
{
    return reinterpret_cast<t_inlet **>(&owner->o_inlet);
}

/* Only objects with the full header have an inlet slot. */
bool has_slots(t_object *owner)
{
    t_class *c = object_class(owner);
    return c && !c->c_tiny;
}

/* Asked for every inlet found or added by number. */
bool is_placeholder(const void *record)
{
    static t_symbol *const container = gensym("obex_container");
    return record && object_classname(const_cast<void *>(record)) == container;
}

t_inlet *make_inlet(t_object *owner, t_object *destination, t_symbol *from, t_symbol *to)
{
    if (owner && !has_slots(owner)) {
        error("inlet: %s has no inlet slot", object_classname(owner)->s_name);
        return nullptr;
    }
    t_class *c = inlet_getclass();
    auto *x = c ? static_cast<t_inlet *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    x->i_dest = destination;
    x->i_owner = owner;
    vyl::outlets::note_inlet_destination(owner, destination);
    x->i_from = from;
    x->i_fn = to && destination ? getfn(destination, to) : as_method(nullfn);
    return x;
}

/* Frees a placeholder standing first in the slot, after handing its
   table on to `heir`; freeing it unlinks it. */
void retire_placeholder(t_object *owner, t_inlet *heir)
{
    auto *placeholder = reinterpret_cast<t_obex_container *>(*inlet_slot(owner));
    heir->i_extension = placeholder->c_extension;
    placeholder->c_extension = nullptr;
    freeobject(placeholder);
}

/* The link that points at `x` in its owner's chain, or null. */
t_inlet **link_to(t_inlet *x)
{
    for (t_inlet **link = inlet_slot(x->i_owner); *link; link = &(*link)->i_next)
        if (*link == x)
            return link;
    return nullptr;
}

t_inlet **end_of(t_object *owner)
{
    t_inlet **link = inlet_slot(owner);
    while (*link)
        link = &(*link)->i_next;
    return link;
}

void link_after(t_inlet **link, t_inlet *x)
{
    x->i_next = *link;
    *link = x;
}

/* An inlet removed while outlets still lead into it takes their
   connections with it. */
void disconnect_sources(t_inlet *x)
{
    while (t_dll *r = x->i_sources) {
        auto *source = static_cast<t_outlet *>(r->d_x);
        if (source && outlet_getorder(source, reinterpret_cast<t_object *>(x)) >= 0) {
            outlet_rm(source, reinterpret_cast<t_object *>(x));
            continue;
        }
        x->i_sources = r->d_next;
        object_free(r);
    }
}

} // namespace

long object_isinlet(void *x)
{
    return vyl::outlets::is_inlet(x) ? 1 : 0;
}

t_inlet *c_inlet_new(t_object *owner, t_object *destination, t_symbol *from, t_symbol *to)
{
    t_inlet *x = make_inlet(owner, destination, from, to);
    if (!x || !owner)
        return x;
    t_inlet *first = *inlet_slot(owner);
    if (is_placeholder(first)) {
        retire_placeholder(owner, x);
    } else if (first && first->i_extension) {
        x->i_extension = first->i_extension;
        first->i_extension = nullptr;
    }
    link_after(inlet_slot(owner), x);
    return x;
}

t_inlet *inlet_append(t_object *owner, t_object *destination, t_symbol *from, t_symbol *to)
{
    t_inlet *x = make_inlet(owner, destination, from, to);
    if (!x || !owner)
        return x;
    if (auto *first = *inlet_slot(owner); is_placeholder(first)) {
        if (first->i_next)
            error("%s: inlet obex_container should be only inlet, but is not", object_classname(owner)->s_name);
        retire_placeholder(owner, x);
        /* The table belongs to whatever now stands first. */
        if (t_inlet *rest = *inlet_slot(owner)) {
            rest->i_extension = x->i_extension;
            x->i_extension = nullptr;
        }
    }
    link_after(end_of(owner), x);
    return x;
}

t_inlet *inlet_insert_after(t_object *owner, t_object *destination, t_symbol *from, t_symbol *to,
                            t_inlet *previous)
{
    if (!previous)
        return c_inlet_new(owner, destination, from, to);
    if (!owner || previous->i_owner != owner || !link_to(previous)) {
        error("inlet_insert_after: the previous inlet is not one of the object's inlets");
        return nullptr;
    }
    t_inlet *x = make_inlet(owner, destination, from, to);
    if (x)
        link_after(&previous->i_next, x);
    return x;
}

void inlet_to(t_inlet *x, t_object *destination)
{
    if (!x)
        return;
    x->i_dest = destination;
    vyl::outlets::note_inlet_destination(x->i_owner, destination);
}

void inlet_chain(t_inlet *x)
{
    if (!x)
        return;
    if (!vyl::outlets::is_outlet(x->i_dest)) {
        error("inlet_chain: the inlet does not lead to an outlet");
        return;
    }
    reinterpret_cast<t_outlet *>(x->i_dest)->o_feeder = x;
}

long inlet_count(t_object *owner)
{
    if (!owner || !has_slots(owner))
        return 0;
    t_inlet *first = *inlet_slot(owner);
    if (is_placeholder(first))
        return 0;
    long n = inlet_hasleftmost(owner);
    for (t_inlet *i = first; i; i = i->i_next)
        ++n;
    return n;
}

t_object *inlet_nth(t_object *owner, long n)
{
    if (!owner || n < 0 || !has_slots(owner) || is_placeholder(*inlet_slot(owner)))
        return nullptr;
    if (n == 0)
        return owner;
    t_inlet *i = *inlet_slot(owner);
    while (i && --n > 0)
        i = i->i_next;
    return reinterpret_cast<t_object *>(i);
}

void inlet_delete(t_inlet *x)
{
    if (!x || !x->i_owner)
        return;
    t_object *owner = x->i_owner;
    t_object *patcher = nullptr;
    t_object *box = nullptr;
    if (object_obex_lookup(owner, _sym_(pound_P), &patcher) == KERNEL_ERR_NONE &&
        object_obex_lookup(owner, _sym_(pound_B), &box) == KERNEL_ERR_NONE && patcher && box)
        object_method(patcher, gensym("freelinesconnectedto"), box, nullptr, x);
    if (x->i_extension) {
        if (!x->i_next)
            x->i_next = reinterpret_cast<t_inlet *>(obex_container_new(owner));
        if (x->i_next) {
            x->i_next->i_extension = x->i_extension;
            x->i_extension = nullptr;
        }
    }
    freeobject(x);
}

void inlet_free(t_inlet *x)
{
    disconnect_sources(x);
    if (x->i_extension) {
        obex_free(x->i_extension);
        x->i_extension = nullptr;
    }
    if (!x->i_owner)
        return;
    if (t_inlet **link = link_to(x))
        *link = x->i_next;
    else
        bug("inlet: %s: didn't find it", object_classname(x->i_owner)->s_name);
}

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

namespace vyl::outlets {


short short_count(t_object *owner, long ac)
{
    constexpr long most = std::numeric_limits<short>::max();
    if (ac <= most)
        return static_cast<short>(ac < std::numeric_limits<short>::min() ? -1 : ac);
    object_error(owner, "list of %ld atoms cut to %ld", ac, most);
    return static_cast<short>(most);
}

} // namespace vyl::outlets
