// Patcher views as a sidebar's controller sees them, for programs without
// the editor's own views: the view a sidebar follows (its selection,
// patcher, holder, root and current tab view, drawer, the view it shows
// beside it, "closesidebar" and Undo), and the sidebar's own window view
// (its owner, visibility, rectangle and search text), which goes with its
// patcher.
#ifndef VYL_TESTS_EDITOR_SUPPORT_SIDEBAR_VIEWS_H
#define VYL_TESTS_EDITOR_SUPPORT_SIDEBAR_VIEWS_H

#include <cstddef>
#include <vector>

#include "vyl/atom.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace editorsupport {

// ---- A patcher view ----

struct TargetView {
    t_object ob;
    t_object *patcher;
    std::vector<t_object *> *selected;
    t_object *holder; // itself when null
    t_object *drawer;  // the view it was asked to open its drawer with
    t_object *docview; // the view it was given with "setdocwindowview"
    long closed, undos;
};

inline t_kernel_err target_getselected(TargetView *x, void *, long *count, t_atom **atoms)
{
    *count = long(x->selected->size());
    *atoms = *count ? reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(*count))) : nullptr;
    for (long i = 0; i < *count; ++i)
        atom_setobj(*atoms + i, (*x->selected)[size_t(i)]);
    return KERNEL_ERR_NONE;
}

inline t_kernel_err target_setselected(TargetView *x, void *, long count, t_atom *atoms)
{
    x->selected->clear();
    for (long i = 0; i < count; ++i)
        x->selected->push_back(static_cast<t_object *>(atom_getobj(atoms + i)));
    return KERNEL_ERR_NONE;
}

inline t_class *target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tsidebartarget", nullptr,
                                  as_method(+[](TargetView *x) { delete x->selected; }), sizeof(TargetView), nullptr, 0);
        class_addattr(made, attribute_new("selectedboxes", gensym("atom"), 0, as_method(target_getselected),
                                          as_method(target_setselected)));
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                            long(offsetof(TargetView, patcher))));
        class_addmethod(made, as_method(+[](TargetView *x, t_object **out) { *out = x->holder ? x->holder : &x->ob; }),
                        "getholder", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](TargetView *x, t_object **out) { *out = &x->ob; }), "rootpatcherview",
                        ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](TargetView *x, t_object *view) { x->drawer = view; }),
                        "opendrawerwithpatcherview", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](TargetView *x, t_object **out) { *out = &x->ob; }),
                        "currenttabpatcherview", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](TargetView *x, t_object *view) { x->docview = view; }),
                        "setdocwindowview", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](TargetView *x) { ++x->closed; }), "closesidebar", 0);
        class_addcommand(made, as_method(+[](TargetView *x, t_symbol *, void *, void *, void *) -> void * {
                             ++x->undos;
                             return nullptr;
                         }),
                         as_method(+[](TargetView *, t_symbol *) -> long { return 1; }),
                         as_method(+[](TargetView *x, t_symbol *, long, t_atom *, t_atom *) -> t_kernel_err {
                             ++x->undos;
                             return KERNEL_ERR_NONE;
                         }),
                         "undo");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// ---- The window view of a sidebar, where there is no real one ----

struct FakeView {
    t_object ob;
    t_object *patcher; // the view goes with it
    t_object *owner;
    char visible;
    double rect[4];
    t_symbol *searchtext;
};

inline void *fakeview_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<FakeView *>(object_alloc(class_findbyname(gensym("nobox"), gensym("patcherview"))));
    if (!x)
        return nullptr;
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_OBJ) {
        x->patcher = static_cast<t_object *>(atom_getobj(argv));
        object_attach_byptr_register(x, x->patcher, gensym("nobox"));
    }
    x->visible = 1;
    x->rect[2] = 500;
    x->rect[3] = 400;
    x->searchtext = gensym("");
    return x;
}

// False when the program has a patcher view class of its own.
inline bool fake_views()
{
    static const bool ours = [] {
        if (class_findbyname(gensym("nobox"), gensym("patcherview")))
            return false;
        t_class *c = class_new("patcherview", as_method(fakeview_new), nullptr, sizeof(FakeView), nullptr,
                               ATOMTYPE_GIMME, 0);
        class_addattr(c, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr, long(offsetof(FakeView, owner))));
        class_addattr(c, attr_offset_new("visible", gensym("char"), 0, nullptr, nullptr,
                                         long(offsetof(FakeView, visible))));
        class_addattr(c, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                               long(offsetof(FakeView, rect))));
        class_addmethod(c, as_method(+[](FakeView *x, t_symbol *text) -> void * {
                            x->searchtext = text; // as a window's search field takes it
                            return reinterpret_cast<void *>(t_ptr_int(1));
                        }),
                        "setsearchbartext",
                        ATOMTYPE_SYM, 0);
        class_addmethod(c, as_method(+[](FakeView *x, t_symbol *, t_symbol *msg, void *sender, void *) -> t_kernel_err {
                            if (msg == gensym("free") && sender == x->patcher) {
                                x->patcher = nullptr;
                                object_free(x);
                            }
                            return KERNEL_ERR_NONE;
                        }),
                        "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        return true;
    }();
    return ours;
}

} // namespace editorsupport

#endif
