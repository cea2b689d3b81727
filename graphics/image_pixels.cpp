/*
 * The pixels of image surfaces: single pixels, clearing, scrolling, pixel
 * locks, the device offset, and drawing a surface into a context.  Areas
 * are clipped to the image, so no call reaches outside its pixels.
 */
#include <cmath>

#include "graphics_internal.h"
#include "vyl/jgraphics_image.h"

namespace {

// Reads, changes and draws the pixels a surface holds in its image, with calls on a null surface
// or one without a valid image giving 0, null or no effect. Both lock calls share one helper and
// one slot in the surface, so a surface has a single lock at a time and the unlock calls empty
// that slot. The device offset is stored in the surface and moves the origin of its graphics, if
// it has one. The two draw calls go the other way, painting the surface through the transform and
// colour of a context's current state.
bool has_image(const t_jsurface *s)
{
    return s && s->image.isValid();
}

// On an image 100 wide, x -5 with width 20 becomes x 0 with width 15; no overlap gives an empty
// rectangle.
juce::Rectangle<int> inside(const t_jsurface *s, int x, int y, int width, int height)
{
    return juce::Rectangle<int>(x, y, width, height).getIntersection(s->image.getBounds());
}


unsigned char *lock(t_jsurface *s, int x, int y, int width, int height, int *linestride, int *pixelstride,
            juce::Image::BitmapData::ReadWriteMode mode)
{
    if (!has_image(s))
        return nullptr;
    // The old lock ends before a new one is made, even if the new area then proves empty, so
    // pointers from an earlier lock must not be used again.
    s->locked.reset();
    const juce::Rectangle<int> area = inside(s, x, y, width, height);
    if (area.isEmpty())
        return nullptr;
    s->locked = std::make_unique<juce::Image::BitmapData>(s->image, area.getX(), area.getY(), area.getWidth(),
                                                          area.getHeight(), mode);
    if (linestride)
        *linestride = s->locked->lineStride;
    if (pixelstride)
        *pixelstride = s->locked->pixelStride;
    // This is the first pixel of the clipped area: for a request at x -5 it points at column 0,
    // not at the column asked for.
    return s->locked->data;
}

} // namespace

int jgraphics_image_surface_get_width(t_jsurface *s)
{
    return has_image(s) ? s->image.getWidth() : 0;
}

int jgraphics_image_surface_get_height(t_jsurface *s)
{
    return has_image(s) ? s->image.getHeight() : 0;
}

void jgraphics_image_surface_set_pixel(t_jsurface *s, int x, int y, t_jrgba color)
{
    if (has_image(s))
        s->image.setPixelAt(x, y, juce_color_from_jrgba(&color));
}

void jgraphics_image_surface_get_pixel(t_jsurface *s, int x, int y, t_jrgba *color)
{
    if (!has_image(s) || !color)
        return;
    // A position outside the image reads as transparent black. Channels are 8-bit, so a stored 128
    // comes back as about 0.502.
    const juce::Colour c = s->image.getPixelAt(x, y);
    *color = {c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0, c.getAlpha() / 255.0};
}

void jgraphics_image_surface_clear(t_jsurface *s, int x, int y, int width, int height)
{
    if (has_image(s))
        s->image.clear(inside(s, x, y, width, height));
}

void jgraphics_image_surface_scroll(t_jsurface *s, int x, int y, int width, int height, int dx, int dy,
                                    t_jpath **exposed)
{
    if (!has_image(s))
        return;
    if (exposed) {
        // What is uncovered is the old area minus its moved copy: a 100 by 50 area at 0, 0
        // scrolled by dx 10 leaves a strip 10 wide and 50 high at its left.
        juce::RectangleList<int> uncovered(juce::Rectangle<int>(x, y, width, height));
        uncovered.subtract(juce::Rectangle<int>(x + dx, y + dy, width, height));
        *exposed = new_path_handle(uncovered.toPath());
    }
    s->image.moveImageSection(x + dx, y + dy, x, y, width, height);
}

