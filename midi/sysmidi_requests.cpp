/*
 * Requests that the MIDI system passes on to a driver: making a port
 * ("createinport", "createoutport": name, then the driver, the default
 * driver when none is named), deleting one ("deleteinport",
 * "deleteoutport"), and "driver", which hands any message to every driver
 * that has a method of that name, on the main thread.
 */
#include "sysmidi_internal.h"
#include "vyl/defer.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

/* The name the request's atoms begin with, or null after posting why not. */
t_symbol *requested_name(t_symbol *s, long argc, t_atom *argv)
{
    if (argc < 1) {
        error("sysmidi: %s: missing arguments", s->s_name);
        return nullptr;
    }
    if (atom_gettype(argv) != ATOMTYPE_SYM) {
        error("sysmidi: %s: bad arguments", s->s_name);
        return nullptr;
    }
    return atom_getsym(argv);
}

void create_port(t_symbol *s, long isinput, long argc, t_atom *argv)
{
    t_symbol *name = requested_name(s, argc, argv);
    if (!name)
        return;
    if (sysmidi_nametoport(name, isinput)) {
        error("sysmidi: %s: port %s already exists", s->s_name, name->s_name);
        return;
    }
    t_symbol *wanted = argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_SYM ? atom_getsym(argv + 1)
                                                                          : gensym(SYSMIDI_DEFAULT_DRIVER);
    t_sysmididriver *driver = vyl::midi::driver_named(wanted);
    if (!driver) {
        error("sysmidi: %s: no driver %s", s->s_name, wanted->s_name);
        return;
    }
    if (!zgetfn(&driver->d_ob, s)) {
        error("sysmidi: %s: %s does not support dynamic port creation", s->s_name, wanted->s_name);
        return;
    }
    object_method_typed(driver, s, argc, argv, nullptr);
}

void delete_port(t_symbol *s, long isinput, long argc, t_atom *argv)
{
    t_symbol *name = requested_name(s, argc, argv);
    if (!name)
        return;
    t_midiportinfo *port = sysmidi_nametoport(name, isinput);
    if (!port) {
        error("sysmidi: %s: no port %s", s->s_name, name->s_name);
        return;
    }
    if (!port->p_driver || !zgetfn(port->p_driver, s)) {
        error("sysmidi: %s: driver doesn't delete ports", s->s_name);
        return;
    }
    t_atom_long answer = 0;
    object_method(port->p_driver, s, port, reinterpret_cast<void *>(isinput), &answer);
    if (!answer) {
        error("sysmidi: %s: port %s cannot be deleted", s->s_name, name->s_name);
        return;
    }
    port->p_deleted = 1;
    sysmidi_deletemarked(isinput);
}

void sysmidi_createinport(t_sysmidi *, t_symbol *s, long argc, t_atom *argv)
{
    create_port(s, 1, argc, argv);
}

void sysmidi_createoutport(t_sysmidi *, t_symbol *s, long argc, t_atom *argv)
{
    create_port(s, 0, argc, argv);
}

void sysmidi_deleteinport(t_sysmidi *, t_symbol *s, long argc, t_atom *argv)
{
    delete_port(s, 1, argc, argv);
}

void sysmidi_deleteoutport(t_sysmidi *, t_symbol *s, long argc, t_atom *argv)
{
    delete_port(s, 0, argc, argv);
}

/* On the main thread, with the message that "driver" carried. */
void send_to_driver(t_object *driver, t_symbol *s, short argc, t_atom *argv)
{
    object_method_typed(driver, s, argc, argv, nullptr);
}

void sysmidi_driver(t_sysmidi *, t_symbol *, long argc, t_atom *argv)
{
    sysmidi_openports(nullptr);
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM)
        return;
    t_symbol *message = atom_getsym(argv);
    vyl::midi::each_driver([&](t_sysmididriver *driver) {
        if (zgetfn(&driver->d_ob, message))
            defer(driver, as_method(send_to_driver), message, static_cast<short>(argc - 1), argv + 1);
    });
}

} // namespace

namespace vyl::midi {

void add_port_request_methods(t_class *c)
{
    class_addmethod(c, as_method(sysmidi_createinport), "createinport", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(sysmidi_createoutport), "createoutport", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(sysmidi_deleteinport), "deleteinport", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(sysmidi_deleteoutport), "deleteoutport", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(sysmidi_driver), "driver", ATOMTYPE_GIMME, 0);
}

} // namespace vyl::midi
