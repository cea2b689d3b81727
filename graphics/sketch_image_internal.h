/*
 * The image buffer's record and the pixel work its messages share: the
 * pixels of a surface held locked for one operation, and the copies and
 * blends between two of them.  Private to the graphics folder.
 */
#ifndef VYL_GRAPHICS_SKETCH_IMAGE_INTERNAL_H
#define VYL_GRAPHICS_SKETCH_IMAGE_INTERNAL_H

#include <cstdint>

#include "vyl/internal/object.h"
#include "vyl/jgraphics_types.h"

namespace vyl::graphics::sketch {

/* The pixels of a surface, locked while this lives; empty when they could
   not be locked.  Each pixel is the bytes blue, green, red, alpha. */
class Pixels {
public:
    Pixels(t_jsurface *s, bool writing);
    ~Pixels();
    Pixels(const Pixels &) = delete;
    Pixels &operator=(const Pixels &) = delete;

    explicit operator bool() const { return data != nullptr; }
    uint8_t *at(long x, long y) const { return data + y * stride + x * 4; }

    t_jsurface *surface;
    uint8_t *data = nullptr;
    long stride = 0, width = 0, height = 0;
};

/* Bits of copy_pixels. */
constexpr long kSourceDouble = 1;  /* the source is read at double size (2 x 2 averages) */
constexpr long kDestDouble = 2;    /* each source pixel fills a 2 x 2 block */
constexpr long kBlend = 4;
constexpr long kAmountAsAlpha = 8; /* the amount stands for the source's alpha */

struct Area {
    long x, y, source_x, source_y, width, height;
};

/* Channel names to byte positions in a pixel; -1 for another name. */
long channel_index(t_symbol *name);

long copy_pixels(t_jsurface *destination, t_jsurface *source, long mode, double amount, Area area);
long copy_channel(t_jsurface *destination, t_jsurface *source, long from, long to, bool invert, bool blend,
                  double amount);

/* A new surface with the pixels of the video extension's "char" matrix of
   4 planes registered under the name, or null (no extension, no such
   matrix, or one of another kind). */
t_jsurface *surface_from_matrix(t_symbol *name);
/* Reshapes that matrix to the surface's size and writes its pixels in;
   0, or -1 where surface_from_matrix gives null. */
long surface_to_matrix(t_jsurface *surface, t_symbol *name);

} // namespace vyl::graphics::sketch

#endif
