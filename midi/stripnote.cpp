/*
 * "stripnote": passes note-on messages and drops note-offs.  The velocity
 * in the right inlet is stored; a pitch in the left inlet goes out with it
 * (velocity first, then the pitch) unless the stored velocity is 0.
 */
#include "midiobjects_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/midiobjects.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"

namespace {

// Gates pitches on the last velocity heard, so one stored number is the only state kept between
// messages. A value in the right inlet changes that number and sends nothing; a value in the left
// inlet either triggers output or is dropped. Floats are cut to integers and then follow the same
// rules. The velocity therefore has to arrive before the pitch it belongs to.
struct StripNote {
    t_object ob;
    t_outlet *pitch;
    t_outlet *velocity_out;
    t_atom_long velocity;
};

t_class *s_class = nullptr;

void stripnote_int(StripNote *x, t_atom_long pitch)
{
    // The stored velocity is not used up by a pitch: after 64, the pitches 60 and 62 both go out
    // with 64, until a 0 arrives.
    if (x->velocity == 0)
        return;
    outlet_int(x->velocity_out, x->velocity);
    outlet_int(x->pitch, pitch);
}

void stripnote_float(StripNote *x, double pitch)
{
    stripnote_int(x, static_cast<t_atom_long>(pitch));
}

void stripnote_in1(StripNote *x, t_atom_long velocity)
{
    x->velocity = velocity;
}

void stripnote_ft1(StripNote *x, double velocity)
{
    // Truncation comes before the test for 0, so 0.7 is stored as 0 and silences the pitches that
    // follow.
    x->velocity = static_cast<t_atom_long>(velocity);
}

void stripnote_assist(StripNote *, void *, long io, long index, char *text)
{
    if (io == 1)
        vyl::midi::set_assist(text, index == 0 ? " Pitch (from notein Left Outlet)"
                                               : " Velocity (from notein Velocity Outlet)");
    else
        vyl::midi::set_assist(text, index == 0 ? " Pitch" : " Velocity if Note-on Message");
}

} // namespace

void *stripnote_new(void)
{
    auto *x = s_class ? static_cast<StripNote *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    intin(x, 1);
    // Outlets are made from right to left, so the velocity outlet, made first, is the right one.
    x->velocity_out = intout(x);
    x->pitch = intout(x);
    return x;
}

void stripnote_initclass(void)
{
    t_class *c = class_new("stripnote", as_method(stripnote_new), nullptr, sizeof(StripNote), nullptr, 0);
    class_addmethod(c, as_method(stripnote_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(stripnote_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(stripnote_in1), "in1", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(stripnote_ft1), "ft1", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stripnote_assist), "assist", ATOMTYPE_CANT, 0);
    class_register(_sym_(box), c);
    s_class = c;
}
