// Making and freeing patcher views: which arguments give a frame, a
// sidebar controller and a window, who frees the window, a subpatcher's
// window kept, arguments refused, a help file's canvas near the top left;
// and the patcher's end freeing its views, each told once; the boxes a new
// view finds stacked in its layers as the patcher orders them.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "view_fixtures.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/obex.h"

namespace {

using namespace viewtest;

// Makes patcher views from different arguments and checks the view record, the window and the
// number of live views before and after freeing. A test that makes its own window or patcher frees
// the view first, except where freeing the patcher is itself under test. Counts are compared with
// a value read beforehand, so views already alive do not matter. The last test compares the
// stacking of a fresh view with the stacking after each box has been notified again.
class PatcherviewLife : public ViewTest {};

TEST_F(PatcherviewLife, APatcherAloneGetsAFrameASidebarAndAWindowFreedWithTheView)
{
    long before = vyl::editor::view::instances();
    t_object *view = view_of(patcher);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(before + 1, vyl::editor::view::instances());
    t_patcherview *x = rec(view);
    EXPECT_NE(nullptr, x->patcherframe);
    EXPECT_NE(nullptr, x->drawercontroller);
    ASSERT_NE(nullptr, x->wind);
    EXPECT_EQ(gensym("jwind"), object_classname(x->wind));
    EXPECT_EQ(1, object_attr_getlong(view, gensym("viewownswindow")));
    // The sidebar shows nothing until a tab is chosen.
    EXPECT_EQ(nullptr, object_attr_getobj(x->drawercontroller, gensym("activeview")));
    EXPECT_EQ(view, jpatcher_get_firstview(patcher));
    // Starts null so that a lookup which stores nothing cannot pass the comparison with the
    // patcher.
    t_object *placed = nullptr;
    object_obex_lookup(x->wind, gensym("#P"), &placed);
    EXPECT_EQ(patcher, placed);
    object_free(view);
    EXPECT_EQ(before, vyl::editor::view::instances());
    EXPECT_EQ(nullptr, jpatcher_get_firstview(patcher));
}

TEST_F(PatcherviewLife, TheEmptyWindowClassGivesNeitherWindowNorFrame)
{
    t_object *view = bare_view();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(nullptr, rec(view)->wind);
    EXPECT_EQ(nullptr, rec(view)->patcherframe);
    // Having no window does not mean having no canvas; tests that use bare_view for geometry
    // depend on this.
    EXPECT_NE(nullptr, rec(view)->patchercomponent);
    object_free(view);
}

TEST_F(PatcherviewLife, AGivenWindowIsUsedWithoutFrameAndOutlivesTheView)
{
    // The test window takes a view as its argument, so a first view is made just to serve as one.
    // It is freed last, after the window that was given it.
    t_object *holder = bare_view();
    t_atom self = obj_atom(holder);
    auto *w = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("testwind"), 1, &self));
    ASSERT_NE(nullptr, w);
    // The second atom is a window object that already exists, so the view adopts w instead of
    // making a window of the class named first.
    t_object *view = view_of(patcher, {sym_atom("jwind"), obj_atom(w)});
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(w, rec(view)->wind);
    EXPECT_EQ(0, rec(view)->viewownswindow);
    EXPECT_EQ(nullptr, rec(view)->patcherframe);
    EXPECT_EQ(0, object_attr_getlong(view, gensym("viewownswindow")));
    object_free(view);
    // Reads w after the view is gone, so a view that wrongly freed its window would show up here
    // as a use of freed memory.
    EXPECT_EQ(0u, reinterpret_cast<editorsupport::RecordingWindow *>(w)->heard->size()); // still there, untouched
    object_free(w);
    object_free(holder);
}

TEST_F(PatcherviewLife, ASubpatchersWindowIsRetainedATopLevelOneIsNot)
{
    t_object *top = recorded_view();
    EXPECT_TRUE(window_of(top)->heard->empty());
    t_object *sub = make_subpatcher(patcher, "inner");
    ASSERT_NE(nullptr, sub);
    t_object *inner = recorded_view(sub);
    ASSERT_NE(nullptr, inner);
    // Exactly one message is expected, so checking the front checks the whole list.
    ASSERT_EQ(1u, window_of(inner)->heard->size());
    EXPECT_EQ("retain", window_of(inner)->heard->front());
    object_free(inner);
    object_free(top);
}

