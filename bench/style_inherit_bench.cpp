// Reading a box's style colour: set locally on the box, against inherited
// through a named style (which lacks it), the patcher and the global
// style.  The inherited read must cost at most four times the local one,
// side by side in one run.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// Times one attribute read on two boxes of the same class that differ only in whether their colour
// was set. The first benchmark to run builds the patcher, the empty named style and both boxes;
// after that the shared Setup is only read, so neither benchmark depends on the other's order.
struct ColourBox {
    t_jbox box;
    // Storage behind the "color" attribute, which reaches it by offset; its length must match the
    // 4 given when the attribute is made.
    double color[4];
};

void *colourbox_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<ColourBox *>(object_alloc(class_findbyname(gensym("box"), s)));
    jbox_new(&x->box, BOXFLAG_DRAWFIRSTIN, argc, argv);
    jbox_ready(&x->box);
    return x;
}

void colourbox_free(ColourBox *x)
{
    jbox_free(&x->box);
}

struct Setup {
    t_object *patcher;
    t_object *local;
    t_object *inherited;
};

Setup &setup()
{
    static Setup made = [] {
        scheduler_init();
        jpatcher_api_init();
        t_class *c = class_new("colourbox", as_method(colourbox_new), as_method(colourbox_free), sizeof(ColourBox),
                               nullptr, ATOMTYPE_GIMME, 0);
        jbox_initclass(c, BOXFLAG_DRAWFIRSTIN);
        class_addattr(c, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                               offsetof(ColourBox, color)));
        class_attr_setstyle(c, "color");
        class_register(gensym("box"), c);
        Setup s;
        s.patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        t_style *named = style_new(gensym("benchstyle"));
        // Stored before the boxes are made, since their dictionary refers to the style by name.
        style_store(s.patcher, gensym("benchstyle"), named);
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("vylclass"), gensym("colourbox"));
        dictionary_appendsym(d, gensym("style"), gensym("benchstyle"));
        s.local = jbox_get_object(newobject_fromdictionary(s.patcher, d));
        // Built from the same dictionary as the local box, which is why it is freed only after
        // this second use.
        s.inherited = jbox_get_object(newobject_fromdictionary(s.patcher, d));
        object_free(d);
        t_atom red[4];
        // Gives 1, 0, 0, 1: only the first and last components are set.
        for (int k = 0; k < 4; ++k)
            atom_setfloat(red + k, k == 0 || k == 3 ? 1 : 0);
        object_attr_setvalueof(s.local, gensym("color"), 4, red);
        return s;
    }();
    return made;
}

void read_colour(benchmark::State &state, t_object *x)
{
    t_symbol *color = gensym("color");
    t_atom four[4];
    for (auto _ : state) {
        // The getter receives both variables by address, so they are reset on each pass; otherwise
        // a changed count or pointer would carry into the next read.
        long count = 4;
        t_atom *atoms = four;
        benchmark::DoNotOptimize(object_attr_getvalueof(x, color, &count, &atoms));
        benchmark::DoNotOptimize(atoms[0]);
    }
}

void BM_style_colour_local(benchmark::State &state)
{
    read_colour(state, setup().local);
}

void BM_style_colour_inherited(benchmark::State &state)
{
    read_colour(state, setup().inherited);
}

} // namespace

BENCHMARK(BM_style_colour_local);
BENCHMARK(BM_style_colour_inherited);
