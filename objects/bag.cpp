/*
 * "bag": a collection of integers, newest first.  A number at the left adds
 * itself while the right inlet's add flag is on and removes its newest
 * occurrence while it is off; without an argument each value is kept once.
 */
#include <vector>

#include "number_send.h"
#include "objects_internal.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/types.h"

namespace {

// Integers sit in a singly linked list whose head is the newest, and each node belongs to the bag.
// The left inlet inserts or removes according to a flag that the right inlet stores beforehand.
// Whatever leaves the bag is copied out of the nodes before it is sent, because a receiver may
// call back into the bag before the send returns.
struct Value {
    t_atom_long value;
    Value *next;
};

struct Bag {
    t_object ob;
    t_atom_long add;
    Value *values; /* newest first */
    short duplicates;
};

t_class *s_bag_class = nullptr;

void *bag_new(t_symbol *duplicates)
{
    // Neither add nor values is set here, so a new bag relies on object_alloc returning zeroed
    // memory, meaning an empty list in the removing state.
    auto *x = static_cast<Bag *>(object_alloc(s_bag_class));
    if (!x)
        return nullptr;
    // Any non-empty symbol turns duplicates on; its spelling does not matter.
    x->duplicates = duplicates && duplicates->s_name[0] != '\0';
    intin(x, 1);
    outlet_new(x, "int");
    return x;
}

void bag_clear(Bag *x)
{
    // The head moves on before its node is deleted, so the list ends up null and clearing an empty
    // bag does nothing.
    while (Value *v = x->values) {
        x->values = v->next;
        delete v;
    }
}

bool holds(const Bag *x, t_atom_long n)
{
    for (const Value *v = x->values; v; v = v->next)
        if (v->value == n)
            return true;
    return false;
}

void remove_newest(Bag *x, t_atom_long n)
{
    // Walking the links rather than the nodes lets the head be unlinked like any other node. Only
    // the first match goes: removing 5 from 5, 3, 5 leaves 3, 5. A number that is not held changes
    // nothing.
    for (Value **link = &x->values; *link; link = &(*link)->next)
        if ((*link)->value == n) {
            Value *gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
}

void bag_int(Bag *x, t_atom_long n)
{
    // When duplicates are off, adding a held number does not move it to the front: adding 1 to 2,
    // 1 leaves 2, 1.
    if (!x->add)
        remove_newest(x, n);
    else if (x->duplicates || !holds(x, n))
        x->values = new Value{n, x->values};
}

void bag_in1(Bag *x, t_atom_long n)
{
    x->add = n;
}

/* The values, newest first, taken before anything is sent, so that what
   the receivers do to the bag cannot disturb the walk. */
std::vector<t_atom_long> values_of(const Bag *x)
{
    std::vector<t_atom_long> out;
    for (const Value *v = x->values; v; v = v->next)
        out.push_back(v->value);
    return out;
}

void bag_bang(Bag *x)
{
    for (t_atom_long n : values_of(x))
        outlet_int(x->ob.o_outlet, n);
}

void bag_cut(Bag *x)
{
    Value **link = &x->values;
    if (!*link)
        return;
    // Ends on the link to the last node, which is the oldest: after adding 1, 2 and 3, this takes
    // out 1.
    while ((*link)->next)
        link = &(*link)->next;
    // The number is saved before its node is freed and sent only once the list is whole again, so
    // a receiver that triggers another cut gets the next oldest.
    t_atom_long oldest = (*link)->value;
    delete *link;
    *link = nullptr;
    outlet_int(x->ob.o_outlet, oldest);
}

void bag_length(Bag *x)
{
    outlet_int(x->ob.o_outlet, t_atom_long(values_of(x).size()));
}

void bag_send(Bag *x, t_symbol *, long argc, t_atom *argv)
{
    t_object *target = vyl::objects::send_target(&x->ob, argc, argv);
    if (!target)
        return;
    // A lone argument sends the contents to the target, one "int" message per number. With more
    // arguments, a second one of "length" sends the count instead, and any other sends nothing.
    if (argc == 1) {
        for (t_atom_long n : values_of(x))
            object_method(target, _sym_(int), reinterpret_cast<void *>(n));
    } else if (atom_gettype(argv + 1) == ATOMTYPE_SYM && atom_getsym(argv + 1) == gensym("length")) {
        object_method(target, _sym_(int), reinterpret_cast<void *>(t_atom_long(values_of(x).size())));
    }
}

void bag_assist(Bag *, void *, long io, long index, char *text)
{
    const char *what = io == 2      ? " Bag Contents"
                       : index == 0 ? " Number to Add or Remove, bang Outputs Contents"
                                    : " Non-zero Adds Numbers, 0 Removes Them";
    strncpy_zero(text, str_tr(what), vyl::objects::kAssistSize);
}

} // namespace

void bag_initclass(void)
{
    // bag_clear doubles as the free function, so deleting the box releases its nodes.
    t_class *c = class_new("bag", as_method(bag_new), as_method(bag_clear), sizeof(Bag), nullptr, ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(bag_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(stdfloat), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(bag_in1), "in1", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(bag_bang), "bang", 0);
    class_addmethod(c, as_method(bag_cut), "cut", 0);
    class_addmethod(c, as_method(bag_clear), "clear", 0);
    class_addmethod(c, as_method(bag_length), "length", 0);
    class_addmethod(c, as_method(bag_send), "send", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(bag_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    s_bag_class = vyl::objects::register_box_class(c);
}
