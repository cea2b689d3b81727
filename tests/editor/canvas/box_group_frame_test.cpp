// Box group frames in real patcher views: a group made in a view is framed
// there around its members' span, selected; the view's lock takes the
// frame away and unlocking brings it back; a view made later frames every
// group; a frame follows its group's members and goes with its group or
// its view.
#include "view_fixtures.h"

#include "box_group_component.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/linklist.h"

namespace {

using namespace viewtest;
using vyl::editor::BoxGroupComponent;
using vyl::editor::PatcherComponent;

// The tests build groups in a patcher, then look for frame components among the children of a
// view's canvas layers and check their number, place and selection. No display is needed, as
// nothing is painted: the frames are found in the component tree and the colour is asked of a
// static function. Groups belong to the patcher and frames to a view, so freeing a view takes only
// its own frames while freeing a box can end a group and its frame in the views that are left.
class GroupFrames : public ViewTest {
protected:
    static std::vector<BoxGroupComponent *> frames_in(t_object *view)
    {
        std::vector<BoxGroupComponent *> found;
        PatcherComponent *canvas = rec(view)->patchercomponent;
        // A frame can sit in either of these layers, so both are searched, one level deep.
        for (juce::Component *layer : {static_cast<juce::Component *>(canvas->getHideWhenDraggingLayer()),
                                       static_cast<juce::Component *>(canvas->getToolsLayer())})
            for (juce::Component *c : layer->getChildren())
                if (auto *f = dynamic_cast<BoxGroupComponent *>(c))
                    found.push_back(f);
        return found;
    }
    static void set_locked(t_object *p, bool on)
    {
        object_attr_setchar(p, gensym("locked"), on ? 1 : 0);
    }
};

TEST_F(GroupFrames, AGroupMadeInAViewIsFramedThereSelectedAroundItsMembers)
{
    set_locked(patcher, false);
    t_object *view = bare_view();
    t_object *a = box("tui", 20, 30), *b = box("tui", 120, 90);
    t_object *pair[] = {a, b};
    ASSERT_EQ(patcherview_creategroup_withboxes(view, 2, pair), 0);
    std::vector<BoxGroupComponent *> frames = frames_in(view);
    ASSERT_EQ(frames.size(), 1u);
    BoxGroupComponent *frame = frames.front();
    EXPECT_TRUE(frame->isSelected());
    const t_rect &r = frame->getRect();
    EXPECT_EQ(r.x, 20);
    EXPECT_EQ(r.y, 30);
    // The boxes are 40 by 20: from 20 to 120 + 40 is 140 across, and from 30 to 90 + 20 is 80
    // down.
    EXPECT_EQ(r.width, 140);
    EXPECT_EQ(r.height, 80);
    EXPECT_FALSE(frame->hitTest(frame->getWidth() / 2, frame->getHeight() / 2)) << "clicks reach the boxes";

    t_object *c = box("tui", 300, 200);
    t_object *with_c[] = {a, c};
    ASSERT_EQ(patcherview_appendtogroup_withboxes(view, 2, with_c, nullptr, nullptr), 0);
    // Box a marks the group and c is the newcomer: the span now ends at 300 + 40, which is 320
    // from the left edge at 20. The same frame object is asked, so it was moved and not replaced.
    EXPECT_EQ(frame->getRect().width, 320) << "the frame follows the members";
    object_free(view);
}

TEST_F(GroupFrames, LockingTakesTheFramesAwayAndUnlockingShowsThem)
{
    set_locked(patcher, false);
    t_object *view = bare_view();
    t_object *a = box("tui", 20, 30), *b = box("tui", 120, 90);
    t_object *pair[] = {a, b};
    patcherview_creategroup_withboxes(view, 2, pair);
    ASSERT_EQ(frames_in(view).size(), 1u);
    set_locked(patcher, true);
    // The frame leaves the layers at once as far as the component tree goes; no message loop has
    // to run.
    EXPECT_TRUE(frames_in(view).empty());
    set_locked(patcher, false);
    EXPECT_EQ(frames_in(view).size(), 1u);
    object_free(view);
}

TEST_F(GroupFrames, AViewMadeLaterFramesEveryGroupAndFramesGoWithTheirGroup)
{
    set_locked(patcher, false);
    t_object *a = box("tui", 20, 30), *b = box("tui", 120, 90), *c = box("tui", 200, 30), *d = box("tui", 300, 90);
    t_object *first[] = {a, b}, *second[] = {c, d};
    // Made without a view, so no frame exists yet and no view can claim the group as its own work.
    jboxgroup_newforpatcherview(nullptr, patcher, 2, first);
    jboxgroup_newforpatcherview(nullptr, patcher, 2, second);
    t_object *view = bare_view(), *other = bare_view();
    EXPECT_EQ(frames_in(view).size(), 2u);
    EXPECT_EQ(frames_in(other).size(), 2u);
    // Only the view in which a group is made starts with the frame selected.
    for (BoxGroupComponent *f : frames_in(view))
        EXPECT_FALSE(f->isSelected());
    object_free(other); // its frames go with it; the groups stay
    EXPECT_TRUE(jboxgroup_boxisgrouped(a));
    object_free(b); // the first group falls below two members
    // Box a alone is no group any more, so of the two frames only the one around c and d remains.
    EXPECT_EQ(frames_in(view).size(), 1u);
    object_free(view);
    // Freeing the last view does not dissolve the group that it showed.
    EXPECT_TRUE(jboxgroup_boxisgrouped(c));
}

TEST_F(GroupFrames, TheFrameColourIsTheUnlockedBackgroundContrasted)
{
    t_jrgba white = {1, 1, 1, 1};
    object_attr_setcolor(patcher, gensym("editing_bgcolor"), &white);
    const juce::Colour expected = juce::Colours::white.contrasting(0.75f);
    for (bool selected : {false, true}) {
        juce::Colour c = BoxGroupComponent::frameColour(patcher, selected);
        // Both colours are made opaque first, so that this line checks the hue alone and the next
        // one the alpha alone.
        EXPECT_EQ(c.withAlpha(1.0f), expected.withAlpha(1.0f));
        EXPECT_NEAR(c.getFloatAlpha(), selected ? 0.75f : 0.25f, 0.01f);
    }
}

} // namespace