TEST_F(PatcherviewLife, AFirstAtomThatIsNoPatcherMakesNoView)
{
    t_atom number;
    atom_setlong(&number, 5);
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &number));
    // An atom of the object type that holds null is a separate case from an atom of the wrong
    // type, and from no atoms at all.
    t_atom null_object = obj_atom(nullptr);
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &null_object));
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("patcherview"), 0, nullptr));
}

TEST_F(PatcherviewLife, AHelpFilesCanvasStartsNearTheTopLeft)
{
    // Width and height come from "defrect" in both rows. Only the corner differs: 300, 250 is kept
    // for an ordinary patcher and becomes 100, 100 for a help file.
    struct Case {
        char help;
        juce::Rectangle<int> canvas;
    } cases[] = {{1, {100, 100, 400, 300}}, {0, {300, 250, 400, 300}}};
    for (const Case &c : cases) {
        t_object *p = new_patcher();
        double defrect[4] = {300, 250, 400, 300};
        object_attr_setdouble_array(p, gensym("defrect"), 4, defrect);
        object_attr_setlong(p, gensym("ishelpfile"), c.help);
        t_object *view = bare_view(p);
        EXPECT_EQ(c.canvas, rec(view)->patchercomponent->getBounds()) << "help " << int(c.help);
        object_free(view);
        object_free(p);
    }
}

TEST_F(PatcherviewLife, ThePatchersEndFreesEveryViewBeforeItsBoxes)
{
    t_object *p = new_patcher();
    editorsupport::make_test_box(p, "tin", 10, 10, 40, 20);
    long before = vyl::editor::view::instances();
    // The returned views are deliberately not kept: the patcher frees them, and freeing one here
    // as well would free it twice.
    bare_view(p);
    bare_view(p);
    recorded_view(p);
    EXPECT_EQ(before + 3, vyl::editor::view::instances());
    object_free(p); // the views go without being freed by hand; ASan sees the rest
    EXPECT_EQ(before, vyl::editor::view::instances());
}

/* The boxes of a layer's components, back to front. */
std::vector<t_object *> stacked(vyl::editor::PatcherLayerComponent *layer)
{
    std::vector<t_object *> out;
    for (juce::Component *c : layer->getChildren())
        if (auto *b = dynamic_cast<vyl::editor::BoxComponent *>(c))
            out.push_back(b->box);
    return out;
}

TEST_F(PatcherviewLife, ANewViewStacksTheBoxesItFindsAsRestackingEachWould)
{
    std::vector<t_object *> boxes;
    for (int k = 0; k < 6; ++k)
        boxes.push_back(box("tin", 10 + 50 * k, 10));
    // Set before the view exists, so the view has to sort the boxes while building its layers and
    // not in answer to a change.
    jbox_set_background(boxes[1], 1);
    jbox_set_background(boxes[4], 1);
    jbox_set_hidden(boxes[2], 1);
    t_object *view = bare_view();
    vyl::editor::PatcherComponent *canvas = rec(view)->patchercomponent;
    std::vector<t_object *> front = stacked(canvas->getBoxLayer());
    std::vector<t_object *> back = stacked(canvas->getBackgroundBoxLayer());
    // Sets compare membership only. The hidden box 2 still belongs to the front layer; hiding
    // affects its visibility, not its place.
    EXPECT_EQ((std::set<t_object *>{boxes[0], boxes[2], boxes[3], boxes[5]}),
              std::set<t_object *>(front.begin(), front.end()));
    EXPECT_EQ((std::set<t_object *>{boxes[1], boxes[4]}), std::set<t_object *>(back.begin(), back.end()));
    for (t_object *b : boxes)
        EXPECT_EQ(!jbox_hiddenforview(b, view), canvas->boxComponentFromBox(b)->isVisible());
    // Each box restacked alone, in either order, finds its place taken.
    for (t_object *b : boxes)
        canvas->boxnotify_background(b);
    for (auto b = boxes.rbegin(); b != boxes.rend(); ++b)
        canvas->boxnotify_background(*b);
    // Whole vectors are compared here, so one box out of order fails, which the set comparisons
    // above would let through.
    EXPECT_EQ(front, stacked(canvas->getBoxLayer()));
    EXPECT_EQ(back, stacked(canvas->getBackgroundBoxLayer()));
    object_free(view);
}

} // namespace
