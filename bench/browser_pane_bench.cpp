// The browser pane's result list painting one page of 30 rows, at the start
// of 20,000 results and at their end: the rows' answers (text, colours)
// come from the pane by index, so the page at the end should cost at most
// 1.3 times the page at the start.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

#include "containing_view.h"
#include "results.h"
#include "vyl/atom.h"
#include "vyl/atomarray.h"
#include "vyl/attr_args.h"
#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherbrowser.h"
#include "vyl/internal/result_views.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"

namespace {

constexpr int k_results = 20000;
constexpr int k_page = 30;

/* A target view that hears nothing. */
t_object *quiet_target()
{
    // The class is made and registered on the first call only; later runs just allocate another
    // instance of it.
    static t_class *c = [] {
        t_class *made = class_new("benchpanetarget", nullptr, nullptr, sizeof(t_object) + 16, nullptr, 0);
        // The three messages get methods with empty bodies, so whoever sends them finds a handler
        // and no work is added to the measurement.
        for (const char *name : {"commandupdate", "removeclickscreen", "unlockunpinnedtoolbar"})
            class_addmethod(made, as_method(+[](t_object *) {}), name, ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

t_dictionary *many_results()
{
    t_atomarray *list = atomarray_new(0, nullptr);
    // With this flag the array frees the dictionaries appended below when it is freed itself, so
    // nothing has to free 20,000 of them one by one.
    atomarray_flags(list, ATOMARRAY_FLAG_FREECHILDREN);
    for (int i = 0; i < k_results; ++i) {
        t_dictionary *r = dictionary_new();
        const std::string name = "result" + std::to_string(i);
        dictionary_appendsym(r, gensym("displayname"), gensym(name.c_str()));
        dictionary_appendsym(r, gensym("filename"), gensym((name + ".vylpat").c_str()));
        dictionary_appendsym(r, gensym("kind"), gensym("object"));
        t_atom a;
        atom_setobj(&a, r);
        atomarray_appendatom(list, &a);
    }
    t_dictionary *d = dictionary_new();
    dictionary_appendatomarray(d, gensym("results"), reinterpret_cast<t_object *>(list));
    return d;
}

// Builds a real pane in a patcher, fills it, scrolls to the page the argument picks and then times
// the painting alone.
void paint_page(benchmark::State &state)
{
    static bool started = [] {
        jpatcher_api_init();
        juce::MessageManager::getInstance();
        results_initclass();
        patcherbrowser_initclass();
        return true;
    }();
    (void)started;
    t_object *target = quiet_target();
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    t_patcherbrowser_setup s = {};
    s.patcher = patcher;
    s.targetview = target;
    s.category = gensym("benchcategory");
    const t_rect r = {0, 0, 420, 700};
    t_object *pane = patcherbrowser_new(&s, &r);
    t_object *list = nullptr;
    // The pane's list is found by walking the patcher's boxes; a results box whose prefix is
    // "filtertab" is passed over, and the last one that fits is kept.
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        if (object_classname(b) == gensym("results") && object_attr_getsym(b, gensym("prefix")) != gensym("filtertab"))
            list = b;
    editorsupport::ContainingView *view = editorsupport::containing_view_new();
    // This message has the box put its component into the view, so the contained pointer can be
    // read only afterwards.
    object_method(list, gensym("newpatcherview"), &view->ob);
    auto *component = static_cast<vyl::editor::ResultsComponent *>(view->contained);
    // Exactly one page high: 30 rows of 22 pixels make 660.
    component->setSize(300, k_page * 22);
    t_dictionary *results = many_results();
    object_method(pane, gensym("notify"), gensym("nobox"), gensym("results"), nullptr, results);
    // Argument 0 gives row 0; argument 1 gives 20000 - 30 = 19970, the first row of the last page.
    const int first = static_cast<int>(state.range(0)) ? k_results - k_page : 0;
    // Each call scrolls only as far as it must, so asking for the last row and then the first
    // brings the whole page into view, rows 19970 to 19999 at the end.
    component->list().scrollToEnsureRowIsOnscreen(first + k_page - 1);
    component->list().scrollToEnsureRowIsOnscreen(first);
    // Made once, outside the loop, so that allocating the image is not timed.
    juce::Image image(juce::Image::ARGB, 300, k_page * 22, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        component->paintEntireComponent(g, false);
    }
    state.counters["firstrow"] = first;
    // The box is told that its view goes while the component still exists; the component is
    // deleted next, before the view that points to it.
    object_method(list, gensym("freepatcherview"), &view->ob);
    delete component;
    object_free(&view->ob);
    object_free(pane);
    object_free(results);
    object_free(target);
}

// The argument chooses the start or the end of the list, not a size; both cases hold all 20,000
// results.
BENCHMARK(paint_page)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
