/*
 * "swap" and "fswap", made through the legacy creator "#N": a number at the
 * left is sent from the right outlet, then the number held from the right
 * inlet is sent from the left outlet.  "fswap" keeps its left number as a
 * float; an argument that is a float makes the right side float.
 */
#include "objects_internal.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/types.h"

namespace {

// Holds two numbers, each an integer or a float, and sends both whenever the left one arrives or a
// bang comes. Which member of a Number is valid is not stored in it: floatleft and floatright,
// fixed by make_swap, tell for each side. The methods for the left inlet store and then go through
// swap_bang, while those for the right inlet only store. Both object names share one class and
// differ in floatleft alone.
union Number {
    t_atom_long l;
    double f;
};

struct Swap {
    t_object ob;
    Number left;
    Number right;
    t_outlet *rightoutlet;
    short floatleft;
    short floatright;
};

t_legacy_class s_swap_class = nullptr;

void send_number(t_outlet *out, const Number &n, bool isfloat)
{
    if (isfloat)
        outlet_float(out, n.f);
    else
        outlet_int(out, n.l);
}

void swap_bang(Swap *x)
{
    send_number(x->rightoutlet, x->left, x->floatleft);
    // The right number is read only after the first send, so a value which that send feeds back
    // into the right inlet goes out here.
    send_number(outlet_nth(&x->ob, 0), x->right, x->floatright);
}

void swap_int(Swap *x, t_atom_long n)
{
    if (x->floatleft)
        x->left.f = double(n);
    else
        x->left.l = n;
    swap_bang(x);
}

void swap_float(Swap *x, double f)
{
    if (x->floatleft)
        x->left.f = f;
    else
        x->left.l = vyl::objects::float_to_long(f);
    swap_bang(x);
}

void swap_in1(Swap *x, t_atom_long n)
{
    // Writes the integer member without a check, because make_swap gives the right inlet the int
    // kind only when floatright is 0.
    x->right.l = n;
}

void swap_ft1(Swap *x, double f)
{
    x->right.f = f;
}

void swap_assist(Swap *, void *, long io, long index, char *text)
{
    const char *what = io == 2 ? (index == 0 ? " Value From Right Inlet" : " Value From Left Inlet")
                               : (index == 0 ? " Sets Value for Right Outlet, Causes Output"
                                             : " Sets Value for Left Outlet");
    strncpy_zero(text, str_tr(what), vyl::objects::kAssistSize);
}

void swap_setup(void)
{
    c_new(gensym("swap"), nullptr, sizeof(Swap), 0, 0);
    c_addmess(as_method(swap_bang), _sym_(bang), 0);
    c_addmess(as_method(swap_int), _sym_(int), ATOMTYPE_LONG, 0);
    c_addmess(as_method(swap_float), _sym_(float), ATOMTYPE_FLOAT, 0);
    c_addmess(as_method(swap_in1), gensym("in1"), ATOMTYPE_LONG, 0);
    c_addmess(as_method(swap_ft1), gensym("ft1"), ATOMTYPE_FLOAT, 0);
    c_addmess(as_method(swap_assist), _sym_(assist), ATOMTYPE_CANT, 0);
    c_addmess(as_method(stdinletinfo), gensym("inletinfo"), ATOMTYPE_CANT, 0);
}

void *make_swap(short floatleft, long argc, t_atom *argv)
{
    auto *x = static_cast<Swap *>(box_obj_new(&s_swap_class, as_method(swap_setup)));
    if (!x)
        return nullptr;
    if (argc > 1)
        object_warn(vyl::objects::building_box(), "swap: too many arguments");
    x->floatleft = floatleft;
    // For example, 2.5 makes the right side float and 3 keeps it an integer; an argument that is
    // neither number leaves it at integer 0.
    x->floatright = argc > 0 && atom_gettype(argv) == ATOMTYPE_FLOAT;
    x->left.l = 0;
    if (floatleft)
        x->left.f = 0.0;
    if (x->floatright)
        x->right.f = atom_getfloat(argv);
    else
        x->right.l = argc > 0 && atom_gettype(argv) == ATOMTYPE_LONG ? atom_getlong(argv) : 0;
    const char *type = x->floatright ? "float" : "int";
    x->rightoutlet = outlet_new(x, type);
    // Outlets are added from right to left, so this second one is the left outlet, which swap_bang
    // fetches as number 0.
    outlet_new(x, type);
    if (x->floatright)
        floatin(x, 1);
    else
        intin(x, 1);
    return x;
}

} // namespace

extern "C" void *swap_new(t_symbol *, long argc, t_atom *argv)
{
    return make_swap(0, argc, argv);
}

extern "C" void *fswap_new(t_symbol *, long argc, t_atom *argv)
{
    return make_swap(1, argc, argv);
}
