/*
 * An external written in C against the public headers alone: the box class
 * "counter" counts the bangs it receives and sends the count from its
 * outlet; "reset" starts again at its argument (0 without one), "set" sets
 * the count without sending.  The application resolves every call below
 * from its exported interface when it loads the library.
 */
#include <stddef.h>

#include "vyl/vyl.h"

/* Functions of other shapes are stored as methods; the detour through a
   function of no arguments says the cast is meant. */
#define COUNTER_METHOD(f) ((method)(void (*)(void))(f))

typedef struct counter {
    t_object ob;
    t_atom_long count;
    t_outlet *out;
} t_counter;

/* The loader refuses this file in a kernel whose interface lacks a name
   it calls. */
VYL_EXTERNAL_API

static t_class *s_counter_class;

static void *counter_new(t_symbol *s, long argc, t_atom *argv)
{
    (void)s;
    t_counter *x = (t_counter *)object_alloc(s_counter_class);
    if (!x)
        return NULL;
    x->count = argc > 0 ? atom_getlong(argv) : 0;
    x->out = intout(x);
    return x;
}

static void counter_bang(t_counter *x)
{
    x->count++;
    outlet_int(x->out, x->count);
}

static void counter_reset(t_counter *x, t_atom_long start)
{
    x->count = start;
    outlet_int(x->out, x->count);
}

static void counter_set(t_counter *x, t_atom_long count)
{
    x->count = count;
}

VYL_EXPORT void ext_main(void *bundle)
{
    (void)bundle;
    t_class *c = class_new("counter", COUNTER_METHOD(counter_new), NULL, sizeof(t_counter), NULL, ATOMTYPE_GIMME, 0);
    class_addmethod(c, COUNTER_METHOD(counter_bang), "bang", 0);
    class_addmethod(c, COUNTER_METHOD(counter_reset), "reset", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, COUNTER_METHOD(counter_set), "set", ATOMTYPE_LONG, 0);
    class_register(gensym("box"), c);
    s_counter_class = c;
}
