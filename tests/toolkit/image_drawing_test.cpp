// An image drawn at full opacity skips its clear pixels: over a background
// of every kind of pixel, onto surfaces with and without alpha, each pixel
// comes out as the toolkit's blend of the two gives it, also where the
// image's pixel has no alpha but some colour (which the blend adds) and
// where the image meets the clip's edges.
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

namespace {

// Premultiplied pixels: clear, colour without alpha, translucent, opaque.
juce::PixelARGB pixel_of(int x, int y)
{
    switch ((x * 7 + y * 3) % 5) {
    case 0:
    case 1: return juce::PixelARGB(0, 0, 0, 0);
    case 2: return juce::PixelARGB(0, 40, 0, 25);
    case 3: return juce::PixelARGB(128, 100, 20, 64);
    default: return juce::PixelARGB(255, 10, 200, 90);
    }
}

juce::Image image_of(juce::Image::PixelFormat format, int w, int h, int seed)
{
    juce::Image image(format, w, h, false, juce::SoftwareImageType());
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const juce::PixelARGB p = pixel_of(x + seed, y);
            if (format == juce::Image::ARGB)
                reinterpret_cast<juce::PixelARGB *>(data.getPixelPointer(x, y))->set(p);
            else
                reinterpret_cast<juce::PixelRGB *>(data.getPixelPointer(x, y))->set(p);
        }
    return image;
}

juce::PixelARGB read(const juce::Image &image, int x, int y)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    if (image.getFormat() == juce::Image::ARGB)
        return *reinterpret_cast<const juce::PixelARGB *>(data.getPixelPointer(x, y));
    juce::PixelARGB p;
    p.set(*reinterpret_cast<const juce::PixelRGB *>(data.getPixelPointer(x, y)));
    return p;
}

TEST(ImageDrawing, ClearPixelsLeaveWhatLiesUnderThemAndTheOthersBlend)
{
    constexpr int w = 40, h = 30, at_x = 5, at_y = 4;
    const juce::Image source = image_of(juce::Image::ARGB, w, h, 0);
    const juce::Rectangle<int> clip(8, 6, 30, 20);
    for (auto format : {juce::Image::ARGB, juce::Image::RGB}) {
        const juce::Image before = image_of(format, w + 10, h + 10, 3);
        juce::Image drawn = before.createCopy();
        {
            juce::Graphics g(drawn);
            g.reduceClipRegion(clip);
            g.drawImageAt(source, at_x, at_y);
        }
        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x) {
                juce::PixelARGB want = read(before, x, y);
                if (clip.contains(x, y) && x >= at_x && y >= at_y && x < at_x + w && y < at_y + h) {
                    if (format == juce::Image::ARGB) {
                        want.blend(read(source, x - at_x, y - at_y));
                    } else {
                        juce::PixelRGB rgb;
                        rgb.set(want);
                        rgb.blend(read(source, x - at_x, y - at_y));
                        want.set(rgb);
                    }
                }
                ASSERT_EQ(want.getNativeARGB(), read(drawn, x, y).getNativeARGB())
                    << (format == juce::Image::ARGB ? "ARGB " : "RGB ") << x << ", " << y;
            }
    }
}

} // namespace
