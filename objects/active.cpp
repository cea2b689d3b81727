/*
 * "active": sends 1 when its patcher's window becomes the active one and 0
 * when it stops being so; the patcher view tells it with an "int".
 */
#include "objects_internal.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

struct Active {
    t_object ob;
};

t_class *s_active_class = nullptr;

void *active_new(void)
{
    auto *x = static_cast<Active *>(object_alloc(s_active_class));
    if (x)
        outlet_new(x, "int");
    return x;
}

void active_int(Active *x, t_atom_long v)
{
    outlet_int(x->ob.o_outlet, v != 0);
}

void active_assist(Active *, void *, long, long, char *text)
{
    strncpy_zero(text, str_tr(" 1 When Window Active, O When Window Inactive"), vyl::objects::kAssistSize);
}

} // namespace

void active_initclass(void)
{
    t_class *c = class_new("active", as_method(active_new), nullptr, sizeof(Active), nullptr, 0);
    class_addmethod(c, as_method(active_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(active_assist), "assist", ATOMTYPE_CANT, 0);
    s_active_class = vyl::objects::register_box_class(c);
}
