/*
 * "pack" (alias "list"): one typed element per inlet, sent together as a
 * list, or as a message when the first element is a symbol, whenever the
 * left inlet receives something.  An element keeps the kind it was made
 * with (integer, float or symbol); what arrives later is converted to it.
 */
#include <climits>
#include <vector>

#include "number_send.h"
#include "objects_internal.h"
#include "vyl/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

// An element's own atom type is the only record of its kind: pack_new sets it and convert_into
// reads it before each store, so code that writes an element directly must keep the type. The
// object owns both blocks, and pack_free releases them.
struct Pack {
    t_object ob;
    short count;
    t_atom *elements;
    void **proxies; /* inlets 1 to count - 1 */
};

t_class *s_pack_class = nullptr;

// Matches only a symbol of exactly one character, so the argument "i" makes an integer element
// while "int" makes a symbol element holding that word.
bool is_letter(const t_atom &a, char letter)
{
    if (atom_gettype(&a) != ATOMTYPE_SYM)
        return false;
    const char *name = atom_getsym(&a)->s_name;
    return name[0] == letter && name[1] == '\0';
}

/* The atom stored into an element of the kind `element` has. */
void convert_into(t_atom *element, const t_atom *in)
{
    long type = atom_gettype(in);
    // The stored element decides the result type and the incoming atom only supplies the value.
    // With an integer element, 3.7 is cut to 3 and a symbol gives 0.
    switch (atom_gettype(element)) {
    case ATOMTYPE_LONG:
        atom_setlong(element, type == ATOMTYPE_LONG    ? atom_getlong(in)
                              : type == ATOMTYPE_FLOAT ? t_atom_long(atom_getfloat(in))
                                                       : 0);
        break;
    case ATOMTYPE_FLOAT:
        atom_setfloat(element, type == ATOMTYPE_FLOAT  ? atom_getfloat(in)
                               : type == ATOMTYPE_LONG ? double(atom_getlong(in))
                                                       : 0.0);
        break;
    default:
        // A number is not turned into text here; it replaces the symbol with _sym_(nothing).
        atom_setsym(element, type == ATOMTYPE_SYM ? atom_getsym(in) : _sym_(nothing));
    }
}

void *pack_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Pack *>(object_alloc(s_pack_class));
    if (!x)
        return nullptr;
    // No arguments means two elements. The count is capped at SHRT_MAX because it is kept, and
    // handed to the outlet calls, as a short.
    x->count = short(argc > 0 ? (argc < SHRT_MAX ? argc : SHRT_MAX) : 2);
    x->elements = vyl::objects::zeroed_block<t_atom>(x->count);
    // A single element needs no proxy, so a null block is a failure only when count is above 1, as
    // the next test spells out.
    x->proxies = x->count > 1 ? vyl::objects::zeroed_block<void *>(x->count - 1) : nullptr;
    if (!x->elements || (x->count > 1 && !x->proxies)) {
        object_free(x);
        return nullptr;
    }
    for (short i = 0; i < x->count; i++) {
        t_atom *e = x->elements + i;
        // The argc test must come first: without arguments count is 2 but there is no argv[i] to
        // read. Numbers are copied whole and so set both kind and starting value.
        if (argc <= 0 || is_letter(argv[i], 'i'))
            atom_setlong(e, 0);
        else if (is_letter(argv[i], 'f'))
            atom_setfloat(e, 0.0);
        else if (atom_gettype(argv + i) == ATOMTYPE_LONG || atom_gettype(argv + i) == ATOMTYPE_FLOAT)
            *e = argv[i];
        else
            atom_setsym(e, atom_getsym(argv + i));
    }
    // Inlets are made from right to left, and proxies[n - 1] serves inlet n. With three elements,
    // inlet 2 goes into proxies[1], then inlet 1 into proxies[0]; inlet 0 is the object's own.
    for (short n = short(x->count - 1); n >= 1; --n)
        x->proxies[n - 1] = proxy_new(x, n, nullptr);
    outlet_new(x, nullptr);
    return x;
}

void pack_free(Pack *x)
{
    // Both blocks are checked for null because pack_new also frees an object whose allocations did
    // not all succeed. The proxies go before the block that holds their pointers.
    if (x->proxies) {
        for (short i = 0; i < x->count - 1; i++)
            proxy_delete(x->proxies[i]);
        sysmem_freeptr(x->proxies);
    }
    if (x->elements)
        sysmem_freeptr(x->elements);
}

void pack_out(Pack *x)
{
    // A leading symbol becomes the selector and is left out of the arguments: elements foo 1 2 go
    // out as message foo with two atoms, while 5 1 2 go out as a list of three.
    if (atom_gettype(x->elements) == ATOMTYPE_SYM)
        outlet_anything(x->ob.o_outlet, atom_getsym(x->elements), short(x->count - 1), x->elements + 1);
    else
        outlet_list(x->ob.o_outlet, _sym_(list), x->count, x->elements);
}

// The answer belongs to the message being handled, so callers read it before they send anything
// on.
long inlet_of(Pack *x)
{
    return proxy_getinlet(&x->ob);
}

/* Stores one atom into the element of the inlet it came in at, and sends
   when that is the left inlet. */
void store_one(Pack *x, const t_atom &a)
{
    long inlet = inlet_of(x);
    // The inlet number is used directly as an element index, so it has to lie within 0 to count -
    // 1.
    if (inlet < 0 || inlet >= x->count)
        return;
    convert_into(x->elements + inlet, &a);
    if (inlet == 0)
        pack_out(x);
}

