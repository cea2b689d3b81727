// "svgcolor" boxes of one SVG file with four colour pairs each, painted
// once each: 50 and 100 boxes side by side, the larger should cost at most
// 2.2 times the smaller (the recolouring is per box, nothing grows with
// the number of boxes).
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "svgcolor.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/svgcolor.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/atom_format.h"
#include "vyl/jpatcher.h"

namespace {

using vyl::editor::SvgButtonComponent;

// Stands in for a patcher view and records the component a box hands over. The t_object must stay
// the first member, since the same pointer is used both as t_object and as Holder.
struct Holder {
    t_object ob;
    juce::Component *contained;
};

t_object *new_holder()
{
    // The static initialiser builds and registers the class on the first call, and later calls
    // reuse it.
    static t_class *c = [] {
        t_class *made = class_new("benchsvgview", nullptr, nullptr, sizeof(Holder), nullptr, 0);
        // The unary plus turns the captureless lambda into a plain function pointer for as_method.
        class_addmethod(made, as_method(+[](Holder *x, t_object *, juce::Component *component) {
                            x->contained = component;
                        }),
                        "setcontainedcomponent", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *h = static_cast<Holder *>(object_alloc(c));
    h->contained = nullptr;
    return &h->ob;
}

/* A few shapes in three colours, as an icon has. */
std::string icon_file()
{
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/vyl_bench_icon.svg";
    if (FILE *f = std::fopen(path.c_str(), "w")) {
        std::fputs("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                   "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" rx=\"3\" fill=\"#202020\"/>"
                   "<circle cx=\"12\" cy=\"12\" r=\"6\" fill=\"#808080\"/>"
                   "<path d=\"M8 12 L12 8 L16 12 L12 16 Z\" fill=\"#ffffff\"/></svg>",
                   f);
        std::fclose(f);
    }
    return path;
}

// Sends a message written as text: the first atom is its name and the rest are its arguments, so
// "remap_off 1 1 1 1 0 0 0 1" calls remap_off with eight numbers. The parsed atoms belong to this
// function, which frees them after the call.
void send(t_object *box, const char *text)
{
    long ac = 0;
    t_atom *av = nullptr;
    atom_setparse(&ac, &av, text);
    object_method_typed(box, atom_getsym(av), ac - 1, av + 1, nullptr);
    sysmem_freeptr(av);
}

void paint_buttons(benchmark::State &state)
{
    // The library may call this function several times, so the classes are set up only once per
    // process, while the patcher and boxes are built anew on each call.
    static bool started = [] {
        jpatcher_api_init();
        juce::MessageManager::getInstance();
        svgcolor_initclass();
        return true;
    }();
    (void)started;
    const std::string file = icon_file();
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<juce::Component>> components;
    std::vector<t_object *> views;
    for (int i = 0; i < count; i++) {
        const std::string json = "{\"box\":{\"vylclass\":\"svgcolor\",\"patching_rect\":[0,0,32,32],\"filename\":\"" +
                                 file + "\"}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        t_object *box = newobject_fromdictionary(patcher, d);
        object_free(d);
        // The first four numbers have to match a fill in the icon file: 0x20 / 255 = 0.12549 for
        // #202020, 0x80 / 255 = 0.501961 for #808080, and 1 for #ffffff.
        send(box, "remap_global 0.12549 0.12549 0.12549 1 0.2 0.3 0.4 1");
        send(box, "remap_off 0.501961 0.501961 0.501961 1 0.9 0.1 0.1 1");
        send(box, "remap_off 1 1 1 1 0 0 0 1");
        send(box, "remap_on 1 1 1 1 0.1 0.9 0.1 1");
        t_object *view = new_holder();
        object_method(box, gensym("newpatcherview"), view);
        // The unique_ptr takes ownership of the component here, and the holder keeps only a bare
        // pointer. The box must have delivered it before the newpatcherview call returned.
        components.emplace_back(reinterpret_cast<Holder *>(view)->contained);
        components.back()->setSize(32, 32);
        views.push_back(view);
    }
    juce::Image image(juce::Image::ARGB, 32, 32, true);
    // Only painting is timed; a new Graphics for each component keeps clip and colour state from
    // carrying over.
    for (auto _ : state) {
        for (auto &c : components) {
            juce::Graphics g(image);
            c->paintEntireComponent(g, false);
        }
        benchmark::ClobberMemory();
    }
    state.counters["boxes"] = count;
    // Components are destroyed while their boxes and views still exist; the views go last, after
    // the patcher.
    components.clear();
    object_free(patcher);
    for (t_object *v : views)
        object_free(v);
}

BENCHMARK(paint_buttons)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
