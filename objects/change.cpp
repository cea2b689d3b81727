/*
 * "change": passes a number only when it differs from the one before (or,
 * in the modes "+" and "-", reports a rise or a fall), and reports zero
 * crossings from its two right outlets.  Made with a float it passes
 * floats; otherwise floats are truncated to integers first.
 */
#include "objects_internal.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

enum Mode : long { kValue = 0, kFalls = 1, kRises = 2 };

struct Change {
    t_object ob;
    long mode;
    // Caches is_nonzero of the stored atom, so the two must change together, as they do in
    // change_new and store.
    char nonzero;
    // Fixed at creation; it decides whether incoming floats stay floats.
    char isfloat;
    // The type of this atom, not isfloat, selects outlet_float or outlet_int, so an integer sent
    // to a float-made object leaves as an integer.
    t_atom stored;
    t_outlet *tozero;
    t_outlet *fromzero;
};

t_class *s_change_class = nullptr;

/* 1, -1 or 0: longs compare as integers, anything else as doubles, so a
   NaN compares equal to everything. */
long compare_atoms(const t_atom *a, const t_atom *b)
{
    if (atom_gettype(a) == ATOMTYPE_LONG && atom_gettype(b) == ATOMTYPE_LONG) {
        t_atom_long x = atom_getlong(a), y = atom_getlong(b);
        return x > y ? 1 : x < y ? -1 : 0;
    }
    double x = atom_getfloat(a), y = atom_getfloat(b);
    return x > y ? 1 : x < y ? -1 : 0;
}

bool is_nonzero(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_LONG ? atom_getlong(a) != 0 : atom_getfloat(a) != 0.0;
}

long mode_of(t_symbol *s)
{
    // gensym returns one pointer per text, so comparing pointers is enough. Any other symbol
    // selects kValue.
    return s == gensym("+") ? kRises : s == gensym("-") ? kFalls : kValue;
}

void *change_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Change *>(object_alloc(s_change_class));
    if (!x)
        return nullptr;
    atom_setlong(&x->stored, 0);
    long next = 0;
    // A leading number gives both the starting value and the type, and the mode symbol may follow
    // it or stand first: "5 +" starts from 5 and reports rises, "-" alone starts from 0 and
    // reports falls.
    if (argc > 0 && (atom_gettype(argv) == ATOMTYPE_LONG || atom_gettype(argv) == ATOMTYPE_FLOAT)) {
        x->stored = argv[0];
        x->isfloat = atom_gettype(argv) == ATOMTYPE_FLOAT;
        next = 1;
    }
    if (argc > next && atom_gettype(argv + next) == ATOMTYPE_SYM)
        x->mode = mode_of(atom_getsym(argv + next));
    x->nonzero = is_nonzero(&x->stored);
    // Outlets are created from right to left: tozero is the rightmost, fromzero the middle one,
    // and the last becomes the left outlet used by input.
    x->tozero = outlet_new(x, "int");
    x->fromzero = outlet_new(x, "int");
    outlet_new(x, nullptr);
    return x;
}

/* Stores a changed input; answers the comparison with the old value. */
long store(Change *x, const t_atom &in, bool &wasnonzero)
{
    long d = compare_atoms(&in, &x->stored);
    // An equal input changes nothing, not even the stored type: 3.0 after 3 leaves the integer 3
    // in place.
    if (d == 0)
        return 0;
    // The state is updated before input sends anything, so a number fed back from an outlet is
    // compared with the new value, and a repeat of it stops there.
    x->stored = in;
    wasnonzero = x->nonzero;
    x->nonzero = is_nonzero(&in);
    return d;
}

void input(Change *x, const t_atom &in)
{
    bool wasnonzero = false;
    long d = store(x, in, wasnonzero);
    if (d == 0)
        return;
    // Zero crossings go out before the left outlet and in every mode. From 0 to 5, fromzero sends
    // 1 and then the left outlet sends 5; back to 0, tozero sends 1 first.
    if (wasnonzero && !x->nonzero)
        outlet_int(x->tozero, 1);
    else if (!wasnonzero && x->nonzero)
        outlet_int(x->fromzero, 1);
    t_outlet *left = x->ob.o_outlet;
    // In mode "+" a fall sends nothing at the left, and in mode "-" a rise sends nothing, though
    // the stored value has moved on in both cases.
    if (x->mode == kRises && d == 1)
        outlet_int(left, 1);
    else if (x->mode == kFalls && d == -1)
        outlet_int(left, -1);
    else if (x->mode == kValue && atom_gettype(&x->stored) == ATOMTYPE_FLOAT)
        outlet_float(left, atom_getfloat(&x->stored));
    else if (x->mode == kValue)
        outlet_int(left, atom_getlong(&x->stored));
}

t_atom as_input(Change *x, double f)
{
    t_atom a;
    if (x->isfloat)
        atom_setfloat(&a, f);
    else
        atom_setlong(&a, vyl::objects::float_to_long(f));
    return a;
}

void change_int(Change *x, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    input(x, a);
}

void change_float(Change *x, double f)
{
    input(x, as_input(x, f));
}

void change_set(Change *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc <= 0)
        return;
    // The flag is only there to satisfy store; no outlet fires. The next input is judged against
    // the new value, for changes and for zero crossings alike.
    bool wasnonzero = false;
    if (atom_gettype(argv) == ATOMTYPE_LONG)
        store(x, argv[0], wasnonzero);
    else if (atom_gettype(argv) == ATOMTYPE_FLOAT)
        store(x, as_input(x, atom_getfloat(argv)), wasnonzero);
}

void change_mode(Change *x, t_symbol *s)
{
    // The stored value is kept, so the new mode applies from the next input on.
    x->mode = mode_of(s);
}

void change_assist(Change *, void *, long io, long index, char *text)
{
    const char *what = io == 1      ? " Repeated to Output if Number Changes"
                       : index == 0 ? " Number if it Changes"
                       : index == 1 ? " 1 for Logical Transition from 0 to Non-Zero"
                                    : " 1 for Logical Transition from Non-Zero to 0";
    strncpy_zero(text, str_tr(what), vyl::objects::kAssistSize);
}

} // namespace

void change_initclass(void)
{
    t_class *c = class_new("change", as_method(change_new), nullptr, sizeof(Change), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(change_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(change_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(change_set), "set", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(change_mode), "mode", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(change_assist), "assist", ATOMTYPE_CANT, 0);
    s_change_class = vyl::objects::register_box_class(c);
}
