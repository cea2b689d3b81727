/*
 * "receive" (alias "r"): hands on, from its outlet, every message posted to
 * the bus of its name.  The outlet itself hangs on the bus (on the peer of
 * the receive's scheduler), so a message leaves it without calling the
 * receive and without a hop from the peer's outlet.  A receive made without a name has an inlet, and "set" gives it
 * one; names change on the main thread.
 */
#include "objects_internal.h"
#include "through_internal.h"
#include "vyl/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/through.h"
#include "vyl/internal/types.h"

namespace {

struct Receive {
    t_object ob;
    t_through *bus;
    t_scheduler *scheduler;
    t_atom_long unnamed;
};

t_class *s_receive_class = nullptr;

t_outlet *outlet_of(Receive *x)
{
    return outlet_nth(&x->ob, 0);
}

void connect(Receive *x, t_through *bus)
{
    x->bus = bus;
    vyl::objects::bus_attach_outlet(bus, x->scheduler, outlet_of(x));
}

void disconnect(Receive *x)
{
    if (!x->bus)
        return;
    vyl::objects::bus_detach_outlet(x->bus, x->scheduler, outlet_of(x));
    through_detach(x->bus);
    x->bus = nullptr;
}

void *receive_new(t_symbol *name)
{
    bool named = name && name != _sym_(nothing);
    t_through *bus = named ? through_new(name) : nullptr;
    if (named && !bus)
        return nullptr;
    s_receive_class->c_noinlet = named ? 1 : 0; /* an unnamed receive keeps its inlet for "set" */
    auto *x = static_cast<Receive *>(object_alloc(s_receive_class));
    if (!x) {
        through_detach(bus);
        return nullptr;
    }
    x->scheduler = scheduler_fromobject(&x->ob);
    outlet_new(x, nullptr);
    x->unnamed = !named;
    if (bus)
        connect(x, bus);
    return x;
}

void receive_free(Receive *x)
{
    disconnect(x);
}

void receive_doset(Receive *x, t_symbol *name, long, t_atom *)
{
    if (x->bus && through_name(x->bus) == name)
        return;
    if (!name || name == _sym_(nothing)) {
        disconnect(x);
        return;
    }
    t_through *bus = through_new(name);
    if (!bus)
        return;
    disconnect(x);
    connect(x, bus);
}

void receive_set(Receive *x, t_symbol *name)
{
    defer(x, as_method(receive_doset), name, 0, nullptr);
}

void receive_dblclick(Receive *)
{
}

void receive_assist(Receive *x, void *, long io, long, char *text)
{
    t_symbol *name = through_name(x->bus);
    if (io == 1)
        snprintf_zero(text, vyl::objects::kAssistSize, str_tr("set Changes Receive Source (currently %s)"),
                      name ? name->s_name : str_tr("not assigned"));
    else
        snprintf_zero(text, vyl::objects::kAssistSize, str_tr("Message Received from send %s"),
                      name ? name->s_name : "");
}

} // namespace

void receive_initclass(void)
{
    through_initclass();
    t_class *c = class_new("receive", as_method(receive_new), as_method(receive_free), sizeof(Receive), nullptr,
                           ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(receive_set), "set", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(receive_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(receive_dblclick), "dblclick", ATOMTYPE_CANT, 0);
    vyl::objects::set_method_label(c, "dblclick", "\"Show Others\"");
    s_receive_class = vyl::objects::register_box_class(c, "r");
}
