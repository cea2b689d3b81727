/*
 * "int" (alias "i"): holds one integer, sends it on bang, sets it and sends
 * it on a number at the left, sets it silently from the right inlet, and
 * sends it to a named object with "send".
 */
#include "number_send.h"
#include "objects_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/types.h"

namespace {

struct Int {
    t_object ob;
    t_atom_long value;
};

t_class *s_int_class = nullptr;

void *int_new(t_atom_long value)
{
    auto *x = static_cast<Int *>(object_alloc(s_int_class));
    if (!x)
        return nullptr;
    outlet_new(x, "int");
    intin(x, 1);
    x->value = value;
    return x;
}

void int_bang(Int *x)
{
    outlet_int(outlet_nth(&x->ob, 0), x->value);
}

void int_int(Int *x, t_atom_long n)
{
    x->value = n;
    int_bang(x);
}

void int_in1(Int *x, t_atom_long n)
{
    x->value = n;
}

void int_send(Int *x, t_symbol *, long argc, t_atom *argv)
{
    t_object *target = vyl::objects::send_target(&x->ob, argc, argv);
    if (!target)
        return;
    if (argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_LONG)
        x->value = atom_getlong(argv + 1);
    object_method(target, _sym_(int), reinterpret_cast<void *>(x->value));
}

void int_assist(Int *, void *, long io, long index, char *text)
{
    vyl::objects::write_number_assist(text, io, index);
}

} // namespace

void int_initclass(void)
{
    t_class *c = class_new("int", as_method(int_new), nullptr, sizeof(Int), nullptr, ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(int_bang), "bang", 0);
    class_addmethod(c, as_method(int_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(stdfloat), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(int_in1), "in1", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(int_in1), "set", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(int_send), "send", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(int_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    s_int_class = vyl::objects::register_box_class(c, "i");
}
