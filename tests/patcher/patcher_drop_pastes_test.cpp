// The drop actions that paste files: a patcher file inserted (one undoable
// edit, later items 15 further), a snippet dropped as a snippet, a clipping
// without an embedded patcher box inserted like a patcher file, and a
// patcher file made into a new subpatcher.  Inserted boxes are placed with
// their top left at the drop point.
#include "patcher_fixtures.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "temp_home.h"
#include "test_drag.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/jbox.h"
#include "vyl/legacy.h"

namespace {

using namespace patchertest;
using namespace dragtest;

const char *const k_two_boxes = R"({"patcher":{"boxes":[
    {"box":{"vylclass":"dbox","id":"obj-1","patching_rect":[300,300,40,20]}},
    {"box":{"vylclass":"dbox","id":"obj-2","patching_rect":[360,330,40,20]}}]}})";

class DropPastes : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("dbox");
        jdrag_set_hooks(nullptr);
        drag = jdrag_new();
        view = new_drag_view(patcher);
    }
    void TearDown() override
    {
        jdrag_new();
        for (TestDragItem *i : items)
            object_free(i);
        items.clear();
        free_drag_view(view);
        PatcherTest::TearDown();
    }
    void drag_of(const std::vector<std::string> &paths, const char *role)
    {
        for (const std::string &p : paths) {
            items.push_back(new_drag_item(p.c_str(), role));
            jdrag_addsource(drag, &items.back()->ob, 0);
        }
    }
    void run(const char *handler, long item)
    {
        object_method(patcher, gensym(handler), drag, reinterpret_cast<void *>(item), &view->ob, nullptr);
    }
    static long count(t_object *p)
    {
        long n = 0;
        for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b))
            ++n;
        return n;
    }
    // The boxes' top left corners, in order.
    static std::vector<std::pair<double, double>> corners(t_object *p)
    {
        std::vector<std::pair<double, double>> found;
        for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b)) {
            t_rect r = {};
            jbox_get_patching_rect(b, &r);
            found.emplace_back(r.x, r.y);
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    TempHome home;
    t_object *drag = nullptr;
    TestDragView *view = nullptr;
    std::vector<TestDragItem *> items;
};

TEST_F(DropPastes, FilesAreInsertedAsOneEditEachAndSnippetsAsSnippets)
{
    struct Case {
        const char *handler, *file, *role;
    };
    const Case cases[] = {
        {"drag_patcher_insert", "docs/two.vylpat", "patcher"},
        {"drag_snippet", "snippets/two.vylsnip", "snippetfile"},
        {"drag_clipping_patcher", "clips/two.vylpat", "clipping"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handler);
        TearDown(); // a fresh patcher and drag for each case
        SetUp();
        drag_of({home.file(c.file, k_two_boxes)}, c.role);
        run(c.handler, 0);
        EXPECT_EQ(count(patcher), 2);
        jpatchercontroller_undo(jpatcher_get_controller(patcher));
        EXPECT_EQ(count(patcher), 0) << "one undo takes the drop back";
    }
}

// The boxes keep their layout, the first item's top left at the drop
// point and the next item's 15 further right and down, whatever their
// saved position.
TEST_F(DropPastes, InsertedFilesBoxesMoveTheirTopLeftOntoTheDropPoint)
{
    const std::string file = home.file("docs/two.vylpat", k_two_boxes);
    drag_of({file, file}, "patcher");
    jdrag_process_drop(drag, patcher, &view->ob, nullptr, 100, 80); // offers nothing: only the point is kept
    run("drag_patcher_insert", 0);
    run("drag_patcher_insert", 1);
    const std::vector<std::pair<double, double>> expected = {{100, 80}, {115, 95}, {160, 110}, {175, 125}};
    EXPECT_EQ(corners(patcher), expected);
}

// A snippet dropped from a drag that names no canvas lands for the view
// it is given too: its top left 10 left and up of the drop point.  The
// controller forgets the view after, so a later paste from code keeps the
// saved places.
TEST_F(DropPastes, DroppedSnippetsBoxesMoveTheirTopLeftTenLeftAndUpOfTheDropPoint)
{
    const std::string file = home.file("snippets/two.vylsnip", k_two_boxes);
    drag_of({file}, "snippetfile");
    jdrag_process_drop(drag, patcher, &view->ob, nullptr, 100, 80);
    run("drag_snippet", 0);
    const std::vector<std::pair<double, double>> dropped = {{90, 70}, {150, 100}};
    EXPECT_EQ(corners(patcher), dropped);

    jpatchercontroller_pastefileat(jpatcher_get_controller(patcher), file.c_str(), 0, 0, 0);
    const std::vector<std::pair<double, double>> pasted = {{90, 70}, {150, 100}, {300, 300}, {360, 330}};
    EXPECT_EQ(corners(patcher), pasted) << "the view was kept after the drop";
}

TEST_F(DropPastes, APatcherFileBecomesANewSubpatcher)
{
    drag_of({home.file("docs/two.vylpat", k_two_boxes)}, "patcher");
    run("drag_patcher_subpatcher", 0);
    t_object *box = jpatcher_get_firstobject(patcher);
    ASSERT_NE(box, nullptr);
    long index = 0;
    t_object *inner = object_subpatcher(jbox_get_object(box), &index, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(count(inner), 2);
}

} // namespace