/* Stores atoms into the elements from the inlet's on; answers the inlet. */
long store_from_inlet(Pack *x, long argc, t_atom *argv)
{
    long inlet = inlet_of(x);
    // Atoms beyond the last element are dropped. With four elements, 7 8 9 arriving at inlet 2
    // sets elements 2 and 3 and ignores the 9; elements to the left keep their values.
    for (long i = 0; i < argc && inlet + i < x->count; i++)
        convert_into(x->elements + inlet + i, argv + i);
    return inlet;
}

void pack_bang(Pack *x)
{
    if (inlet_of(x) == 0)
        pack_out(x);
}

void pack_int(Pack *x, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    store_one(x, a);
}

void pack_float(Pack *x, double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    store_one(x, a);
}

void pack_symbol(Pack *x, t_symbol *s)
{
    t_atom a;
    atom_setsym(&a, s);
    store_one(x, a);
}

void pack_list(Pack *x, t_symbol *, long argc, t_atom *argv)
{
    // An empty list in the left inlet stores nothing but still sends the present elements; a list
    // in another inlet only stores.
    if (store_from_inlet(x, argc, argv) == 0)
        pack_out(x);
}

void pack_set(Pack *x, t_symbol *, long argc, t_atom *argv)
{
    // The returned inlet is ignored on purpose of the message: "set" changes elements without
    // output, even at the left inlet.
    store_from_inlet(x, argc, argv);
}

void pack_anything(Pack *x, t_symbol *s, long argc, t_atom *argv)
{
    // A "list" selector is not data, so it must not be stored as an element.
    if (s == _sym_(list)) {
        pack_list(x, s, argc, argv);
        return;
    }
    // Any other selector counts as the first atom. In a pack of one symbol and two integers, foo 1
    // 2 at the left inlet becomes the three atoms foo, 1 and 2; if the first element were an
    // integer, foo would be stored as 0.
    std::vector<t_atom> message(size_t(argc) + 1);
    atom_setsym(message.data(), s);
    for (long i = 0; i < argc; i++)
        message[size_t(i) + 1] = argv[i];
    pack_list(x, s, long(message.size()), message.data());
}

void pack_nth(Pack *x, t_atom_long k)
{
    // Elements are counted from 1 here, and a number out of range sends nothing.
    if (k < 1 || k > x->count)
        return;
    const t_atom *e = x->elements + k - 1;
    switch (atom_gettype(e)) {
    case ATOMTYPE_LONG:
        outlet_int(x->ob.o_outlet, atom_getlong(e));
        break;
    case ATOMTYPE_FLOAT:
        outlet_float(x->ob.o_outlet, atom_getfloat(e));
        break;
    default:
        // A symbol element leaves as a message of that name without arguments.
        outlet_anything(x->ob.o_outlet, atom_getsym(e), 0, nullptr);
    }
}

void pack_send(Pack *x, t_symbol *, long argc, t_atom *argv)
{
    if (inlet_of(x) != 0)
        return;
    t_object *target = vyl::objects::send_target(&x->ob, argc, argv);
    if (!target)
        return;
    // The same choice between message and list as in pack_out, delivered straight to the target
    // instead of through the outlet.
    if (atom_gettype(x->elements) == ATOMTYPE_SYM)
        typedmess(target, atom_getsym(x->elements), short(x->count - 1), x->elements + 1);
    else
        typedmess(target, _sym_(list), x->count, x->elements);
}

void pack_preset(Pack *x)
{
    t_object *store = _sym_(_preset)->s_thing;
    // The symbol's binding is used only if it is a binbuf; otherwise there is nowhere to store and
    // the state is not recorded.
    if (!store || object_classname(store) != gensym("binbuf"))
        return;
    // Three leading atoms name the object, its class and the "list" message, followed by the
    // elements, so two elements make five atoms.
    std::vector<t_atom> message(size_t(x->count) + 3);
    atom_setobj(&message[0], x);
    atom_setsym(&message[1], object_classname(&x->ob));
    atom_setsym(&message[2], _sym_(list));
    for (short i = 0; i < x->count; i++)
        message[size_t(i) + 3] = x->elements[i];
    binbuf_insert(reinterpret_cast<t_binbuf *>(store), nullptr, long(message.size()), message.data());
}

const char *kind_name(const t_atom &e)
{
    switch (atom_gettype(&e)) {
    case ATOMTYPE_LONG:
        return "int";
    case ATOMTYPE_FLOAT:
        return "float";
    case ATOMTYPE_SYM:
        return "symbol";
    default:
        return "???";
    }
}

void pack_assist(Pack *x, void *, long io, long index, char *text)
{
    const long size = vyl::objects::kAssistSize;
    if (io == 2)
        strncpy_zero(text, str_tr("Combined list from Inputs"), size);
    else if (index == 0)
        snprintf_zero(text, size, str_tr("%s to be Element 1 In List, Causes Output"), kind_name(x->elements[0]));
    else if (index < x->count)
        snprintf_zero(text, size, str_tr("%s to be Element %ld In List"), kind_name(x->elements[index]), index + 1);
}

} // namespace

void pack_initclass(void)
{
    t_class *c = class_new("pack", as_method(pack_new), as_method(pack_free), sizeof(Pack), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pack_bang), "bang", 0);
    class_addmethod(c, as_method(pack_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(pack_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(pack_symbol), "symbol", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(pack_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pack_set), "set", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pack_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pack_nth), "nth", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(pack_send), "send", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pack_preset), "preset", 0);
    class_addmethod(c, as_method(pack_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    s_pack_class = vyl::objects::register_box_class(c, "list");
}