unsigned char *jgraphics_image_surface_lockpixels(t_jsurface *s, int x, int y, int width, int height,
                                                  int *linestride, int *pixelstride)
{
    return lock(s, x, y, width, height, linestride, pixelstride,
                               juce::Image::BitmapData::readWrite);
}

const unsigned char *jgraphics_image_surface_lockpixels_readonly(t_jsurface *s, int x, int y, int width,
                                                                 int height, int *linestride, int *pixelstride)
{
    return lock(s, x, y, width, height, linestride, pixelstride,
                               juce::Image::BitmapData::readOnly);
}

void jgraphics_image_surface_unlockpixels(t_jsurface *s, unsigned char *)
{
    if (has_image(s))
        s->locked.reset();
}

void jgraphics_image_surface_unlockpixels_readonly(t_jsurface *s, const unsigned char *)
{
    if (s)
        s->locked.reset();
}

void jgraphics_surface_set_device_offset(t_jsurface *s, double x, double y)
{
    if (!s || !vyl::graphics::all_finite(x, y))
        return;
    // setOrigin moves relative to the present origin, so only the difference is passed. Rounding
    // each offset first keeps errors from adding up: going from 10.4 to 12.6 moves by 13 - 10 = 3.
    if (s->graphics)
        s->graphics->setOrigin({jgraphics_round(x) - jgraphics_round(s->offset_x),
                                jgraphics_round(y) - jgraphics_round(s->offset_y)});
    s->offset_x = x;
    s->offset_y = y;
}

void jgraphics_surface_get_device_offset(t_jsurface *s, double *x, double *y)
{
    if (!s)
        return;
    if (x)
        *x = s->offset_x;
    if (y)
        *y = s->offset_y;
}

void jgraphics_image_surface_draw(t_jgraphics *g, t_jsurface *s, t_rect src, t_rect dst)
{
    if (!g || !has_image(s))
        return;
    const vyl::graphics::State &state = *g->state;
    const juce::AffineTransform t = state.device();
    double x1 = dst.x, y1 = dst.y, x2 = dst.x + dst.width, y2 = dst.y + dst.height;
    // Only two opposite corners are mapped, so the image is stretched into an upright rectangle
    // between them; a rotation moves the corners but does not turn the image.
    vyl::graphics::map_point(t, &x1, &y1);
    vyl::graphics::map_point(t, &x2, &y2);
    juce::Graphics &graphics = state.graphics();
    // The colour's alpha sets the opacity of the drawn image.
    graphics.setColour(state.colour);
    graphics.drawImage(s->image, jgraphics_round(x1), jgraphics_round(y1), jgraphics_round(x2 - x1),
                       jgraphics_round(y2 - y1), jgraphics_round(src.x), jgraphics_round(src.y),
                       jgraphics_round(src.width), jgraphics_round(src.height), false);
}

void jgraphics_image_surface_draw_fast(t_jgraphics *g, t_jsurface *s)
{
    if (!g || !has_image(s))
        return;
    const vyl::graphics::State &state = *g->state;
    double x = 0, y = 0;
    vyl::graphics::map_point(state.device(), &x, &y);
    // A transform that lost its numbers (scaled past infinity) places the
    // image nowhere: no pixel position can be made from it.
    if (!vyl::graphics::all_finite(x, y) || std::abs(x) > JGRAPHICS_COORDINATE_LIMIT ||
        std::abs(y) > JGRAPHICS_COORDINATE_LIMIT)
        return;
    juce::Graphics &graphics = state.graphics();
    graphics.setColour(state.colour);
    // The image keeps its own pixel size; the transform only places its corner. With the default
    // rounding mode nearbyint takes halves to the even number, so 2.5 gives 2 where
    // jgraphics_round gives 3.
    graphics.drawImageAt(s->image, static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y)));
}
