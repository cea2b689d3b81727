/*
 * "gate": messages at the right inlet pass to the one outlet the left
 * inlet opens (counted from 1 at the left), or nowhere while it is closed.
 */
#include "gate_inlets.h"
#include "vyl/translation.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/types.h"

namespace {

using vyl::objects::clamped;

constexpr long kMostOutlets = 100;

// The fields state and gated must agree: 0 goes with a closed inlet, k with one steered to
// outlets[k - 1]. gate_int sets both, so changes should go through it.
struct Gate {
    t_object ob;
    t_outlet *outlets[kMostOutlets];
    t_inlet *gated;
    int32_t count;
    t_atom_long state;
};

t_class *s_gate_class = nullptr;

void gate_int(Gate *x, t_atom_long v)
{
    if (v == 0) {
        vyl::objects::steer(x->gated, nullptr);
        x->state = 0;
        return;
    }
    // A negative number opens the first outlet, and one above count opens the last: with 4
    // outlets, -3 gives 1 and 7 gives 4.
    x->state = v < 0 ? 1 : clamped(v, 1, x->count);
    vyl::objects::steer(x->gated, x->outlets[x->state - 1]);
}

void *gate_new(t_atom_long count, t_atom_long state)
{
    auto *x = static_cast<Gate *>(object_alloc(s_gate_class));
    if (!x)
        return nullptr;
    // The array has fixed room and gate_bang needs outlets[0], so count stays within 1 to
    // kMostOutlets. Without typed arguments both values are 0, which gives one outlet, closed.
    x->count = int32_t(clamped(count, 1, kMostOutlets));
    // Outlets are added from right to left, so index 0 ends up leftmost.
    for (int32_t k = x->count - 1; k >= 0; --k)
        x->outlets[k] = outlet_new(x, nullptr);
    x->gated = vyl::objects::new_steered_inlet(&x->ob);
    // Comes last because gate_int uses the outlets and the inlet. A negative state is clamped to
    // closed here, unlike a negative number received later.
    gate_int(x, clamped(state, 0, x->count));
    return x;
}

void gate_bang(Gate *x)
{
    outlet_int(x->outlets[0], x->state);
}

void gate_assist(Gate *x, void *, long io, long index, char *text)
{
    const long size = vyl::objects::kAssistSize;
    if (io == 1)
        strncpy_zero(text, str_tr(index == 0 ? " 0 Closes gate, Non-zero Opens Gate Outlet" : " Incoming Gated Messages"),
                     size);
    else
        snprintf_zero(text, size, str_tr("Gate Output %d (Currently %s)"), int(index + 1),
                      str_tr(index + 1 == x->state ? "Open" : "Closed"));
}

} // namespace

void gate_initclass(void)
{
    t_class *c = class_new("gate", as_method(gate_new), nullptr, sizeof(Gate), nullptr, ATOMTYPE_DEFLONG,
                           ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(gate_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(stdfloat), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(gate_bang), "bang", 0);
    class_addmethod(c, as_method(gate_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl::objects::control_inlet_is_cold), "inletinfo", ATOMTYPE_CANT, 0);
    s_gate_class = vyl::objects::register_box_class(c);
}
