/*
 * The sidebar controller "drawercontroller" of a view in a standard
 * window, in its least form: it names its view ("activeview") and keeps
 * the sidebar's width ("drawerwidth"); the sidebar itself comes with the
 * frame's drawer.
 */
#include <cstddef>

#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/types.h"

namespace {

struct t_drawercontroller {
    t_object ob;
    t_object *activeview;
    t_atom_long drawerwidth;
};

t_class *s_class = nullptr;

void *drawercontroller_new(t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_OBJ)
        return nullptr;
    auto *x = static_cast<t_drawercontroller *>(object_alloc(s_class));
    if (x)
        x->activeview = static_cast<t_object *>(atom_getobj(argv));
    return x;
}

} // namespace

void drawercontroller_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("drawercontroller", as_method(drawercontroller_new), nullptr, sizeof(t_drawercontroller),
                           nullptr, ATOMTYPE_GIMME, 0);
    class_addattr(c, attr_offset_new("activeview", _sym_(object), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_drawercontroller, activeview))));
    class_addattr(c, attr_offset_new("drawerwidth", _sym_(long), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_drawercontroller, drawerwidth))));
    class_register(_sym_(nobox), c);
    s_class = c;
}
