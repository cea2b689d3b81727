/*
 * "accum": holds a number that the middle inlet adds to and the right inlet
 * multiplies.  Made with a float it works in floats; otherwise its outlet
 * sends the held value rounded half away from zero as an integer.
 */
#include "objects_internal.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

// The number is kept as a double in both modes, so fractions survive in integer mode and are
// rounded only on the way out. The left inlet stores and sends at once, while the other two change
// the value silently until a bang. The float flag, fixed when the box is made, picks the outlet
// type, the middle inlet's type and how "set" reads its argument.
struct Accum {
    t_object ob;
    double value;
    char floatmode;
};

t_class *s_accum_class = nullptr;

void *accum_new(t_symbol *, long argc, t_atom *argv)
{
    bool floatmode = argc > 0 && atom_gettype(argv) == ATOMTYPE_FLOAT;
    // A first argument that is neither integer nor float refuses the box; this happens before
    // allocation, so there is nothing to release.
    if (argc > 0 && !floatmode && atom_gettype(argv) != ATOMTYPE_LONG) {
        object_error(vyl::objects::building_box(), "accum: bad input arg");
        return nullptr;
    }
    auto *x = static_cast<Accum *>(object_alloc(s_accum_class));
    if (!x)
        return nullptr;
    x->floatmode = floatmode;
    x->value = argc > 0 ? atom_getfloat(argv) : 0.0;
    outlet_new(x, floatmode ? "float" : "int");
    // The multiplying inlet is made before the adding one, which places it further right; the
    // assist texts count on that order.
    inlet4(x, x, "float", "in2");
    if (floatmode)
        floatin(x, 1);
    else
        intin(x, 1);
    return x;
}

void accum_bang(Accum *x)
{
    auto *out = outlet_nth(&x->ob, 0);
    // The cast cuts towards zero, so the half is added on the side of the sign: 2.5 sends 3 and
    // -2.5 sends -3. The held value stays 2.5, and adding 1 then sends 4, from 3.5.
    if (x->floatmode)
        outlet_float(out, x->value);
    else
        outlet_int(out, t_atom_long(x->value >= 0 ? x->value + 0.5 : x->value - 0.5));
}

void accum_float(Accum *x, double f)
{
    x->value = f;
    accum_bang(x);
}

void accum_int(Accum *x, t_atom_long n)
{
    // A double holds integers exactly only up to 2^53 in size; larger ones may be rounded here.
    accum_float(x, double(n));
}

void accum_set(Accum *x, t_symbol *, long argc, t_atom *argv)
{
    // Without an argument the value stays as it was. Nothing is sent in either case.
    if (argc < 1)
        return;
    x->value = x->floatmode ? atom_getfloat(argv) : double(atom_getlong(argv));
}

void accum_in1(Accum *x, t_atom_long n)
{
    x->value += double(n);
}

void accum_ft1(Accum *x, double f)
{
    x->value += f;
}

void accum_in2(Accum *x, double f)
{
    x->value *= f;
}

void accum_assist(Accum *, void *, long io, long index, char *text)
{
    const char *const inlets[] = {" int Sets and Outputs Value, bang Outputs Value", " Add Input to Current Value",
                                  " Multiplies Current Value by Input"};
    // An inlet index outside 0 to 2 falls back to the first text.
    const char *what = io == 2 ? " Accumulator Output" : inlets[index >= 0 && index < 3 ? index : 0];
    strncpy_zero(text, str_tr(what), vyl::objects::kAssistSize);
}

} // namespace

void accum_initclass(void)
{
    t_class *c = class_new("accum", as_method(accum_new), nullptr, sizeof(Accum), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(accum_bang), "bang", 0);
    class_addmethod(c, as_method(accum_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(accum_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(accum_set), "set", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(accum_in1), "in1", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(accum_ft1), "ft1", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(accum_in2), "in2", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(accum_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    s_accum_class = vyl::objects::register_box_class(c);
}
