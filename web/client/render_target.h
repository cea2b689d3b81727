/*
 * What a browser drawn without a window paints into and asks its size
 * of: the image renderer of a view's component, or the owner of a
 * windowless browser driven by a plug-in.
 */
#ifndef VYL_WEB_RENDER_TARGET_H
#define VYL_WEB_RENDER_TARGET_H

#include <cstdint>
#include <vector>

namespace vyl::web {

struct PixelRect {
    int x, y, width, height;
    bool operator==(const PixelRect &o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    /* The size the page is laid out at, in view points (at least 1 x 1). */
    virtual PixelRect view_rect() = 0;
    /* Pixels of the frame, premultiplied BGRA rows of stride bytes, and the
       rectangles that changed since the last paint. */
    virtual void paint(const std::vector<PixelRect> &dirty, const std::uint8_t *bgra, int width, int height,
                       int stride) = 0;
};

} // namespace vyl::web

#endif
