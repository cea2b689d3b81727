// What the patcher view tests share: the view classes registered as the
// windowed application does, a patcher made per test, views made through
// the class factory with the arguments the patcher's callers give, and the
// record of a view for the checks that reach inside it.
#ifndef VYL_TESTS_CANVAS_VIEW_FIXTURES_H
#define VYL_TESTS_CANVAS_VIEW_FIXTURES_H

#include <string>
#include <vector>

#include "patcher_fixtures.h"
#include "patcherview_record.h"
#include "recording_objects.h"
#include "recording_view.h"
#include "recording_window.h"
#include "test_boxes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/patcherview.h"
#include "vyl/sysqelem.h"

namespace viewtest {

class ViewTest : public patchertest::PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        patchertest::PatcherTest::SetUpTestSuite();
        vylapp_initclass(); // the application object, which holds the preferences
        jwind_initclass();
        drawercontroller_initclass();
        patcherview_initclass();
    }
    void SetUp() override
    {
        patchertest::PatcherTest::SetUp();
        editorsupport::test_boxes_init();
        editorsupport::recording_window_init();
        editorsupport::heard_messages().clear();
    }
    void TearDown() override
    {
        sysqelem_dequeue(); // no refresh of a freed view is left queued
        patchertest::PatcherTest::TearDown();
    }

    // A view of the patcher made with the atoms after the patcher.
    static t_object *view_of(t_object *p, std::vector<t_atom> more = {})
    {
        std::vector<t_atom> args(1);
        atom_setobj(args.data(), p);
        args.insert(args.end(), more.begin(), more.end());
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), static_cast<long>(args.size()), args.data()));
    }
    static t_atom sym_atom(const char *s)
    {
        t_atom a;
        atom_setsym(&a, gensym(s));
        return a;
    }
    static t_atom obj_atom(void *o)
    {
        t_atom a;
        atom_setobj(&a, o);
        return a;
    }
    // A window-less view: no frame, no window.
    t_object *bare_view(t_object *p = nullptr)
    {
        return view_of(p ? p : patcher, {sym_atom("")});
    }
    // A view in a recording window, which it owns.
    t_object *recorded_view(t_object *p = nullptr)
    {
        return view_of(p ? p : patcher, {sym_atom("testwind")});
    }
    static t_patcherview *rec(t_object *view)
    {
        return vyl::editor::view::as_view(view);
    }
    static editorsupport::RecordingWindow *window_of(t_object *view)
    {
        return reinterpret_cast<editorsupport::RecordingWindow *>(rec(view)->wind);
    }
    t_object *box(const char *vylclass, double x, double y, double w = 40, double h = 20)
    {
        return editorsupport::make_test_box(patcher, vylclass, x, y, w, h);
    }
    // How many times the view's frame was asked to redraw its toolbar
    // after the queued refreshes ran.
    static long command_updates(t_object *view)
    {
        sysqelem_dequeue();
        return rec(view)->patcherframe ? rec(view)->patcherframe->getPatcherToolbarComponent(1)->getRefreshCount() : -1;
    }
};

} // namespace viewtest

#endif
