// Caption bubbles in a patcher window on a desktop managed by openbox, with
// the server's pointer: the "caption" object keeps one bubble however often
// it is told to show, goes with "hide" or its own end, and places it beside
// the rectangle inside the window; a colour well's caption shows at the
// bottom of its view while the pointer rests on the well and goes when the
// pointer leaves; a rectangle bar's rectangle shows its caption above it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_waits.h"
#include "toolbar_caption_component.h"
#include "toolkit_application.h"
#include "vyl/internal/colorwell.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/rectbar.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"

namespace {

using vyl::editor::ToolbarCaptionComponent;

t_rect view_rect(t_object *view, const char *which)
{
    t_rect r{};
    object_attr_get_rect(view, gensym(which), &r);
    return r;
}

/* The caption bubbles shown on the desktop. */
std::vector<ToolbarCaptionComponent *> bubbles()
{
    std::vector<ToolbarCaptionComponent *> found;
    auto &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto *c = dynamic_cast<ToolbarCaptionComponent *>(desktop.getComponent(i)); c && c->isVisible())
            found.push_back(c);
    return found;
}

class CaptionWindow : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        for (auto init : {jwind_initclass, patcherview_initjuce, patcherview_initclass, colorwell_initclass,
                          rectbar_initclass, caption_initclass})
            init();
        patcher = open_patcher_window("@defrect 200 150 500 400", &view);
        ASSERT_NE(patcher, nullptr);
        ASSERT_NE(view, nullptr);
        canvas = view_rect(view, "rect");
        window = view_rect(view, "windowrect");
    }
    void TearDown() override
    {
        editorsupport::xdotool("mousemove 5 5");
        if (caption)
            object_free(caption);
        object_free(patcher);
        ToolkitApplication::TearDown();
    }
    void pointer_at(double x, double y)
    {
        editorsupport::xdotool("mousemove " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    }
    void show(t_rect where, const char *text, long side, bool inView = true)
    {
        t_jrgba ink = {0, 0, 0, 1}, fill = {1, 1, 0.8, 1};
        object_method(caption, gensym("show"), inView ? view : nullptr, &where, gensym(text), &ink, &fill,
                      reinterpret_cast<void *>(t_ptr_int(side)), nullptr);
    }

    t_object *patcher = nullptr, *view = nullptr, *caption = nullptr;
    t_rect canvas{}, window{};
};

TEST_F(CaptionWindow, ShowTwiceLeavesOneBubbleAndHideOrTheEndRemovesIt)
{
    caption = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("caption"), 0, nullptr));
    ASSERT_NE(caption, nullptr);
    // The bubble stays while the pointer is on what it names.
    const t_rect anchor = {canvas.x + 100, canvas.y + 100, 40, 30};
    pointer_at(anchor.x + 20, anchor.y + 15);
    show(anchor, "First", 0);
    show(anchor, "Second", 0);
    ASSERT_TRUE(editorsupport::run_until([] { return !bubbles().empty(); }, 3000));
    editorsupport::run_until([] { return false; }, 300);
    ASSERT_EQ(bubbles().size(), 1u);
    ToolbarCaptionComponent *shown = bubbles().front();
    EXPECT_EQ(shown->getText(), "Second");
    const juce::Rectangle<int> at = shown->getScreenBounds();
    EXPECT_EQ(at.getBottom(), int(anchor.y)) << "side 0: above the rectangle";
    EXPECT_NEAR(at.getCentreX(), anchor.x + 20, 1);
    EXPECT_EQ(at.getHeight(), 26);

    object_method(caption, gensym("hide"));
    EXPECT_TRUE(bubbles().empty());
    object_method(caption, gensym("hide")); // nothing left to hide

    // Without a view the bubble stays on the display, beside the rectangle.
    show(anchor, "Alone", 0, false);
    ASSERT_TRUE(editorsupport::run_until([] { return !bubbles().empty(); }, 3000));
    EXPECT_EQ(bubbles().front()->getScreenBounds().getBottom(), int(anchor.y));
    object_method(caption, gensym("hide"));

    // Below a rectangle at the window's foot, the bubble is moved up inside.
    window = view_rect(view, "windowrect");
    const t_rect foot = {canvas.x + 100, window.y + window.height - 20, 40, 20};
    pointer_at(foot.x + 20, foot.y + 10);
    show(foot, "Foot", 1);
    ASSERT_TRUE(editorsupport::run_until([] { return !bubbles().empty(); }, 3000));
    EXPECT_EQ(bubbles().front()->getScreenBounds().getBottom(), int(window.y + window.height));
    object_free(caption);
    caption = nullptr;
    EXPECT_TRUE(bubbles().empty());
}

