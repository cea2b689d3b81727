// What the drawing tests share: a surface with a context on it, and ways of
// reading back what was drawn (raw premultiplied pixels, the box of pixels
// that are mostly covered, and the covered area).
#ifndef VYL_TESTS_GRAPHICS_FIXTURES_H
#define VYL_TESTS_GRAPHICS_FIXTURES_H

#include <gtest/gtest.h>

#include <cstdint>

#include "vyl/internal/jgraphics_juce.h"

struct Bounds {
    int x1 = INT32_MAX, y1 = INT32_MAX, x2 = -1, y2 = -1; // x2, y2 one past the last pixel
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
    bool empty() const { return x2 < 0; }
};

// A transparent ARGB software image with a context over its graphics, the
// way a component paints; what the context draws is read from the image.
class Canvas {
public:
    explicit Canvas(int width = 64, int height = 64, const juce::AffineTransform &base = {})
        : pixels(juce::Image::ARGB, width, height, true, juce::SoftwareImageType()), graphics(pixels),
          g(jgraphics_create_internal(graphics, base, width, height))
    {
    }
    ~Canvas() { jgraphics_destroy(g); }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    const juce::Image &image() const { return pixels; }

    // Draws a surface at the canvas origin, to look at its pixels.
    void show(t_jsurface *s)
    {
        jgraphics_set_source_surface(g, s, 0, 0);
        jgraphics_paint(g);
    }

    // The stored (premultiplied) value of a pixel, 0xAARRGGBB.
    uint32_t raw(int x, int y) const
    {
        const juce::Image::BitmapData data(pixels, juce::Image::BitmapData::readOnly);
        return reinterpret_cast<const juce::PixelARGB *>(data.getPixelPointer(x, y))->getNativeARGB();
    }
    int alpha(int x, int y) const { return static_cast<int>(raw(x, y) >> 24); }

    // The box of pixels whose alpha is above 128.
    Bounds covered(int threshold = 128) const
    {
        const juce::Image &img = pixels;
        Bounds b;
        for (int y = 0; y < img.getHeight(); y++)
            for (int x = 0; x < img.getWidth(); x++)
                if (static_cast<int>(img.getPixelAt(x, y).getAlpha()) > threshold) {
                    b.x1 = std::min(b.x1, x);
                    b.y1 = std::min(b.y1, y);
                    b.x2 = std::max(b.x2, x + 1);
                    b.y2 = std::max(b.y2, y + 1);
                }
        return b;
    }
    // The covered area in pixels: the sum of alpha / 255.
    double area() const
    {
        const juce::Image &img = pixels;
        double sum = 0;
        for (int y = 0; y < img.getHeight(); y++)
            for (int x = 0; x < img.getWidth(); x++)
                sum += img.getPixelAt(x, y).getAlpha() / 255.0;
        return sum;
    }
    // Opaque pixels of a row, as a string of '#' and '.' from x0 to x1.
    std::string row(int y, int x0, int x1) const
    {
        const juce::Image &img = pixels;
        std::string out;
        for (int x = x0; x < x1; x++)
            out += img.getPixelAt(x, y).getAlpha() > 128 ? '#' : '.';
        return out;
    }

    juce::Image pixels;
    juce::Graphics graphics;
    t_jgraphics *g;
};

#endif
