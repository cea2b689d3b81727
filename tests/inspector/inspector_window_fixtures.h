// What the tests of the inspector's windows share: a patcher view as the
// inspector window's controller sees one (its selection, holder, root
// view, drawer and Undo), a sidebar's window view where the program has no
// patcher views, two client objects of the single-object inspector (one
// that answers nothing, one that shapes its window and hears its changes),
// and a fixture that resets the controller's shared settings.
#ifndef VYL_TESTS_INSPECTOR_WINDOW_FIXTURES_H
#define VYL_TESTS_INSPECTOR_WINDOW_FIXTURES_H

#include "inspector_fixtures.h"

#include <string>
#include <vector>

#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/qelem.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"

namespace inspectortest {

// ---- A patcher view ----

struct TargetView {
    t_object ob;
    t_object *patcher;
    std::vector<t_object *> *selected;
    t_object *holder; // itself when null
    t_object *drawer; // the view it was asked to open its drawer with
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
        t_class *made = class_new("tinsptarget", nullptr,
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
        class_addmethod(c, as_method(+[](FakeView *x, t_symbol *text) { x->searchtext = text; }), "setsearchbartext",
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

// ---- Clients of the single-object inspector ----

// "tinspplain" answers none of the inspector's messages; "tinspshaped"
// answers the rectangle (10, 20 and zeros), "Two Words" as its common tab,
// a title, and writes down the notifications it hears.
struct WindowClient {
    t_object ob;
    t_atom_long level;
    double tint[4];
    double shade[4];
    std::vector<std::string> *heard;
};

inline void fill_client(t_class *c)
{
    class_addattr(c, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr, long(offsetof(WindowClient, level))));
    class_attr_addattr_parse(c, "level", "category", gensym("symbol"), 0, "Levels");
    for (const char *name : {"tint", "shade"}) {
        const size_t offset = name[0] == 't' ? offsetof(WindowClient, tint) : offsetof(WindowClient, shade);
        class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, nullptr, 0, long(offset)));
        class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
    }
    class_addmethod(c, as_method(+[](WindowClient *x, t_symbol *, t_symbol *msg, void *, void *data) -> t_kernel_err {
                        if (x->heard)
                            x->heard->push_back(std::string(msg->s_name) + " " +
                                                (msg == gensym("inspectorchange") && data
                                                     ? static_cast<t_symbol *>(data)->s_name
                                                     : ""));
                        return KERNEL_ERR_NONE;
                    }),
                    "notify", ATOMTYPE_CANT, 0);
}

inline t_class *client_class(const char *name)
{
    if (t_class *found = class_findbyname(gensym("nobox"), gensym(name)))
        return found;
    t_class *c = class_new(name, nullptr, as_method(+[](WindowClient *x) { delete x->heard; }), sizeof(WindowClient), nullptr, 0);
    fill_client(c);
    if (std::string(name) == "tinspshaped") {
        class_addmethod(c, as_method(+[](WindowClient *, double *x, double *y, double *, double *) {
                            *x = 10;
                            *y = 20;
                        }),
                        "inspector_rect", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](WindowClient *, t_symbol **out) { *out = gensym("Two Words"); }),
                        "inspector_getcommontabname", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](WindowClient *, t_symbol **out) { *out = gensym("Shaped"); }), "inspector_title",
                        ATOMTYPE_CANT, 0);
    }
    class_register(gensym("nobox"), c);
    return c;
}

inline t_object *new_client(const char *name)
{
    auto *x = static_cast<WindowClient *>(object_alloc(client_class(name)));
    x->heard = new std::vector<std::string>();
    return &x->ob;
}

// ---- The fixture ----

