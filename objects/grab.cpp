/*
 * "grab": sends each message it receives to another object, the one on its
 * rightmost (connect) outlet or the one bound to a name, and catches what
 * that object sends out of its own outlets during the call: for the call's
 * length the object's outlets carry the connections of grab's result
 * outlets, paired from the left.  A name bound to the named bus reaches
 * the receivers of grab's own scheduler.
 */
#include "objects_internal.h"
#include "through_internal.h"
#include "vyl/internal/through.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/types.h"

namespace {

struct Grab {
    t_object ob;
    t_symbol *name;
    t_outlet *connect;
    long count;
    t_scheduler *scheduler;
};

t_class *s_grab_class = nullptr;

/* More result outlets than anyone could patch. */
constexpr t_atom_long kMostResults = 1024;

void *grab_new(t_atom_long count, t_symbol *name)
{
    if (!vyl::objects::iolet_count_allowed("grab", count, kMostResults))
        return nullptr;
    auto *x = static_cast<Grab *>(object_alloc(s_grab_class));
    if (!x)
        return nullptr;
    x->count = count == 0 ? 1 : count;
    if (name == _sym_(nothing))
        x->connect = outlet_new(x, nullptr);
    else
        x->name = name;
    for (long i = 0; i < x->count; i++)
        outlet_new(x, nullptr);
    x->scheduler = scheduler_fromobject(&x->ob);
    return x;
}

/* Grab's leftmost result outlet, the first of the substituted ones; none
   when it has no result outlets. */
t_outlet *first_result(Grab *x)
{
    return x->count > 0 ? x->ob.o_outlet : nullptr;
}

void send_to_bus(Grab *x, t_through *bus, t_symbol *s, long argc, t_atom *argv)
{
    t_through *target = through_findpeer(bus, x->scheduler);
    t_outlet *first = first_result(x);
    vyl::objects::bus_each_outlet(target ? target : bus, [&](t_outlet *out, bool own) {
        if (own)
            outlet_fanmess(out, first, s, short(argc), argv);
        else
            outlet_substmess(out, first, s, short(argc), argv);
    });
}

void grab_anything(Grab *x, t_symbol *s, long argc, t_atom *argv)
{
    if (x->connect) {
        outlet_substmess(x->connect, first_result(x), s, short(argc), argv);
        return;
    }
    t_object *target = x->name ? x->name->s_thing : nullptr;
    if (!target)
        return;
    if (object_classname(target) == gensym("through"))
        send_to_bus(x, reinterpret_cast<t_through *>(target), s, argc, argv);
    else
        substmess(target, nullptr, first_result(x), s, short(argc), argv);
}

void grab_bang(Grab *x)
{
    grab_anything(x, _sym_(bang), 0, nullptr);
}

void grab_int(Grab *x, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    grab_anything(x, _sym_(int), 1, &a);
}

void grab_float(Grab *x, double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    grab_anything(x, _sym_(float), 1, &a);
}

void grab_list(Grab *x, t_symbol *, long argc, t_atom *argv)
{
    grab_anything(x, _sym_(list), argc, argv);
}

void grab_set(Grab *x, t_symbol *name)
{
    x->name = name;
}

void grab_assist(Grab *x, void *, long io, long index, char *text)
{
    const char *what = io == 1                                  ? "Message to Send to Object"
                       : x->connect && index == outlet_count(&x->ob) - 1 ? "Connect to Object That Will Receive Message"
                                                                : "Result of Remote Message";
    strncpy_zero(text, str_tr(what), vyl::objects::kAssistSize);
}

} // namespace

void grab_initclass(void)
{
    t_class *c = class_new("grab", as_method(grab_new), nullptr, sizeof(Grab), nullptr, ATOMTYPE_DEFLONG,
                           ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(grab_bang), "bang", 0);
    class_addmethod(c, as_method(grab_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(grab_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(grab_set), "set", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(grab_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(grab_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(grab_assist), "assist", ATOMTYPE_CANT, 0);
    s_grab_class = vyl::objects::register_box_class(c);
}
