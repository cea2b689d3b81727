// The span of boxes as a view shows them, with the cords between them,
// and whether a box shows in a view at all: hidden boxes in a locked view
// and boxes outside the presentation of a presentation view are left out.
#include <gtest/gtest.h>

#include "patcher_fixtures.h"
#include "recording_view.h"
#include "vyl/internal/attr_args.h"

namespace {

using namespace patchertest;

class BoxSpan : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("spanbox", {0, 1, 1});
        a = make_text("@vylclass spanbox @patching_rect 10 10 50 20 @presentation_rect 0 0 10 10");
        b = make_text("@vylclass spanbox @patching_rect 100 40 30 20");
        view = editorsupport::recording_view_new(patcher);
        extra.push_back(&view->ob);
    }
    t_rect span(t_object *in_view, long count = 0, t_object **boxes = nullptr)
    {
        t_rect r = {-1, -1, -1, -1};
        EXPECT_EQ(KERNEL_ERR_NONE, jpatcher_boxspan(patcher, in_view, count, boxes, &r));
        return r;
    }

    t_object *a = nullptr, *b = nullptr;
    editorsupport::RecordingView *view = nullptr;
};

void expect_rect(const t_rect &want, const t_rect &got)
{
    EXPECT_EQ(want.x, got.x);
    EXPECT_EQ(want.y, got.y);
    EXPECT_EQ(want.width, got.width);
    EXPECT_EQ(want.height, got.height);
}

TEST_F(BoxSpan, TheUnionOfTheBoxesShownInTheView)
{
    expect_rect({10, 10, 120, 50}, span(&view->ob));
    expect_rect({10, 10, 120, 50}, span(nullptr));
    t_object *only[] = {b};
    expect_rect({100, 40, 30, 20}, span(&view->ob, 1, only));

    jbox_set_hidden(b, 1);
    expect_rect({10, 10, 120, 50}, span(&view->ob)); // unlocked: hidden boxes show
    view->locked = 1;
    EXPECT_EQ(-1, jbox_hiddenforview(b, &view->ob));
    expect_rect({10, 10, 50, 20}, span(&view->ob));

    view->locked = 0;
    view->presentation = 1;
    object_attr_setchar(a, gensym("presentation"), 1); // copies the patching rectangle
    t_rect shown = {0, 0, 10, 10};
    jbox_set_presentation_rect(a, &shown);
    EXPECT_EQ(0, jbox_hiddenforview(a, &view->ob));
    EXPECT_EQ(-1, jbox_hiddenforview(b, &view->ob));
    expect_rect({0, 0, 10, 10}, span(&view->ob));
}

// A cord counts when both its boxes are among those spanned (all of them,
// or the ones given), unless it is hidden in a locked view.
TEST_F(BoxSpan, TheCordsBetweenTheBoxesCount)
{
    jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0);
    t_object *cord = jpatcher_getpatchline(patcher, a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    t_atom bend[2];
    atom_setfloat(bend, 300);
    atom_setfloat(bend + 1, 200);
    object_attr_setvalueof(cord, gensym("midpoints"), 2, bend);
    t_object *both[] = {a, b}, *one[] = {a};
    t_rect all = span(&view->ob), given = span(&view->ob, 2, both);
    EXPECT_GE(all.x + all.width, 300);
    EXPECT_GE(all.y + all.height, 200);
    expect_rect(all, given);
    expect_rect({10, 10, 50, 20}, span(&view->ob, 1, one));
    jpatchline_set_hidden(cord, 1);
    expect_rect(all, span(&view->ob));
    view->locked = 1;
    expect_rect({10, 10, 120, 50}, span(&view->ob));
    expect_rect({10, 10, 120, 50}, span(&view->ob, 2, both));
}

TEST_F(BoxSpan, NothingShownSpansNothing)
{
    view->presentation = 1;
    expect_rect({0, 0, 0, 0}, span(&view->ob));
    t_object *empty = new_patcher();
    extra.push_back(empty);
    t_rect r = {1, 1, 1, 1};
    EXPECT_EQ(KERNEL_ERR_NONE, jpatcher_boxspan(empty, nullptr, 0, nullptr, &r));
    expect_rect({0, 0, 0, 0}, r);
    EXPECT_EQ(KERNEL_ERR_GENERIC, jpatcher_boxspan(nullptr, nullptr, 0, nullptr, &r));
    EXPECT_EQ(KERNEL_ERR_GENERIC, jpatcher_boxspan(patcher, nullptr, 0, nullptr, nullptr));
}

} // namespace
