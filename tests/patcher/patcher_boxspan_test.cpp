// The span of boxes as a view shows them, and whether a box shows in a
// view at all: hidden boxes in a locked view and boxes outside the
// presentation of a presentation view are left out.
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
