// The containing test view (containing_view.h).
#include "containing_view.h"

#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

void view_setcontained(ContainingView *x, t_object *box, void *component)
{
    x->box = box;
    x->contained = component;
}

/* A view answers its own component into the caller's pointer; this one
   has none. */
void view_getcomponent(ContainingView *, void **out)
{
    *out = nullptr;
}

t_class *view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tcontainingview", nullptr, nullptr, sizeof(ContainingView), nullptr, 0);
        class_addmethod(made, as_method(view_setcontained), "setcontainedcomponent", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_getcomponent), "getcomponent", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

ContainingView *containing_view_new()
{
    auto *x = static_cast<ContainingView *>(object_alloc(view_class()));
    x->box = nullptr;
    x->contained = nullptr;
    return x;
}

} // namespace editorsupport
