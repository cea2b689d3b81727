// Comparing a screenshot with a reference made on Linux: a pixel is off
// when one of its channels differs by more than 24, and the screenshot
// matches when at most 0.5 % of its pixels are off.  VYL_WRITE_REFERENCES=1
// writes the reference anew from the screenshot first.
#ifndef VYL_TESTS_CANVAS_GUI_SCREENSHOT_REFERENCE_H
#define VYL_TESTS_CANVAS_GUI_SCREENSHOT_REFERENCE_H

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>

namespace canvastest {

inline void expect_matches_reference(const juce::Image &shown, const juce::File &reference)
{
    if (std::getenv("VYL_WRITE_REFERENCES")) {
        reference.deleteFile();
        juce::FileOutputStream out(reference);
        juce::PNGImageFormat().writeImageToStream(shown, out);
    }
    juce::Image expected = juce::ImageFileFormat::loadFrom(reference);
    ASSERT_TRUE(expected.isValid()) << reference.getFullPathName();
    ASSERT_EQ(expected.getBounds(), shown.getBounds());
    long off = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x) {
            juce::Colour a = shown.getPixelAt(x, y), b = expected.getPixelAt(x, y);
            int d = std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                              std::abs(a.getBlue() - b.getBlue())});
            off += d > 24;
        }
    EXPECT_LE(off, shown.getWidth() * shown.getHeight() / 200) << reference.getFileName();
}

} // namespace canvastest

#endif
