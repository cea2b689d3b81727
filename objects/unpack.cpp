/*
 * "unpack": sends the elements of a list out of one outlet each, right to
 * left, each converted to the type of its outlet, and keeps the last
 * element of each slot for "bang".  Made as a registered class and through
 * the legacy creator "#N" alike.
 */
#include "objects_internal.h"
#include "outlet_entries.h"
#include "vyl/translation.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/types.h"

namespace {

using vyl::objects::OutletEntries;
using vyl::objects::OutletEntry;

// Keeps one entry per outlet, holding the slot's type and last atom, and sends incoming elements
// out by that type. unpack_new sets the types from the arguments through slot_of, and they stay
// fixed afterwards. The input methods split their message into atoms for unpack_element, which
// stores an atom as it came and converts it while sending. A bang feeds the stored atoms through
// the same path, highest slot first.
enum Declared : short { kLong = 1, kFloat = 2, kSymbol = 3 };

t_class *s_unpack_class = nullptr;

void slot_of(const t_atom *a, OutletEntry *e)
{
    // A number sets both type and starting value, "i" and "f" stand for 0 and 0.0, and another
    // symbol makes a symbol slot that starts with that symbol. An atom of any other type counts as
    // the long 0.
    const short type = atom_gettype(a);
    if (type == ATOMTYPE_FLOAT) {
        e->kind = kFloat;
        e->value = *a;
    } else if (type != ATOMTYPE_SYM) {
        e->kind = kLong;
        atom_setlong(&e->value, type == ATOMTYPE_LONG ? atom_getlong(a) : 0);
    } else if (t_symbol *s = atom_getsym(a); s == gensym("i")) {
        e->kind = kLong;
        atom_setlong(&e->value, 0);
    } else if (s == gensym("f")) {
        e->kind = kFloat;
        atom_setfloat(&e->value, 0.0);
    } else {
        e->kind = kSymbol;
        e->value = *a;
    }
}

const char *outlet_type(const OutletEntry &e)
{
    return e.kind == kLong ? "int" : e.kind == kFloat ? "float" : nullptr;
}

void unpack_element(OutletEntries *x, t_atom_long slot, const t_atom *a)
{
    OutletEntry &e = x->entries[slot];
    // Stored unconverted and before sending, so a bang that comes back from a receiver already
    // finds the new element. In a symbol slot a number is stored but not sent.
    e.value = *a;
    if (e.kind == kFloat)
        outlet_float(e.outlet, atom_tofloat(a));
    else if (e.kind == kLong)
        outlet_int(e.outlet, atom_toint(a));
    else if (atom_gettype(a) == ATOMTYPE_SYM)
        outlet_anything(e.outlet, atom_getsym(a), 0, nullptr);
}

void unpack_list(OutletEntries *x, t_symbol *, long argc, t_atom *argv)
{
    // Surplus elements are dropped and surplus slots keep their values: with three slots, "4 5"
    // sends 5, then 4, and leaves slot 2 alone.
    for (t_atom_long k = std::min<t_atom_long>(argc, x->count); k >= 1; --k)
        unpack_element(x, k - 1, argv + k - 1);
}

void unpack_anything(OutletEntries *x, t_symbol *s, long argc, t_atom *argv)
{
    if (x->count < 1)
        return;
    // The selector takes slot 0, so argument k goes to slot k and at most count - 1 of them fit.
    // With three slots, foo 7 gives stored 1, while foo 7 8 9 gives 2 and drops the 9.
    const t_atom_long stored = x->count > argc ? argc : x->count - 1;
    for (t_atom_long k = stored; k >= 1; --k)
        unpack_element(x, k, argv + k - 1);
    /* The selector leaves as a message whatever the first slot's type:
       "unpack 0 0" given foo 7 sends 7, then foo. */
    OutletEntry &first = x->entries[0];
    atom_setsym(&first.value, s);
    outlet_anything(first.outlet, s, 0, nullptr);
}

void unpack_int(OutletEntries *x, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    unpack_element(x, 0, &a);
}

void unpack_float(OutletEntries *x, double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    unpack_element(x, 0, &a);
}

void unpack_bang(OutletEntries *x)
{
    for (t_atom_long slot = x->count - 1; slot >= 0; --slot) {
        // A copy, because unpack_element writes to the slot while it still reads its argument.
        t_atom stored = x->entries[slot].value;
        unpack_element(x, slot, &stored);
    }
}

void unpack_assist(OutletEntries *, void *, long io, long index, char *text)
{
    if (io == 1)
        strncpy_zero(text, str_tr("List to be Unpacked"), vyl::objects::kAssistSize);
    else
        snprintf_zero(text, vyl::objects::kAssistSize, str_tr("Element %ld of List"), index + 1);
}

} // namespace

extern "C" void *unpack_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<OutletEntries *>(object_alloc(s_unpack_class));
    if (!x)
        return nullptr;
    const long slots = argc > 0 ? argc : 2;
    x->entries = vyl::objects::new_entries(slots);
    if (x->entries) {
        x->count = slots;
        for (long i = 0; i < slots; i++) {
            if (argc > 0)
                slot_of(argv + i, x->entries + i);
            else
                x->entries[i].kind = kLong; /* the block starts zeroed: the long 0 */
        }
    }
    vyl::objects::make_outlets(x, outlet_type);
    return x;
}

void unpack_initclass(void)
{
    t_class *c = class_new("unpack", as_method(unpack_new), as_method(unpack_free), sizeof(OutletEntries), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(unpack_bang), "bang", 0);
    class_addmethod(c, as_method(unpack_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(unpack_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(unpack_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(unpack_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(unpack_assist), "assist", ATOMTYPE_CANT, 0);
    s_unpack_class = vyl::objects::register_box_class(c);
}