class InspectorWindowTest : public InspectorTest {
protected:
    static void SetUpTestSuite()
    {
        InspectorTest::SetUpTestSuite();
        // The tab bar and line are the editor's panel boxes; the message box
        // stays the stand-in other suites of this program count on.
        message_standin();
        panelboxes_initclass();
        target_class();
        for (const char *name : {"inspector_background", "refbar_stripe2", "toolbar_disabled_active",
                                 "toolbar_enabled_off", "inspector_tab"})
            named_colour(name, 0.5, 0.5, 0.5);
    }
    void SetUp() override
    {
        InspectorTest::SetUp();
        // Each test's shared window is made anew, at the saved rectangle.
        if (t_object *window = inspectorcontroller_getwindowpatcher(shared()))
            object_free(window);
        double *rect = inspectorcontroller_savedrect();
        std::fill(rect, rect + 4, 0.0);
        *inspectorcontroller_lasttab() = -1;
        *inspectorcontroller_showattrs() = 0;
        *inspectorcontroller_showcolumnheader() = 0;
        hashtab_clear(jinspector_classtabs());
    }
    void TearDown() override
    {
        // The controllers let go of the views' selections first.
        for (auto it = targets.rbegin(); it != targets.rend(); ++it)
            object_free(*it);
        targets.clear();
        for (t_object *c : clients)
            object_free(c);
        clients.clear();
        sched_dequeue(); // the single inspectors of the clients go
        InspectorTest::TearDown();
    }

    TargetView *target(std::vector<t_object *> selected = {})
    {
        auto *v = static_cast<TargetView *>(object_alloc(target_class()));
        v->selected = new std::vector<t_object *>(selected);
        v->patcher = patcher;
        targets.push_back(&v->ob);
        return v;
    }
    static void select(TargetView *v, std::vector<t_object *> boxes)
    {
        std::vector<t_atom> atoms(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            atom_setobj(&atoms[i], boxes[i]);
        object_attr_setvalueof(&v->ob, gensym("selectedboxes"), long(atoms.size()), atoms.data());
    }
    static void tell(TargetView *v, const char *message)
    {
        object_notify(&v->ob, gensym(message), nullptr);
    }
    t_object *client(const char *name)
    {
        clients.push_back(new_client(name));
        return clients.back();
    }

    static t_inspectorcontroller *shared() { return inspectorcontroller_shared(); }
    // Runs the command as a window view does; its result.
    static t_atom_long run(void *controller, const char *command)
    {
        t_atom result;
        atom_setlong(&result, 0);
        object_method_typed(controller, gensym(command), 0, nullptr, &result);
        return atom_getlong(&result);
    }
    static long enabled(const char *command)
    {
        return object_commandenabled(reinterpret_cast<t_object *>(shared()), gensym(command));
    }
    static t_jinspector *shown_inspector(t_inspectorcontroller *x)
    {
        return reinterpret_cast<t_jinspector *>(inspectorcontroller_getinspector(x));
    }
    static std::vector<t_object *> inspectees(t_inspectorcontroller *x)
    {
        t_jinspector *insp = shown_inspector(x);
        if (!insp)
            return {};
        return {insp->inspectees->objects, insp->inspectees->objects + objectlist_count(insp->inspectees)};
    }
    static t_rect rect_of(t_object *box)
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(box, &r);
        return r;
    }
    static std::vector<std::string> tab_names(t_object *tabs)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(tabs, gensym("tabs"), &count, &atoms);
        std::vector<std::string> names;
        for (long i = 0; i < count; ++i)
            names.push_back(atom_getsym(atoms + i)->s_name);
        sysmem_freeptr(atoms);
        return names;
    }
    // Marks the box; a box made anew carries no mark.
    static void mark(t_object *box) { object_obex_storelong(box, gensym("tmark"), 1); }
    static bool marked(t_object *box)
    {
        t_atom_long value = 0;
        return box && object_obex_lookuplong(box, gensym("tmark"), &value) == KERNEL_ERR_NONE && value == 1;
    }

    std::vector<t_object *> targets;
    std::vector<t_object *> clients;
};

} // namespace inspectortest

inline bool operator==(const t_rect &a, const t_rect &b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline std::ostream &operator<<(std::ostream &out, const t_rect &r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

#endif
