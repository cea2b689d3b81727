// The image a page drawn off screen is painted into, and the component
// areas its changes repaint.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "image_renderer.h"
#include "offscreen_web_component.h"

namespace {

using vyl::web::ImageRenderer;
using vyl::web::PixelRect;

// A frame of one colour, premultiplied BGRA.
std::vector<std::uint8_t> web_frame(int width, int height, std::uint32_t argb)
{
    // The factors are widened before multiplying, so the size is not worked out in int. Rows
    // follow each other without padding, which is why the callers pass width times 4 as the row
    // length.
    std::vector<std::uint8_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < frame.size(); i += 4) {
        // The lowest byte goes first: 0xFFFF0000, opaque red, is stored as 00 00 FF FF. The colour
        // is written as given, so a translucent one would have to come premultiplied already.
        frame[i] = argb & 0xFF;
        frame[i + 1] = (argb >> 8) & 0xFF;
        frame[i + 2] = (argb >> 16) & 0xFF;
        frame[i + 3] = argb >> 24;
    }
    return frame;
}

// Keeps a copy of each region told, so that a test can look at it after the paint has returned.
struct RegionRecorder : vyl::web::ImageRendererListener {
    void painted(ImageRenderer &, const juce::RectangleList<int> &region) override { regions.push_back(region); }
    std::vector<juce::RectangleList<int>> regions;
};

std::uint32_t web_image_pixel(const juce::Image &image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB();
}

} // namespace

TEST(WebImageRenderer, AFirstPaintCopiesTheWholeFrameLaterOnesTheirDirtyRectangles)
{
    ImageRenderer renderer;
    RegionRecorder recorder;
    renderer.add_listener(&recorder);
    const auto red = web_frame(800, 600, 0xFFFF0000);
    // The dirty rectangle covers 5 by 5 pixels, but with no image yet the whole frame has to be
    // copied, and the listener is told of the whole area.
    renderer.paint({{10, 10, 5, 5}}, red.data(), 800, 600, 800 * 4);
    ASSERT_EQ(renderer.image().getWidth(), 800);
    ASSERT_EQ(renderer.image().getHeight(), 600);
    EXPECT_EQ(web_image_pixel(renderer.image(), 799, 599), 0xFFFF0000u) << "the whole frame";
    EXPECT_EQ(recorder.regions.back().getBounds(), juce::Rectangle<int>(0, 0, 800, 600));

    const auto blue = web_frame(800, 600, 0xFF0000FF);
    // The first rectangle ends at pixel 119, 59, so 120, 59 stays red. The second would reach 820,
    // 620; cut to the frame it leaves 10 by 10 pixels.
    renderer.paint({{100, 50, 20, 10}, {790, 590, 30, 30}}, blue.data(), 800, 600, 800 * 4);
    EXPECT_EQ(web_image_pixel(renderer.image(), 100, 50), 0xFF0000FFu);
    EXPECT_EQ(web_image_pixel(renderer.image(), 119, 59), 0xFF0000FFu);
    EXPECT_EQ(web_image_pixel(renderer.image(), 120, 59), 0xFFFF0000u) << "outside the dirty rectangles";
    EXPECT_EQ(web_image_pixel(renderer.image(), 799, 599), 0xFF0000FFu) << "cut to the frame";
    EXPECT_EQ(recorder.regions.back().getNumRectangles(), 2);
    EXPECT_TRUE(recorder.regions.back().containsRectangle({790, 590, 10, 10}));

    const auto small = web_frame(40, 30, 0xFF00FF00);
    renderer.paint({{0, 0, 1, 1}}, small.data(), 40, 30, 40 * 4);
    EXPECT_EQ(renderer.image().getWidth(), 40);
    EXPECT_EQ(web_image_pixel(renderer.image(), 39, 29), 0xFF00FF00u) << "a new size copies all again";
}

TEST(WebImageRenderer, ListenersAreToldLastFirstAndOnlyOnce)
{
    ImageRenderer renderer;
    std::vector<int> order;
    struct Numbered : vyl::web::ImageRendererListener {
        Numbered(std::vector<int> &o, int n) : order(o), number(n) {}
        void painted(ImageRenderer &, const juce::RectangleList<int> &) override { order.push_back(number); }
        std::vector<int> &order;
        int number;
    } one(order, 1), two(order, 2);
    // One listener is added twice and a null once. The order 2, 1 shows that neither the repeat
    // nor the null adds a call, and that the repeat does not move the listener to the end.
    renderer.add_listener(&one);
    renderer.add_listener(&two);
    renderer.add_listener(&one);
    renderer.add_listener(nullptr);
    const auto frame = web_frame(4, 4, 0xFFFFFFFF);
    // A first paint tells the listeners even when the list of dirty rectangles is empty.
    renderer.paint({}, frame.data(), 4, 4, 16);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    renderer.remove_listener(&two);
    EXPECT_EQ(renderer.main_component(), nullptr) << "the first listener is no component";
}

TEST(WebImageRenderer, TheViewIsTheMainComponentsSizeAtLeastOnePixel)
{
    juce::MessageManager::getInstance();
    ImageRenderer renderer;
    EXPECT_EQ(renderer.view_rect(), (PixelRect{0, 0, 1, 1}));
    // A component and a listener in one object, which lets the renderer take its view size from a
    // listener.
    struct Shown : juce::Component, vyl::web::ImageRendererListener {
        void painted(ImageRenderer &, const juce::RectangleList<int> &) override {}
    } shown;
    renderer.add_listener(&shown);
    EXPECT_EQ(renderer.view_rect(), (PixelRect{0, 0, 1, 1})) << "a zero-sized component";
    shown.setSize(300, 150);
    EXPECT_EQ(renderer.view_rect(), (PixelRect{0, 0, 300, 150}));
}

TEST(WebImageRenderer, ChangedPixelsRepaintTheComponentAreaThatShowsThem)
{
    // The first three rectangles go in, the changed pixels, the whole image and the component's
    // bounds; the last is the area expected to repaint.
    struct AreaCase {
        juce::Rectangle<int> rect, image, component, area;
    };
    // In the first row 200 pixels lie on 100 points, so the values halve: 10 becomes 5 and 20
    // becomes 10. In the third, pixel 1 to 2 becomes 0.5 to 1 and grows outwards to the whole
    // point 0 to 1. An image without size gives no scale, hence an empty area.
    const AreaCase cases[] = {
        {{10, 10, 20, 20}, {0, 0, 200, 100}, {0, 0, 100, 50}, {5, 5, 10, 10}},   // a display at scale 2
        {{10, 10, 20, 20}, {0, 0, 100, 50}, {0, 0, 100, 50}, {10, 10, 20, 20}},  // at scale 1
        {{1, 1, 1, 1}, {0, 0, 200, 100}, {0, 0, 100, 50}, {0, 0, 1, 1}},         // what covers half a point
        {{0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 100, 50}, {}},                     // no image yet
    };
    for (const AreaCase &c : cases)
        EXPECT_EQ(vyl::web::image_area_in_component(c.rect, c.image, c.component), c.area) << c.rect.toString();
}
