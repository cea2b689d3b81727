// What the tests of the inspector's windows share: a patcher view as the
// inspector window's controller sees one (its selection, holder, root
// view, drawer and Undo), a sidebar's window view where the program has no
// patcher views, two client objects of the single-object inspector (one
// that answers nothing, one that shapes its window and hears its changes),
// and a fixture that resets the controller's shared settings.
#ifndef VYL_TESTS_INSPECTOR_WINDOW_FIXTURES_H
#define VYL_TESTS_INSPECTOR_WINDOW_FIXTURES_H

#include "inspector_fixtures.h"
#include "sidebar_views.h"

#include <string>
#include <vector>

#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/qelem.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"

namespace inspectortest {

// The target view and the sidebar's window view are the shared ones.
using editorsupport::fake_views;
using editorsupport::FakeView;
using editorsupport::target_class;
using editorsupport::TargetView;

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
