// Refreshing the snapshots window's list, as a change of the shown object's
// snapshots does: the list view's object set again (its rows counted, the
// selection fixed) and the visible page painted, with 1,000 and with 2,000
// snapshots side by side in one run.  The refresh reaches the shown rows
// only, so 2,000 should cost at most 2.2 times 1,000.  Off screen.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "component/snapshot_list_component.h"
#include "vyl/class.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/snapshotwindow.h"
#include "vyl/internal/types.h"
#include "vyl/object.h"
#include "vyl/attr_args.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace {

// Set by the view's "setcontainedcomponent" method, which is how the benchmark gets hold of the
// list's component.
juce::Component *s_contained = nullptr;

// The object whose snapshots are listed. The t_object has to come first, since pointers are cast
// between the two types. The names sit behind a pointer because object_alloc runs no C++
// constructor, so the benchmark makes and deletes the vector itself.
struct Shown {
    t_object ob;
    std::vector<t_symbol *> *names;
};

// Looks the class up before making it, because the benchmark runs more than once in a process;
// init therefore runs only the first time. The size must cover the whole struct, as it does for
// Shown.
t_object *new_object(const char *name, void (*init)(t_class *), long size = sizeof(t_object))
{
    t_class *c = class_findbyname(gensym("nobox"), gensym(name));
    if (!c) {
        c = class_new(name, nullptr, nullptr, size, nullptr, 0);
        init(c);
        class_register(gensym("nobox"), c);
    }
    return static_cast<t_object *>(object_alloc(c));
}

void shown_class(t_class *c)
{
    // The unary plus turns each captureless lambda into a plain function pointer, which as_method
    // can take.
    class_addmethod(c, as_method(+[](Shown *x) { return t_atom_long(x->names->size()); }), "getnumsnapshots",
                    ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(+[](Shown *) { return t_atom_long(3); }), "getcurrentsnapshot", ATOMTYPE_CANT, 0);
    // The index is used unchecked, so it must lie between 0 and one less than the count given by
    // "getnumsnapshots".
    class_addmethod(c, as_method(+[](Shown *x, t_atom_long i) { return (*x->names)[size_t(i)]; }), "getsnapshotname",
                    ATOMTYPE_CANT, 0);
    // Odd indexes answer 1 and even ones 0, so both kinds of row are on the painted page.
    class_addmethod(c, as_method(+[](Shown *, t_atom_long i) { return t_atom_long(i % 2); }), "getembedsnapshot",
                    ATOMTYPE_CANT, 0);
}

// An owner with no holder and no patcher view: both questions are answered with null, and the two
// notices do nothing.
void owner_class(t_class *c)
{
    class_addmethod(c, as_method(+[](t_object *, t_object **out) { *out = nullptr; }), "getholder", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(+[](t_object *, t_object **out) { *out = nullptr; }), "currenttabpatcherview",
                    ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(+[](t_object *, t_object *) {}), "setdocwindowview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(+[](t_object *) {}), "refreshcommands", ATOMTYPE_CANT, 0);
}

void view_class(t_class *c)
{
    class_addmethod(c, as_method(+[](t_object *, t_object *, juce::Component *component) { s_contained = component; }),
                    "setcontainedcomponent", ATOMTYPE_CANT, 0);
}

void BM_RefreshTheList(benchmark::State &state)
{
    // Creates JUCE's message manager on this thread before any component exists.
    juce::MessageManager::getInstance();
    jpatcher_api_init();
    snapshotwindow_initclass();
    auto *shown = reinterpret_cast<Shown *>(new_object("tsnapbenchshown", shown_class, sizeof(Shown)));
    // Filled before the window is made, since the methods of the shown object read through this
    // pointer.
    shown->names = new std::vector<t_symbol *>();
    for (long k = 0; k < state.range(0); ++k)
        shown->names->push_back(gensym(("Snapshot " + std::to_string(k)).c_str()));
    t_object *owner = new_object("tsnapbenchowner", owner_class);
    t_object *view = new_object("tsnapbenchview", view_class);
    t_object *window = snapshotwindow_new(&shown->ob, owner);
    t_object *list = snapshotwindow_getlistview(window);
    // Cleared so that the deleted component of an earlier run cannot pass the check below.
    s_contained = nullptr;
    object_method(list, gensym("newpatcherview"), view);
    juce::Component *component = s_contained;
    if (!component) {
        state.SkipWithError("no list component");
        return;
    }
    // The fixed height keeps the visible page the same for both sizes, so the cost of painting
    // should not grow with the count.
    component->setBounds(0, 0, 250, 600);
    object_attr_setlong(list, gensym("selectedsnapshot"), 3);
    for (auto _ : state) {
        object_attr_setobj(list, gensym("refobject"), &shown->ob);
        // Drawing into an image makes the paint happen at once, inside the timed part and without
        // a screen.
        benchmark::DoNotOptimize(component->createComponentSnapshot(component->getLocalBounds()));
    }
    delete component; // as the view does
    object_free(window);
    object_free(view);
    object_free(owner);
    // The vector goes after the window that lists it and before the object that holds the pointer
    // to it.
    delete shown->names;
    object_free(&shown->ob);
}
// Each size runs twice, in turn, so a drift of the machine during the run shows as a difference
// between equal rows.
BENCHMARK(BM_RefreshTheList)->Arg(1000)->Arg(2000)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
