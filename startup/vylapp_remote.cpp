/*
 * The application object's messages of remote control: "startvylserver"
 * (an optional port) makes the process's single server once and starts
 * it, "stopvylserver" frees it, "debugipc" switches the remote trace.
 */
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/remote.h"
#include "vyl/internal/types.h"

#include "startup_internal.h"

namespace {

/* Only the first argument, the port, counts. */
void vylapp_startvylserver(t_object *, t_symbol *s, long argc, t_atom *argv)
{
    cpost("vyl_startvylserver\n");
    if (vylserver_instance())
        return;
    if (t_object *server = vylserver_new())
        vylserver_start(server, s, argc > 0 ? 1 : 0, argv);
}

void vylapp_stopvylserver(t_object *)
{
    if (t_object *server = vylserver_instance())
        vylserver_release(server);
}

void vylapp_debugipc(t_object *, long on)
{
    vylremote_settrace(on);
}

} // namespace

void vylapp_remoteclass(t_class *c)
{
    class_addmethod(c, as_method(vylapp_startvylserver), "startvylserver", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_stopvylserver), "stopvylserver", 0);
    class_addmethod(c, as_method(vylapp_debugipc), "debugipc", ATOMTYPE_LONG, 0);
}
