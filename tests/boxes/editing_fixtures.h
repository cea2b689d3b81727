// What the edit-history tests share: a patcher of test boxes and its
// controller, a stand-in patcher view that records how its box and cord
// selections are set, the system timer moved by hand so that the 200 ms
// rule is tested without waiting, and the patcher's saved form as text.
#ifndef VYL_TESTS_BOXES_EDITING_FIXTURES_H
#define VYL_TESTS_BOXES_EDITING_FIXTURES_H

#include "patcher_fixtures.h"

#include "controller_internal.h"

#include <string>
#include <vector>

#include "vyl/attribute.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/systimer.h"
#include "vyl/internal/undo.h"

namespace editingtest {

using namespace patchertest;

// ---- A patcher view stand-in: "selectedboxes" and "selectedlines" are
// attributes whose every setting is recorded as "name:count". ----

struct SelectionView {
    t_object ob;
};

inline std::vector<std::string> &selections()
{
    static std::vector<std::string> record;
    return record;
}

inline t_kernel_err record_selection(SelectionView *, t_object *attr, long count, t_atom *)
{
    selections().push_back(std::string(attr_getname(attr)->s_name) + ":" + std::to_string(count));
    return KERNEL_ERR_NONE;
}

inline t_class *selection_view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testselectionview", nullptr, nullptr, sizeof(SelectionView), nullptr, 0);
        for (const char *name : {"selectedboxes", "selectedlines"})
            class_addattr(made, attribute_new(name, _sym_(atom), 0, nullptr, as_method(record_selection)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// ---- A patcher view stand-in whose selections can be read back, with
// room for eight boxes and eight cords, which shows the canvas rectangle
// `visible` and keeps the last rectangle it was asked to scroll to. ----

struct ArrayView {
    t_object ob;
    long boxcount;
    t_atom boxes[8];
    long linecount;
    t_atom lines[8];
    t_rect visible;
    t_rect scrolled;
    long scrolls;
    t_atom_long locked;
};

inline void arrayview_visible(ArrayView *x, t_rect *r)
{
    *r = x->visible;
}

inline void arrayview_scroll(ArrayView *x, t_rect *r, t_atom_long)
{
    x->scrolled = *r;
    ++x->scrolls;
}

inline t_class *array_view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testarrayview", nullptr, nullptr, sizeof(ArrayView), nullptr, 0);
        class_addmethod(made, as_method(arrayview_visible), "getvisiblecanvasrect", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(arrayview_scroll), "scrollviewtoshow", ATOMTYPE_CANT, 0);
        class_addattr(made,
                      attr_offset_new("locked", gensym("long"), 0, nullptr, nullptr, offsetof(ArrayView, locked)));
        class_addattr(made, attr_offset_array_new("selectedboxes", gensym("atom"), 8, 0, nullptr, nullptr,
                                                  offsetof(ArrayView, boxcount), offsetof(ArrayView, boxes)));
        class_addattr(made, attr_offset_array_new("selectedlines", gensym("atom"), 8, 0, nullptr, nullptr,
                                                  offsetof(ArrayView, linecount), offsetof(ArrayView, lines)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline ArrayView *new_array_view()
{
    auto *view = static_cast<ArrayView *>(object_alloc(array_view_class()));
    view->boxcount = view->linecount = 0;
    view->visible = {0, 0, 400, 400};
    view->scrolled = {};
    view->scrolls = 0;
    view->locked = 0;
    return view;
}

class EditingTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("ebox", {0, 2, 2});
        selections().clear();
        controller = jpatcher_get_controller(patcher);
        at(1000.0);
    }

    // Moves the system timer so that it reads `ms` now.
    static void at(double ms)
    {
        systimer_settime(ms);
    }

    t_object *box(const char *id, double x, double y = 0)
    {
        return make_text((std::string("@vylclass ebox @id ") + id + " @patching_rect " + std::to_string(x) + " " +
                          std::to_string(y) + " 40 20")
                             .c_str());
    }
    static t_atom atom_of(t_object *o)
    {
        t_atom a;
        atom_setobj(&a, o);
        return a;
    }
    static t_rect rect_of(t_object *b)
    {
        t_rect r;
        jbox_getrect(rec(b), _sym_(patching_rect), &r);
        return r;
    }
    // A "setboxrect" edit in its own transaction.
    void move(t_object *b, double x, double y)
    {
        t_atom a = atom_of(b);
        t_rect r = rect_of(b);
        r.x = x;
        r.y = y;
        jpatchercontroller_setboxrect(controller, 1, &a, _sym_(patching_rect), &r);
    }
    // A "setattr" edit of one symbol value on one box.
    void set_hint(t_object *b, const char *text)
    {
        t_atom target = atom_of(b), value;
        atom_setsym(&value, gensym(text));
        jpatchercontroller_setattr(controller, 1, &target, gensym("hint"), -1, 1, &value);
    }
    static std::string hint_of(t_object *b)
    {
        long n = 0;
        t_atom *v = nullptr;
        object_attr_getvalueof(b, gensym("hint"), &n, &v);
        std::string text = n > 0 && v->a_type == ATOMTYPE_SYM ? atom_getsym(v)->s_name : "";
        sysmem_freeptr(v);
        return text;
    }

    static std::string json_of(t_dictionary *d)
    {
        t_jsonwriter *w = jsonwriter_new();
        jsonwriter_writedictionary(w, &d->d_ob);
        t_handle out = nullptr;
        jsonwriter_getoutput(w, &out);
        std::string text = out && *out ? *out : "";
        object_free(w);
        return text;
    }
    // The patcher's saved document as JSON, its keys and lines sorted.
    std::string saved_form() const
    {
        t_dictionary *d = dictionary_new();
        jpatcher_appendtodictionary(patcher, d);
        jpatcher_sortdictionary(d);
        std::string text = json_of(d);
        object_free(d);
        return text;
    }

    static t_invocation *entry(t_linklist *list, long index)
    {
        return static_cast<t_invocation *>(linklist_getindex(list, index));
    }

    // The command on top of the undo stack, and the open transaction's.
    t_undoable_command *top_command() const
    {
        return vyl::editing::top_undo(manager());
    }
    t_undoable_command *open_command() const
    {
        return vyl::editing::as_controller(controller)->c_current;
    }
    t_undomanager *manager() const
    {
        return vyl::editing::as_controller(controller)->c_undomanager;
    }

    t_object *controller = nullptr;
};

} // namespace editingtest

#endif
