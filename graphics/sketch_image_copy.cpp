/*
 * Pixel transfers between image buffers: rectangles copied or blended
 * (also at double size either way, and with the amount standing for the
 * source's alpha), and single channels copied or blended.  Every area is
 * cut to both images first.
 */
#include <algorithm>

#include "sketch_image_internal.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"

namespace vyl::graphics::sketch {

// The lock covers the whole surface, so at() can reach each pixel inside width and height. With
// writing false the const is cast away only to share one data member, and nothing may be stored
// through at().
Pixels::Pixels(t_jsurface *s, bool writing) : surface(s)
{
    const int w = jgraphics_image_surface_get_width(s), h = jgraphics_image_surface_get_height(s);
    int line = 0, pixel = 0;
    data = writing ? jgraphics_image_surface_lockpixels(s, 0, 0, w, h, &line, &pixel)
                   : const_cast<uint8_t *>(jgraphics_image_surface_lockpixels_readonly(s, 0, 0, w, h, &line, &pixel));
    // at() steps 4 bytes per pixel, so a surface with another pixel size is unlocked at once and
    // counts as not locked. The null data also keeps the destructor from unlocking it a second
    // time.
    if (data && pixel != 4) {
        jgraphics_image_surface_unlockpixels(s, data);
        data = nullptr;
    }
    stride = line;
    width = w;
    height = h;
}

Pixels::~Pixels()
{
    if (data)
        jgraphics_image_surface_unlockpixels(surface, data);
}

long channel_index(t_symbol *name)
{
    static const struct {
        const char *name;
        long index;
    } channels[] = {{"red", 2}, {"green", 1}, {"blue", 0}, {"alpha", 3}};
    // Symbols are compared by pointer, which works because gensym gives one symbol for each text.
    // A null name matches nothing.
    for (const auto &c : channels)
        if (name && name == gensym(c.name))
            return c.index;
    return -1;
}

namespace {

/* One source pixel, averaged over a 2 x 2 block when read at double size. */
void read_pixel(const Pixels &source, long x, long y, bool doubled, int out[4])
{
    if (!doubled) {
        const uint8_t *p = source.at(x, y);
        for (int c = 0; c < 4; c++)
            out[c] = p[c];
        return;
    }
    for (int c = 0; c < 4; c++) {
        // x and y count blocks here. copy_pixels halves the source size rounding down, so 2 * x +
        // 1 stays inside: a width of 5 gives blocks 0 and 1, and column 4 is not read.
        const int sum = source.at(2 * x, 2 * y)[c] + source.at(2 * x + 1, 2 * y)[c] + source.at(2 * x, 2 * y + 1)[c] +
                        source.at(2 * x + 1, 2 * y + 1)[c];
        out[c] = sum / 4;
    }
}

// Without kBlend the whole pixel is replaced; with it only the colours change and the destination
// keeps its alpha. amount runs to 255 with kAmountAsAlpha and to 256 otherwise.
void write_pixel(uint8_t *d, const int s[4], long mode, int amount)
{
    if (!(mode & kBlend)) {
        for (int c = 0; c < 3; c++)
            d[c] = static_cast<uint8_t>(s[c]);
        d[3] = static_cast<uint8_t>(mode & kAmountAsAlpha ? amount : s[3]);
        return;
    }
    int w = mode & kAmountAsAlpha ? amount : s[3] * amount / 256;
    // w is the source's share in 256ths. Raising 255 to 256 lets a full share replace the colour
    // exactly: 200 over 100 would otherwise give (100 + 200 * 255) / 256 = 199.
    if (w == 255)
        w = 256;
    for (int c = 0; c < 3; c++)
        d[c] = static_cast<uint8_t>((d[c] * (256 - w) + s[c] * w) / 256);
}

/* Cuts the area to both images (in half-size units where doubled); false
   when nothing of it remains. */
bool cut(Area &a, long source_width, long source_height, long width, long height)
{
    // If either size is below 1, both are replaced by the source's, even when the other was given.
    if (a.width < 1 || a.height < 1) {
        a.width = source_width;
        a.height = source_height;
    }
    a.source_x = std::max(a.source_x, 0L);
    a.source_y = std::max(a.source_y, 0L);
    if (a.width + a.source_x <= 0 || a.height + a.source_y <= 0 || a.width + a.x <= 0 || a.height + a.y <= 0 ||
        a.source_x > source_width || a.source_y > source_height || a.x > width || a.y > height)
        return false;
    // The part left of the destination is skipped in the source too: x -3, source_x 0 and width 10
    // become x 0, source_x 3 and width 7.
    if (a.x < 0) {
        a.width += a.x;
        a.source_x -= a.x;
        a.x = 0;
    }
    if (a.y < 0) {
        a.height += a.y;
        a.source_y -= a.y;
        a.y = 0;
    }
    a.width = std::min({a.width, width - a.x, source_width - a.source_x});
    a.height = std::min({a.height, height - a.y, source_height - a.source_y});
    // An area starting exactly on the far edge, such as x equal to width, passes the test above
    // and is refused here with size 0.
    return a.width > 0 && a.height > 0;
}

} // namespace

long copy_pixels(t_jsurface *destination, t_jsurface *source, long mode, double amount, Area area)
{
    // A buffer copied onto itself is locked once.
    Pixels to(destination, true);
    Pixels from_other(source == destination ? nullptr : source, false);
    const Pixels &from = source == destination ? to : from_other;
    if (!to || !from)
        return -1;
    const bool source_doubled = mode & kSourceDouble, dest_doubled = mode & kDestDouble;
    const long sw = source_doubled ? from.width / 2 : from.width, sh = source_doubled ? from.height / 2 : from.height;
    const long dw = dest_doubled ? to.width / 2 : to.width, dh = dest_doubled ? to.height / 2 : to.height;
    // An area with nothing left counts as success; only a failed lock gives -1.
    if (!cut(area, sw, sh, dw, dh))
        return 0;
    amount = std::clamp(amount, 0.0, 1.0);
    // An amount of 0.5 becomes 127 as an alpha byte, or 128 as a factor in 256ths.
    const int a = static_cast<int>(mode & kAmountAsAlpha ? amount * 255 : amount * 256);
    for (long j = 0; j < area.height; j++)
        for (long i = 0; i < area.width; i++) {
            int pixel[4];
            read_pixel(from, area.source_x + i, area.source_y + j, source_doubled, pixel);
            if (!dest_doubled) {
                write_pixel(to.at(area.x + i, area.y + j), pixel, mode, a);
                continue;
            }
            // The area counts blocks here, so block (3, 1) fills columns 6 and 7 of rows 2 and 3.
            for (long dy = 0; dy < 2; dy++)
                for (long dx = 0; dx < 2; dx++)
                    write_pixel(to.at(2 * (area.x + i) + dx, 2 * (area.y + j) + dy), pixel, mode, a);
        }
    return 0;
}

long copy_channel(t_jsurface *destination, t_jsurface *source, long from_channel, long to_channel, bool invert,
                  bool blend, double amount)
{
    // channel_index gives -1 for an unknown name, which is turned away before anything is locked.
    if (from_channel < 0 || to_channel < 0)
        return -1;
    Pixels to(destination, true);
    Pixels from_other(source == destination ? nullptr : source, false);
    const Pixels &from = source == destination ? to : from_other;
    if (!to || !from)
        return -1;
    const int k = static_cast<int>(std::clamp(amount, 0.0, 1.0) * 256);
    for (long y = 0; y < std::min(to.height, from.height); y++)
        for (long x = 0; x < std::min(to.width, from.width); x++) {
            // The source byte is read before the destination byte is written and no pixel depends
            // on another, so a channel can be moved within one buffer.
            int s = from.at(x, y)[from_channel];
            if (invert)
                s = 255 - s;
            uint8_t &d = to.at(x, y)[to_channel];
            d = static_cast<uint8_t>(blend ? (d * (256 - k) + s * k) / 256 : s);
        }
    return 0;
}

} // namespace vyl::graphics::sketch
