/*
 * Connection records: objects of the class "dll", one per patch cord,
 * doubly linked into an outlet's chain (or an inlet's list of sources).
 * A record's extension table holds the monitors attached to it by name;
 * the message debugger's watchpoints attach themselves as "monitor".
 */
#include <mutex>

#include "outlet_internal.h"
#include "vyl/class.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/outlet.h"

namespace {

t_class *s_dll_class = nullptr;
std::once_flag s_dll_class_made;

void make_dll_class()
{
    s_dll_class = class_new("dll", as_method(dll_new), as_method(dll_free), sizeof(t_dll), nullptr,
                            ATOMTYPE_CANT, 0);
}

} // namespace

namespace vyl::outlets {

t_dll *find_record(t_dll *head, const void *x)
{
    for (t_dll *r = head; r; r = r->d_next)
        if (r->d_x == x)
            return r;
    return nullptr;
}

} // namespace vyl::outlets

void dll_initclass(void)
{
    std::call_once(s_dll_class_made, make_dll_class);
}

t_dll *dll_new(t_dll *next)
{
    dll_initclass();
    auto *x = s_dll_class ? static_cast<t_dll *>(object_alloc(s_dll_class)) : nullptr;
    if (!x)
        return nullptr;
    x->d_next = next;
    if (next)
        next->d_prev = x;
    return x;
}

void dll_free(t_dll *x)
{
    if (x->d_prev)
        x->d_prev->d_next = x->d_next;
    if (x->d_next)
        x->d_next->d_prev = x->d_prev;
    x->d_prev = nullptr;
    x->d_next = nullptr;
}

void dll_addentry(t_dll *x, long flags, t_symbol *name, t_object *monitor)
{
    if (!x || !name)
        return;
    x->d_flags = flags;
    object_obex_chuck(x, name);
    object_obex_storeflags(x, name, monitor, OBJ_FLAG_REF);
}

void dll_removeentry(t_dll *x, long flags, t_symbol *name)
{
    if (!x)
        return;
    x->d_flags &= ~static_cast<t_atom_long>(flags);
    if (name)
        object_obex_chuck(x, name);
}

void dll_notify(t_dll *x, t_symbol *name, t_symbol *s, long ac, t_atom *av)
{
    t_object *monitor = nullptr;
    if (x && name && object_obex_lookup(x, name, &monitor) == KERNEL_ERR_NONE && monitor)
        object_method(monitor, name, s, reinterpret_cast<void *>(ac), av);
}
