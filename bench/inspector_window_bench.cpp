// The inspector window following a view's selection of 50 boxes: a check
// that finds the same boxes (what every selection notice costs while the
// selection stays), and a forced check, which rebuilds the window's
// inspector, tabs and line for them; side by side in one run (the first
// should cost at most a twentieth of the second).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "test_boxes.h"
#include "vyl/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"

namespace {

// A patcher view as the controller sees one: its patcher and selection.
struct View {
    t_object ob;
    t_object *patcher;
    std::vector<t_object *> *selected;
};

t_kernel_err view_getselected(View *x, void *, long *count, t_atom **atoms)
{
    *count = long(x->selected->size());
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * x->selected->size()));
    for (size_t i = 0; i < x->selected->size(); ++i)
        atom_setobj(*atoms + i, (*x->selected)[i]);
    return KERNEL_ERR_NONE;
}

t_class *view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tbenchview", nullptr, nullptr, sizeof(View), nullptr, 0);
        class_addattr(made, attribute_new("selectedboxes", gensym("atom"), 0, as_method(view_getselected), nullptr));
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                            long(offsetof(View, patcher))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct Followed {
    Followed()
    {
        static bool started = [] {
            jpatcher_api_init();
            editorsupport::test_boxes_init();
            jinspector_initclass();
            panelboxes_initclass();
            return true;
        }();
        (void)started;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        view = static_cast<View *>(object_alloc(view_class()));
        view->patcher = patcher;
        view->selected = new std::vector<t_object *>();
        for (long k = 0; k < 50; ++k)
            view->selected->push_back(
                editorsupport::make_test_box(patcher, "tcolor", (k % 10) * 60.0, (k / 10) * 30.0, 40, 20));
        inspectorcontroller_open(&view->ob, 0, 0);
    }
    ~Followed()
    {
        std::vector<t_object *> *selected = view->selected;
        object_free(view); // the controller lets go of it
        delete selected;
        object_free(patcher);
    }
    Followed(const Followed &) = delete;
    Followed &operator=(const Followed &) = delete;
    t_object *patcher;
    View *view;
};

void BM_SelectionCheck(benchmark::State &state)
{
    Followed followed;
    const long force = state.range(0);
    for (auto _ : state)
        inspectorcontroller_checkselection(inspectorcontroller_shared(), force);
    state.SetLabel(force ? "rebuilt" : "the same boxes");
}
BENCHMARK(BM_SelectionCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
