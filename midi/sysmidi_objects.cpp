/*
 * Port changes carried to the MIDI objects: "updateobjects" (a port's
 * settings changed) and "reassignobjects" (a port goes away) call
 * "inportupdate" / "outportupdate" or "inportdeleted" / "outportdeleted"
 * with the port on every object of every patcher that has such a method.
 * A port is freed right after "reassignobjects", so every object that
 * held it has moved to another port by then; every top patcher is told,
 * windowed or not.  The MIDI Setup window may
 * replace both messages with its own, which carry the change the same way.
 */
#include "sysmidi_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"

namespace {

struct Change {
    t_symbol *message;
    t_midiportinfo *port;
    long isinput;
    bool update; /* update messages also pass the direction */
};

long tell_object(void *arg, t_object *target, void *, long, t_object **)
{
    const auto *change = static_cast<const Change *>(arg);
    if (!target || !zgetfn(target, change->message))
        return 0;
    if (change->update)
        object_method(target, change->message, change->port, reinterpret_cast<void *>(change->isinput));
    else
        object_method(target, change->message, change->port);
    return 0;
}

long tell_patcher(t_object *patcher, void *arg)
{
    t_object *stopped = nullptr;
    object_method(patcher, gensym("iterate"), reinterpret_cast<void *>(tell_object), arg,
                  reinterpret_cast<void *>(static_cast<long>(JPATCHER_ITERATE_OBJECTSONLY | JPATCHER_ITERATE_DESCEND)), &stopped);
    return 0;
}

/* Every top patcher, with a window or not: an object left on a port
   that goes would hold a freed record. */
void carry(t_symbol *message, t_midiportinfo *port, long isinput, bool update)
{
    Change change{message, port, isinput, update};
    for (t_object *patcher : jpatcher_toppatchers())
        tell_patcher(patcher, &change);
}

void sysmidi_updateobjects_method(t_sysmidi *, t_midiportinfo *port, long isinput)
{
    carry(gensym(isinput ? "inportupdate" : "outportupdate"), port, isinput, true);
}

void sysmidi_reassignobjects(t_sysmidi *, t_midiportinfo *port, long isinput)
{
    carry(gensym(isinput ? "inportdeleted" : "outportdeleted"), port, isinput, false);
}

} // namespace

namespace vyl::midi {

void add_object_update_methods(t_class *c)
{
    class_addmethod(c, as_method(sysmidi_updateobjects_method), "updateobjects", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sysmidi_reassignobjects), "reassignobjects", ATOMTYPE_CANT, 0);
}

} // namespace vyl::midi
