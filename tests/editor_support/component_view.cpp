// The view that keeps the component a box hands it (component_view.h).
#include "component_view.h"

#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {

namespace {

// Registers a small view class that stores the component pointer a box sends it and lets the test
// read it back. The class is made on the first call of component_view_new, and a later component
// simply replaces the earlier one without freeing it.
struct ComponentView {
    t_object ob;
    void *contained;
};

void view_setcontainedcomponent(ComponentView *x, t_object *, void *component)
{
    x->contained = component;
}

} // namespace

t_object *component_view_new()
{
    static t_class *c = [] {
        t_class *made = class_new("tcomponentview", nullptr, nullptr, sizeof(ComponentView), nullptr, 0);
        class_addmethod(made, as_method(view_setcontainedcomponent), "setcontainedcomponent", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *v = static_cast<ComponentView *>(object_alloc(c));
    v->contained = nullptr;
    return &v->ob;
}

void *contained_component(t_object *view)
{
    // The cast is unchecked, so a non-null view must come from component_view_new.
    return view ? reinterpret_cast<ComponentView *>(view)->contained : nullptr;
}

} // namespace editorsupport
