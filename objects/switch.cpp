/*
 * "switch": the messages of the one input the left inlet selects (counted
 * from 1 at the left of the right-hand inlets) pass to the single outlet;
 * the other inputs drop what they receive.
 */
#include "gate_inlets.h"
#include "vyl/translation.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/types.h"

namespace {

using vyl::objects::clamped;

// Steers one of up to a hundred inlets straight to the outlet, so passing messages need no method
// here. switch_int does the steering, for the creation argument as well as for later numbers, and
// state remembers which inlet is open.
constexpr long kMostInputs = 100;

struct Switch {
    t_object ob;
    // Only the first count entries are used; input k sits at index k - 1.
    t_inlet *inlets[kMostInputs];
    // 0 means that no input is open.
    t_atom_long state;
    t_atom_long count;
    t_outlet *outlet;
};

t_class *s_switch_class = nullptr;

void switch_int(Switch *x, t_atom_long v)
{
    // The sign is dropped and the size limited: with 4 inputs, -3 selects input 3 and 9 selects
    // input 4.
    t_atom_long k = clamped(v < 0 ? -v : v, 0, x->count);
    if (k == x->state)
        return;
    // The old inlet is closed before the new one opens, so two are not open at once.
    if (x->state > 0)
        vyl::objects::steer(x->inlets[x->state - 1], nullptr);
    if (k > 0)
        vyl::objects::steer(x->inlets[k - 1], x->outlet);
    x->state = k;
}

void *switch_new(t_atom_long count, t_atom_long state)
{
    auto *x = static_cast<Switch *>(object_alloc(s_switch_class));
    if (!x)
        return nullptr;
    x->count = clamped(count, 2, kMostInputs);
    // Inlets are added from right to left, so counting down puts index 0 leftmost.
    for (t_atom_long k = x->count - 1; k >= 0; --k)
        x->inlets[k] = vyl::objects::new_steered_inlet(&x->ob);
    x->outlet = outlet_new(x, nullptr);
    // Needs the inlets and the outlet in place. Unlike a later message, a negative starting value
    // means off.
    switch_int(x, clamped(state, 0, x->count));
    return x;
}

void switch_bang(Switch *x)
{
    outlet_int(x->outlet, x->state);
}

void switch_assist(Switch *x, void *, long io, long index, char *text)
{
    const long size = vyl::objects::kAssistSize;
    if (io == 1 && index == 0)
        strncpy_zero(text, str_tr("0 Turns switch Off, Non-zero Selects Input"), size);
    else if (io == 1)
        snprintf_zero(text, size, str_tr("Switch Input %d (Currently %s)"), int(index),
                      str_tr(index == x->state ? "Open" : "Closed"));
    else
        strncpy_zero(text, str_tr("Output if Open Input Receives Anything"), size);
}

} // namespace

void switch_initclass(void)
{
    t_class *c = class_new("switch", as_method(switch_new), nullptr, sizeof(Switch), nullptr, ATOMTYPE_DEFLONG,
                           ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(switch_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(stdfloat), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(switch_bang), "bang", 0);
    class_addmethod(c, as_method(switch_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl::objects::control_inlet_is_cold), "inletinfo", ATOMTYPE_CANT, 0);
    s_switch_class = vyl::objects::register_box_class(c);
}