TEST_F(CaptionWindow, AWellsCaptionShowsAtTheFootOfItsViewWhileThePointerRestsOnIt)
{
    t_object *well = newobject_sprintf(patcher, "@vylclass colorwell @patching_rect 100 40 30 30 @captiontext Fill");
    ASSERT_NE(well, nullptr);
    object_attr_setlong(view, gensym("locked"), 1); // the well takes the pointer itself
    ASSERT_TRUE(editorsupport::run_until([] { return bubbles().empty(); }));
    // The window manager may still move a new window: the pointer goes to
    // where the well is now, again until the caption comes.
    for (int attempt = 0; attempt < 3 && bubbles().empty(); ++attempt) {
        canvas = view_rect(view, "rect");
        window = view_rect(view, "windowrect");
        pointer_at(canvas.x + 115, canvas.y + 55);
        editorsupport::run_until([] { return !bubbles().empty(); }, 1500);
    }
    ASSERT_FALSE(bubbles().empty()) << "no caption on the well";
    ASSERT_EQ(bubbles().size(), 1u);
    ToolbarCaptionComponent *shown = bubbles().front();
    EXPECT_EQ(shown->getText(), "Fill");
    // Below the rectangle from the well down to the view's foot, moved up
    // into the window; centred on the well.
    const juce::Rectangle<int> at = shown->getScreenBounds();
    EXPECT_EQ(at.getBottom(), int(window.y + window.height));
    EXPECT_NEAR(at.getCentreX(), canvas.x + 115, 1);
    // Off the well, it goes.
    pointer_at(canvas.x + 300, canvas.y + 200);
    EXPECT_TRUE(editorsupport::run_until([] { return bubbles().empty(); }, 2000)) << "the caption stayed";
    // A well without a caption text shows none.
    object_attr_setsym(well, gensym("captiontext"), gensym(""));
    pointer_at(canvas.x + 115, canvas.y + 55);
    editorsupport::run_until([] { return false; }, 900);
    EXPECT_TRUE(bubbles().empty());
}

TEST_F(CaptionWindow, ARectangleBarsHoveredRectangleShowsItsCaptionAboveIt)
{
    t_object *bar = newobject_sprintf(patcher, "@vylclass rectbar @patching_rect 100 100 100 20");
    ASSERT_NE(bar, nullptr);
    t_atom args[4];
    atom_setsym(args, gensym("a"));
    atom_setlong(args + 1, 20);
    atom_setlong(args + 2, 60);
    atom_setlong(args + 3, 1);
    object_method_typed(bar, gensym("addrect"), 4, args, nullptr);
    canvas = view_rect(view, "rect");
    // The pointer rests on the rectangle, which the bar is told.
    pointer_at(canvas.x + 140, canvas.y + 102);
    const t_pt p = {40, 2};
    object_method(bar, gensym("mousemove"), view, p, 0L);
    ASSERT_TRUE(editorsupport::run_until([] { return !bubbles().empty(); }, 3000)) << "no caption on the rectangle";
    ToolbarCaptionComponent *shown = bubbles().front();
    EXPECT_EQ(shown->getText(), "Set to Default Value");
    EXPECT_EQ(shown->getScreenBounds().getBottom(), int(canvas.y + 100));
    EXPECT_NEAR(shown->getScreenBounds().getCentreX(), canvas.x + 140, 1);
    object_method(bar, gensym("mouseleave"), view, p, 0L);
    EXPECT_TRUE(bubbles().empty());
}

} // namespace
