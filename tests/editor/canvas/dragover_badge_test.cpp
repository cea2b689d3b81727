// The drag-over badge: 16 canvas units in its box's top-right corner at
// every zoom; it paints the image its target names inside a white ring,
// and nothing at all (not even the ring) for a target that names none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "canvas_fixtures.h"
#include "dragover_feedback_badge_component.h"
#include "moving_boxes.h"
#include "temp_home.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"

namespace dragoverbadgetest {

using vyl::editor::DragoverFeedbackBadgeComponent;

// Badges are made over a 60 by 30 box and checked for where they land and for what they paint. The
// fixture gives the drop zone's class a method that answers with this global, so a test picks the
// image by setting it before the badge is made and painted. Each badge is a local object that has
// to join the patching tools layer before its bounds are updated. Painting goes into an image in
// memory, whose pixels are then examined.
t_symbol *s_image = nullptr; // what the target answers

void answer_image(t_object *, t_symbol **image)
{
    *image = s_image;
}

class DragoverBadge : public canvastest::CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        editorsupport::moving_boxes_init();
        zone = box("tdropzone", 300, 100, 100, 100);
        moved = box("tui", 100, 100, 60, 30);
        // The method is added to the class, not to this one box, so the answer has to come from a
        // global instead of the object.
        class_addmethod(object_class(zone), as_method(answer_image), "drawdragoverfeedback", ATOMTYPE_CANT, 0);
        // A red dot in the middle, clear around it, so the ring shows.
        const std::string red = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                "<circle cx=\"5\" cy=\"5\" r=\"2\" fill=\"#ff0000\"/></svg>";
        s_image = gensym(home.file("badge.svg", red).c_str());
    }
    // The image starts out fully transparent and has the badge's own size, so a pixel with any
    // alpha was put there by the badge.
    juce::Image painted(DragoverFeedbackBadgeComponent &badge)
    {
        juce::Image image(juce::Image::ARGB, badge.getWidth(), badge.getHeight(), true);
        juce::Graphics g(image);
        badge.paintEntireComponent(g, true);
        return image;
    }
    // Even the faintest pixel counts, so a result of 0 means that nothing at all was drawn.
    static int inked(const juce::Image &image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt(x, y).getAlpha() > 0;
        return n;
    }
    TempHome home;
    t_object *zone = nullptr, *moved = nullptr;
};

TEST_F(DragoverBadge, SitsInTheBoxsTopRightCornerAtEveryZoom)
{
    for (double zoom : {1.0, 2.0}) {
        canvas->ZoomTo(zoom, false, {0, 0});
        DragoverFeedbackBadgeComponent badge(component(moved), zone, 16);
        canvas->getPatchingToolsLayer()->addAndMakeVisible(badge);
        badge.updateComponentBounds();
        double x = 0, y = 0, w = 0, h = 0;
        badge.getBoundsCanvasRelative(x, y, w, h);
        // The box spans 100 to 160 across and starts at 100 down, so a badge of 16 begins at 160 -
        // 16 = 144. These are canvas units, which is why the same numbers hold at both zooms.
        EXPECT_EQ((std::vector<double>{144, 100, 16, 16}), (std::vector<double>{x, y, w, h})) << zoom;
        const juce::Rectangle<int> boxOnScreen = component(moved)->getScreenBounds();
        const juce::Rectangle<int> onScreen = badge.getScreenBounds();
        // On the screen the size does follow the zoom: 16 pixels at 1 and 32 at 2, give or take
        // one for rounding.
        EXPECT_NEAR(16 * zoom, onScreen.getWidth(), 1) << zoom;
        // The box's component reaches its margin of 7 units past the box.
        const juce::Rectangle<int> boxItself = boxOnScreen.reduced(int(7 * zoom));
        EXPECT_NEAR(boxItself.getRight(), onScreen.getRight(), 1) << zoom;
        EXPECT_NEAR(boxItself.getY(), onScreen.getY(), 1) << zoom;
        // Shrinking the badge by a pixel on each side allows for the same rounding.
        EXPECT_TRUE(boxItself.contains(onScreen.reduced(1))) << "inside the box, not half outside: " << zoom;
        canvas->getPatchingToolsLayer()->removeChildComponent(&badge);
    }
}

TEST_F(DragoverBadge, PaintsTheNamedImageInAWhiteRingAndNothingWithoutOne)
{
    canvas->ZoomTo(2.0, false, {0, 0});
    struct Case {
        const char *what;
        t_symbol *image;
        t_object *target;
        bool inked;
    };
    // The table copies the fixture's image before the loop starts to overwrite s_image. The last
    // case therefore still names an image that loads, and only the missing target can explain an
    // empty badge.
    const Case cases[] = {
        {"an image", s_image, zone, true},
        {"no image named", nullptr, zone, false},
        {"an empty name", gensym(""), zone, false},
        {"an image that does not load", gensym("/nowhere/missing.svg"), zone, false},
        {"no target", s_image, nullptr, false},
    };
    for (const Case &c : cases) {
        s_image = c.image;
        DragoverFeedbackBadgeComponent badge(component(moved), c.target, 16);
        canvas->getPatchingToolsLayer()->addAndMakeVisible(badge);
        badge.updateComponentBounds();
        const juce::Image image = painted(badge);
        EXPECT_EQ(c.inked, inked(image) > 0) << c.what;
        if (c.inked) {
            // At zoom 2 the badge is 32 pixels wide, so 16, 16 is its middle, where the red dot
            // lies.
            const juce::Colour centre = image.getPixelAt(16, 16);
            EXPECT_GT(centre.getRed(), 200) << "the image fills the ring";
            EXPECT_LT(centre.getGreen(), 60);
            int white = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x) {
                    const juce::Colour p = image.getPixelAt(x, y);
                    // The comparison adds 1 for each pixel that is nearly opaque and nearly white,
                    // and 0 for the others.
                    white += p.getAlpha() > 200 && p.getRed() > 200 && p.getGreen() > 200 && p.getBlue() > 200;
                }
            EXPECT_GT(white, 60) << "a white ring round the image";
        }
        canvas->getPatchingToolsLayer()->removeChildComponent(&badge);
    }
}

} // namespace dragoverbadgetest
