/*
 * Image surfaces: creation with a cleared software image, the surface that
 * wraps a component's graphics, reference counting, and the toolkit graphics
 * every context on one surface shares.
 */
#include "graphics_internal.h"

namespace {

bool acceptable_size(int width, int height)
{
    return width >= 0 && height >= 0 && width <= JGRAPHICS_SURFACE_MAX_SIDE && height <= JGRAPHICS_SURFACE_MAX_SIDE &&
           static_cast<long>(width) * height <= JGRAPHICS_SURFACE_MAX_PIXELS;
}

} // namespace

t_jsurface *jgraphics_image_surface_create(t_jgraphics_format format, int width, int height)
{
    if (!acceptable_size(width, height))
        return nullptr;
    auto *s = new _jsurface;
    // The software image type everywhere, so that a surface drawn off
    // screen holds exactly what the same calls draw on screen.
    s->image = juce::Image(vyl::graphics::pixel_format(format), std::max(width, 1), std::max(height, 1), true, juce::SoftwareImageType());
    return s;
}

t_jsurface *jgraphics_surface_reference(t_jsurface *s)
{
    if (s)
        s->refcount++;
    return s;
}

void jgraphics_surface_destroy(t_jsurface *s)
{
    if (!s || --s->refcount > 0)
        return;
    vyl::graphics::surface_forget_name(s);
    s->locked.reset();
    if (s->owns_graphics)
        delete s->graphics;
    delete s;
}

namespace vyl::graphics {

juce::Image::PixelFormat pixel_format(t_jgraphics_format format)
{
    switch (format) {
    case JGRAPHICS_FORMAT_ARGB32:
        return juce::Image::ARGB;
    case JGRAPHICS_FORMAT_RGB24:
        return juce::Image::RGB;
    default:
        return juce::Image::SingleChannel;
    }
}

void surface_ensure_graphics(t_jsurface *s)
{
    if (s->graphics || !s->image.isValid())
        return;
    s->graphics = new juce::Graphics(s->image);
    s->owns_graphics = 1;
    // An offset set before anything drew on the surface holds from the start.
    s->graphics->setOrigin({jgraphics_round(s->offset_x), jgraphics_round(s->offset_y)});
}

t_jsurface *surface_wrapping(juce::Graphics &graphics, double width, double height)
{
    auto *s = new _jsurface;
    s->graphics = &graphics;
    s->area_width = width;
    s->area_height = height;
    return s;
}

} // namespace vyl::graphics
