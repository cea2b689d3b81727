/*
 * "random": a bang draws a pseudo-random integer from 0 to the range less
 * one.  Each object keeps its own generator (a minimal-standard generator
 * behind a shuffle table), so equal non-zero seeds give equal sequences;
 * the seed 0 takes one from the tick count, distinct for every object.
 */
#include <atomic>
#include <cstdint>

#include "objects_internal.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/types.h"

namespace {

constexpr int32_t kNarrowRange = 32767;

struct Random {
    t_object ob;
    int32_t range;
    int32_t seed;
    int32_t table[32];
    int32_t last;
};

t_class *s_random_class = nullptr;

/* The tick count, or one more than the last seed taken, so that objects
   seeded within one tick still differ. */
uint32_t next_tick_seed()
{
    static std::atomic<uint32_t> counter{0};
    uint32_t now = TickCount();
    uint32_t old = counter.load();
    uint32_t next;
    do
        next = now > old ? now : old + 1;
    while (!counter.compare_exchange_weak(old, next));
    return next;
}

void random_seed(Random *x, t_atom_long v)
{
    int32_t seed = int32_t(v);
    if (v == 0) {
        int32_t state = -int32_t(next_tick_seed() & 0x7fffffff);
        int32_t previous = 0;
        seed = int32_t(ran1s(&state, x->table, &previous));
    }
    x->seed = -seed;
    x->last = 0;
}

void random_in1(Random *x, t_atom_long v)
{
    x->range = int32_t(v < 1 ? 1 : v > INT32_MAX ? INT32_MAX : v);
}

void *random_new(t_atom_long range, t_atom_long seed)
{
    auto *x = static_cast<Random *>(object_alloc(s_random_class));
    if (!x)
        return nullptr;
    intin(x, 1);
    outlet_new(x, "int");
    random_in1(x, range);
    random_seed(x, seed);
    return x;
}

void random_bang(Random *x)
{
    int64_t r = ran1s(&x->seed, x->table, &x->last);
    int64_t out = x->range < kNarrowRange ? ((r % kNarrowRange) * x->range) >> 15 : r % x->range;
    outlet_int(x->ob.o_outlet, t_atom_long(out));
}

void random_assist(Random *, void *, long io, long index, char *text)
{
    const char *what = io == 2      ? " Random Number Output"
                       : index == 0 ? " Causes Random Number Output"
                                    : " Set the Random Number Range";
    strncpy_zero(text, str_tr(what), vyl::objects::kAssistSize);
}

} // namespace

void random_initclass(void)
{
    t_class *c = class_new("random", as_method(random_new), nullptr, sizeof(Random), nullptr, ATOMTYPE_DEFLONG,
                           ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(random_bang), "bang", 0);
    class_addmethod(c, as_method(random_in1), "in1", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(random_seed), "seed", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(random_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    s_random_class = vyl::objects::register_box_class(c);
}
