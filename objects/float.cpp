/*
 * The float holder "float" (also "f"), made through the legacy creator
 * "#N": holds one float, sends it on bang, sets it and sends it on a number
 * at the left, sets it silently from the right inlet, and sends it to a
 * named object with "send".
 */
#include "number_send.h"
#include "objects_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/types.h"

namespace {

struct Float {
    t_object ob;
    double value;
};

t_legacy_class s_float_class = nullptr;

void float_bang(Float *x)
{
    outlet_float(outlet_nth(&x->ob, 0), x->value);
}

void float_float(Float *x, double f)
{
    x->value = f;
    float_bang(x);
}

void float_int(Float *x, t_atom_long n)
{
    float_float(x, double(n));
}

void float_in1(Float *x, double f)
{
    x->value = f;
}

void float_send(Float *x, t_symbol *, long argc, t_atom *argv)
{
    t_object *target = vyl::objects::send_target(&x->ob, argc, argv);
    if (!target)
        return;
    if (argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_LONG)
        x->value = double(float(atom_getlong(argv + 1)));
    else if (argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_FLOAT)
        x->value = atom_getfloat(argv + 1);
    t_atom a;
    atom_setfloat(&a, x->value);
    typedmess(target, _sym_(float), 1, &a);
}

void float_assist(Float *, void *, long io, long index, char *text)
{
    vyl::objects::write_number_assist(text, io, index);
}

void float_setup(void)
{
    c_new(gensym("float"), nullptr, sizeof(Float), 0, 0);
    c_addmess(as_method(float_bang), _sym_(bang), 0);
    c_addmess(as_method(float_int), _sym_(int), ATOMTYPE_LONG, 0);
    c_addmess(as_method(float_float), _sym_(float), ATOMTYPE_FLOAT, 0);
    c_addmess(as_method(float_in1), gensym("in1"), ATOMTYPE_FLOAT, 0);
    c_addmess(as_method(float_in1), _sym_(set), ATOMTYPE_FLOAT, 0);
    c_addmess(as_method(float_send), gensym("send"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(float_assist), _sym_(assist), ATOMTYPE_CANT, 0);
    c_addmess(as_method(stdinletinfo), gensym("inletinfo"), ATOMTYPE_CANT, 0);
}

} // namespace

extern "C" void *real_new(double value)
{
    auto *x = static_cast<Float *>(box_obj_new(&s_float_class, as_method(float_setup)));
    if (!x)
        return nullptr;
    outlet_new(x, "float");
    inlet4(x, x, "float", "in1");
    x->value = value;
    return x;
}
