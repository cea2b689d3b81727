/*
 * What a browser drawn without a window paints into and asks its size
 * of: the image renderer of a view's component, or the owner of a
 * windowless browser driven by a plug-in.
 */
#ifndef VYL_WEB_RENDER_TARGET_H
#define VYL_WEB_RENDER_TARGET_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vyl::web {

struct PixelRect {
    int x, y, width, height;
    bool operator==(const PixelRect &o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

/* An entry of a page's <select> menu. */
struct OptionMenuItem {
    std::string label;
    bool group_label; // the title of a group: shown, never chosen
    bool enabled;
    bool selected;
};

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    /* Shows a page's <select> menu below the rectangle (view points) and
       calls done once with the chosen entry's index, or -1 when none was
       chosen; false when this target shows no menus (done is then never
       called). */
    virtual bool show_option_menu(const std::vector<OptionMenuItem> &items, PixelRect at,
                                  std::function<void(int chosen)> done)
    {
        return false;
    }
    /* The size the page is laid out at, in view points (at least 1 x 1). */
    virtual PixelRect view_rect() = 0;
    /* Pixels of the frame, premultiplied BGRA rows of stride bytes, and the
       rectangles that changed since the last paint. */
    virtual void paint(const std::vector<PixelRect> &dirty, const std::uint8_t *bgra, int width, int height,
                       int stride) = 0;
};

} // namespace vyl::web

#endif
