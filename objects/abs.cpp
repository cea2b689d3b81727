/*
 * "abs": the absolute value of a number, as an integer or, when the box's
 * first argument is a float, as a float.
 */
#include <cstdint>

#include "objects_internal.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

enum Mode : long { kInteger = 1, kFloat = 2 };

struct Abs {
    t_object ob;
    long mode;
    t_outlet *outlet;
};

t_class *s_abs_class = nullptr;

/* The most negative integer is its own absolute value, as two's
   complement wraps it, rather than an overflow. */
t_atom_long wrapped_abs(t_atom_long n)
{
    auto u = static_cast<uint64_t>(n);
    return static_cast<t_atom_long>(n < 0 ? ~u + 1 : u);
}

void *abs_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Abs *>(object_alloc(s_abs_class));
    if (!x)
        return nullptr;
    x->mode = argc > 0 && atom_gettype(argv) == ATOMTYPE_FLOAT ? kFloat : kInteger;
    x->outlet = outlet_new(x, x->mode == kFloat ? "float" : "int");
    return x;
}

void abs_int(Abs *x, t_atom_long n)
{
    t_atom_long a = wrapped_abs(n);
    if (x->mode == kFloat)
        outlet_float(x->outlet, double(float(a)));
    else
        outlet_int(x->outlet, a);
}

void abs_float(Abs *x, double f)
{
    if (x->mode == kFloat)
        outlet_float(x->outlet, std::fabs(f));
    else
        outlet_int(x->outlet, wrapped_abs(vyl::objects::float_to_long(f)));
}

void abs_assist(Abs *, void *, long io, long, char *text)
{
    strncpy_zero(text, str_tr(io == 1 ? " Input for Absolute Value" : " Absolute Value of Input"),
                 vyl::objects::kAssistSize);
}

} // namespace

void abs_initclass(void)
{
    t_class *c = class_new("abs", as_method(abs_new), nullptr, sizeof(Abs), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(abs_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(abs_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(abs_assist), "assist", ATOMTYPE_CANT, 0);
    s_abs_class = vyl::objects::register_box_class(c);
}
