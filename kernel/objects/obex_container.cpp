/*
 * The obex container: the placeholder that stands first in the inlet slot of
 * an object without extra inlets, so that the object has somewhere to keep
 * its extension table.  It is laid out like an inlet and leaves the slot the
 * way an inlet does; an inlet added later takes the table over and frees it.
 */
#include <mutex>

#include "vyl/class.h"
#include "vyl/common_symbols.h"
#include "vyl/obex.h"
#include "vyl/object.h"

#include "registration_state.h"

namespace {

t_class *g_container_class = nullptr;
std::once_flag g_made;

/* Unlinks the container from its owner's inlet slot, as freeing an inlet
   does. */
void obex_container_free(t_obex_container *x)
{
    if (!x->c_owner)
        return;
    auto **slot = reinterpret_cast<t_obex_container **>(&x->c_owner->o_inlet);
    if (*slot == x)
        *slot = static_cast<t_obex_container *>(x->c_next);
}

void make_class()
{
    t_class *c = class_new("obex_container", as_method(obex_container_new),
                           as_method(obex_container_free), sizeof(t_obex_container), nullptr,
                           ATOMTYPE_CANT, 0);
    if (!c)
        return;
    c->c_tiny = 1;
    class_register(_sym_(nobox), c);
    g_container_class = c;
}

} // namespace

void obex_container_init(void)
{
    std::call_once(g_made, make_class);
}

t_object *obex_container_new(t_object *owner)
{
    obex_container_init();
    auto *x = static_cast<t_obex_container *>(object_alloc(g_container_class));
    if (!x)
        return nullptr;
    x->c_destination = nullptr;
    x->c_owner = owner;
    x->c_from = nullptr;
    x->c_method = nullptr;
    x->c_next = nullptr;
    x->c_sources = nullptr;
    x->c_extension = nullptr;
    x->c_reserved = nullptr;
    return reinterpret_cast<t_object *>(x);
}
