/*
 * A test-only external for the console benchmark: "flood TICKS BANGS" sends,
 * once banged, BANGS bangs from its left outlet on each of TICKS ticks of
 * a clock, one tick a millisecond on the main thread, as a patcher that
 * prints from a metronome would; then one bang from its right outlet.
 * Built against the public headers alone, as a plug-in is.
 */
#include <stddef.h>

#include "vyl/vyl.h"

#define FLOOD_METHOD(f) ((method)(void (*)(void))(f))

typedef struct flood {
    t_object ob;
    t_atom_long ticks;
    t_atom_long bangs;
    t_atom_long left; /* ticks still to come */
    t_clock *clock;
    t_outlet *out;
    t_outlet *done;
} t_flood;

VYL_EXTERNAL_API

static t_class *s_flood_class;

static void flood_tick(t_flood *x)
{
    for (t_atom_long k = 0; k < x->bangs; k++)
        outlet_bang(x->out);
    if (--x->left > 0)
        clock_delay(x->clock, 1);
    else
        outlet_bang(x->done);
}

static void flood_bang(t_flood *x)
{
    x->left = x->ticks;
    if (x->left > 0)
        clock_delay(x->clock, 0);
    else
        outlet_bang(x->done);
}

static void *flood_new(t_symbol *s, long argc, t_atom *argv)
{
    (void)s;
    t_flood *x = (t_flood *)object_alloc(s_flood_class);
    if (!x)
        return NULL;
    x->ticks = argc > 0 ? atom_getlong(argv) : 1000;
    x->bangs = argc > 1 ? atom_getlong(argv + 1) : 1000;
    x->left = 0;
    x->done = bangout(x);
    x->out = bangout(x);
    x->clock = clock_new(x, FLOOD_METHOD(flood_tick));
    clock_set_mainthread(x->clock, 1);
    return x;
}

static void flood_free(t_flood *x)
{
    object_free(x->clock);
}

VYL_EXPORT void ext_main(void *bundle)
{
    (void)bundle;
    t_class *c = class_new("flood", FLOOD_METHOD(flood_new), FLOOD_METHOD(flood_free), sizeof(t_flood), NULL,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, FLOOD_METHOD(flood_bang), "bang", 0);
    class_register(gensym("box"), c);
    s_flood_class = c;
}
