/*
 * "value" (alias "v"): one stored message common to every "value" of the
 * same name, kept by the name's bus.  Any of them stores it, any of them
 * sends it on bang; storing sends nothing.  A bang sends a copy taken under
 * the bus's short data lock, so a store from another thread, or from a
 * receiver of this very output, never changes atoms while they are sent.
 */
#include "objects_internal.h"
#include "through_internal.h"
#include "vyl/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/through.h"
#include "vyl/internal/types.h"

namespace {

// Ties each box to the bus of its name and keeps no message of its own. value_new obtains the bus
// and value_free gives it up, so x->bus stays set for the object's whole life. The input methods
// pack their message into atoms, selector included where there is one, and replace the common
// value through bus_store. value_bang takes a copy with bus_value and works out from its first
// atom what kind of message to send.
struct Value {
    t_object ob;
    t_through *bus;
};

t_class *s_value_class = nullptr;

t_outlet *outlet_of(Value *x)
{
    return outlet_nth(&x->ob, 0);
}

void *value_new(t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM) {
        object_error(vyl::objects::building_box(), "value: new: missing or bad arguments");
        return nullptr;
    }
    // Obtained before the object exists, so a failure after this point has to hand it back, as the
    // failed allocation below does.
    t_through *bus = through_new(atom_getsym(argv));
    if (!bus)
        return nullptr;
    auto *x = static_cast<Value *>(object_alloc(s_value_class));
    if (!x) {
        through_detach(bus);
        return nullptr;
    }
    outlet_new(x, nullptr);
    x->bus = bus;
    // Further arguments replace the value for every object of the name: "value x 1 2" stores 1 2,
    // while "value x" leaves what is there.
    if (argc > 1)
        vyl::objects::bus_store(bus, argc - 1, argv + 1);
    return x;
}

void value_free(Value *x)
{
    through_detach(x->bus);
}

void value_bang(Value *x)
{
    // Everything below reads the copy, so a receiver may store a new value during the send. An
    // empty copy sends nothing at all.
    std::vector<t_atom> v = vyl::objects::bus_value(x->bus);
    if (v.empty())
        return;
    t_outlet *out = outlet_of(x);
    const short type = atom_gettype(&v[0]);
    if (v.size() == 1) {
        if (type == ATOMTYPE_SYM)
            outlet_anything(out, atom_getsym(&v[0]), 0, nullptr);
        else if (type == ATOMTYPE_FLOAT)
            outlet_float(out, atom_getfloat(&v[0]));
        else if (type == ATOMTYPE_LONG)
            outlet_int(out, atom_getlong(&v[0]));
        return;
    }
    // A leading symbol becomes the selector and is left out of the atoms: foo 1 2 is sent as foo
    // with two atoms, 1 2 3 as a list of three.
    if (type == ATOMTYPE_SYM)
        outlet_anything(out, atom_getsym(&v[0]), short(v.size() - 1), v.data() + 1);
    else
        outlet_list(out, _sym_(list), short(v.size()), v.data());
}

void value_int(Value *x, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    vyl::objects::bus_store(x->bus, 1, &a);
}

void value_float(Value *x, double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    vyl::objects::bus_store(x->bus, 1, &a);
}

void value_symbol(Value *x, t_symbol *s)
{
    t_atom a[2];
    // The word "symbol" is stored in front, so a later bang sends "symbol foo", where
    // value_anything given foo alone makes it send plain foo.
    atom_setsym(a, _sym_(symbol));
    atom_setsym(a + 1, s);
    vyl::objects::bus_store(x->bus, 2, a);
}

void value_list(Value *x, t_symbol *, long argc, t_atom *argv)
{
    vyl::objects::bus_store(x->bus, argc, argv);
}

void value_anything(Value *x, t_symbol *s, long argc, t_atom *argv)
{
    // One atom longer than the arguments, for the selector in front; with argc 0 the selector is
    // the whole value.
    std::vector<t_atom> message(size_t(argc) + 1);
    atom_setsym(&message[0], s);
    for (long i = 0; i < argc; i++)
        message[size_t(i) + 1] = argv[i];
    vyl::objects::bus_store(x->bus, long(message.size()), message.data());
}

void value_dblclick(Value *x)
{
    object_method(x->bus, _sym_(dblclick));
}

void value_assist(Value *x, void *, long io, long, char *text)
{
    if (io == 1)
        strncpy_zero(text, str_tr("int or float Sets Value, bang Causes Output"), vyl::objects::kAssistSize);
    else
        snprintf_zero(text, vyl::objects::kAssistSize, str_tr("Value Shared by All value %s Objects"),
                      through_name(x->bus)->s_name);
}

} // namespace

void value_initclass(void)
{
    through_initclass();
    t_class *c = class_new("value", as_method(value_new), as_method(value_free), sizeof(Value), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(value_bang), "bang", 0);
    class_addmethod(c, as_method(value_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(value_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(value_symbol), "symbol", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(value_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(value_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(value_dblclick), "dblclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(value_assist), "assist", ATOMTYPE_CANT, 0);
    s_value_class = vyl::objects::register_box_class(c, "v");
}
