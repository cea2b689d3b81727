// Where new boxes end up and what undo makes of them: kept in the visible
// part of the view, moved onto the patcher's offset point, pushed clear of
// other boxes; removed by undo and made again where they ended by redo;
// removed boxes brought back selected; boxes the message debugger holds
// left in place.
#include "editing_fixtures.h"

#include "vyl/internal/messstack.h"

namespace {

using namespace editingtest;

class ControllerPlacement : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        view = new_array_view();
        jpatchercontroller_setpatcherview(controller, &view->ob);
    }
    void TearDown() override
    {
        jpatchercontroller_setpatcherview(controller, nullptr);
        object_free(&view->ob);
        EditingTest::TearDown();
    }
    // "newobjects" with one box per place, each 40 by 20.
    void make(long flags, std::vector<std::pair<double, double>> places)
    {
        std::vector<t_object *> dicts;
        for (auto [x, y] : places) {
            std::string text = "@vylclass ebox @id obj-n" + std::to_string(++serial) + " @patching_rect " +
                               std::to_string(x) + " " + std::to_string(y) + " 40 20";
            t_dictionary *wrapper = dictionary_new();
            dictionary_appenddictionary(wrapper, gensym("box"), &dictionary_fromtext(text.c_str())->d_ob);
            dicts.push_back(&wrapper->d_ob);
        }
        jpatchercontroller_newobjects(controller, flags, static_cast<long>(dicts.size()), dicts.data());
        for (t_object *d : dicts)
            object_free(d);
    }
    t_object *made(int k) const
    {
        return jpatcher_getboxfromid(patcher, gensym(("obj-n" + std::to_string(k)).c_str()));
    }
    std::pair<double, double> place_of(t_object *b) const
    {
        return {rect_of(b).x, rect_of(b).y};
    }

    ArrayView *view = nullptr;
    int serial = 0;
};

// Boxes made outside the visible part appear at its top-left corner plus
// the paste offset; an offset run past the far edge starts again at 15.
TEST_F(ControllerPlacement, KeptVisibleBoxesAppearAtTheViewsCornerPlusTheOffset)
{
    struct Case {
        double offset_x, offset_y;
        std::pair<double, double> at, expected;
    };
    const Case cases[] = {
        {15, 15, {10, 10}, {1015, 15}},
        {30, 45, {10, 10}, {1030, 45}},
        {1360, 20, {10, 10}, {1015, 15}},
        {15, 15, {1100, 100}, {1100, 100}}, // already in view
    };
    view->visible = {1000, 0, 400, 400};
    auto *x = vyl::editing::as_controller(controller);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset_x);
        x->c_pasteoffset[0] = c.offset_x;
        x->c_pasteoffset[1] = c.offset_y;
        make(64, {c.at});
        EXPECT_EQ(place_of(made(serial)), c.expected);
    }
}

TEST_F(ControllerPlacement, OffsetPlacementPutsTheTopLeftOnThePatchersOffset)
{
    jpatcher_setoffset(patcher, 200, 120);
    make(4, {{10, 30}, {50, 10}});
    jpatcher_setoffset(patcher, 0, 0);
    EXPECT_EQ(place_of(made(1)), std::make_pair(200.0, 140.0));
    EXPECT_EQ(place_of(made(2)), std::make_pair(240.0, 120.0));
    EXPECT_EQ(view->scrolls, 0) << "no scrolling asked";
    // Undo takes the boxes away; redo makes them where they ended.
    jpatchercontroller_undo(controller);
    EXPECT_EQ(made(1), nullptr);
    EXPECT_EQ(made(2), nullptr);
    jpatchercontroller_redo(controller);
    ASSERT_NE(made(1), nullptr);
    EXPECT_EQ(place_of(made(1)), std::make_pair(200.0, 140.0));
    EXPECT_EQ(view->scrolls, 1) << "redo shows what it made";
}

TEST_F(ControllerPlacement, ACollisionPushesRightUntilClearButNotFarther500)
{
    struct Case {
        std::vector<std::tuple<double, double>> others; // x, width, at y 0
        double expected_x;
    };
    const Case cases[] = {
        // Margin 3: the box's left edge less 3 reaches the blocking edge.
        {{{100, 40}}, 143},
        {{{100, 40}, {150, 40}}, 193},
        {{{0, 700}}, 120},
        {{{300, 40}}, 120},
    };
    int other = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected_x);
        std::vector<t_atom> placed;
        for (auto [x, w] : c.others) {
            std::string text = "@vylclass ebox @id obj-o" + std::to_string(++other) + " @patching_rect " +
                               std::to_string(x) + " 0 " + std::to_string(w) + " 20";
            placed.push_back(atom_of(make_text(text.c_str())));
        }
        make(32, {{120, 0}});
        EXPECT_EQ(rect_of(made(serial)).x, c.expected_x);
        placed.push_back(atom_of(made(serial)));
        object_method_typed(patcher, gensym("remove"), static_cast<long>(placed.size()), placed.data(), nullptr);
    }
}

TEST_F(ControllerPlacement, SelectionFollowsTheFlagUnlessTheViewIsLocked)
{
    make(16, {{0, 0}, {50, 0}});
    EXPECT_EQ(view->boxcount, 2);
    view->boxcount = 0;
    view->locked = 1;
    make(16, {{100, 0}});
    EXPECT_EQ(view->boxcount, 0);
}

TEST_F(ControllerPlacement, ARemovedBoxComesBackSelectedWithItsCords)
{
    t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 0, 100);
    jpatcher_connectobj(patcher, a, 0, b, 0, 1, nullptr, 0);
    t_atom one = atom_of(b);
    EXPECT_EQ(jpatchercontroller_removeobjects(controller, 1, &one), 0);
    EXPECT_EQ(jpatcher_getboxfromid(patcher, gensym("obj-b")), nullptr);
    jpatchercontroller_undo(controller);
    b = jpatcher_getboxfromid(patcher, gensym("obj-b"));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(jpatcher_getpatchline(patcher, a, 0, b, 0), nullptr);
    ASSERT_EQ(view->boxcount, 1);
    EXPECT_EQ(atom_getobj(view->boxes), b);
}

TEST_F(ControllerPlacement, ABoxTheDebuggerHoldsStays)
{
    t_object *b = box("obj-b", 0, 0);
    msg_stack_init();
    t_msg_stack *stack = msg_stack_current();
    msg_stack_push(stack, b, gensym("bang"), 0, nullptr);
    LogCapture log;
    t_atom one = atom_of(b);
    EXPECT_EQ(jpatchercontroller_removeobjects(controller, 1, &one), 0);
    msg_stack_pop(stack);
    EXPECT_EQ(jpatcher_getboxfromid(patcher, gensym("obj-b")), b);
    EXPECT_TRUE(log.holds("object in use by debugger"));
    EXPECT_FALSE(jpatchercontroller_canundo(controller));
}

} // namespace
