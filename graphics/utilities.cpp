/*
 * Rounding as every drawing call rounds, the image file types the drawing
 * interface reads, and the entries kept for plug-ins whose work is long
 * gone.
 */
#include "graphics_internal.h"
#include "vyl/post.h"

// Rounds coordinates to int, answers queries about text smoothing and image file types, and keeps
// setters that do nothing or only post an error. The functions are independent of one another and
// share just the constant type table.
int jgraphics_round(double value)
{
    // A NaN has no int value, and converting one is undefined, so it becomes 0.
    if (std::isnan(value))
        return 0;
    // The nudge sends exact halves upward, where nearbyint alone would by default take the even
    // neighbour: 2.5 gives 3, and -2.5 gives -2.
    const double r = std::nearbyint(value + 1.5e-8);
    // Clamped before the cast, which is undefined out of range: 1e10 gives 2147483647.
    return static_cast<int>(std::clamp(r, -2147483648.0, 2147483647.0));
}

long jgraphics_system_canantialiastexttotransparentbg(void)
{
    return 1;
}

void jgraphics_setscrollmultiplier(double) {}

void jgraphics_setwindowrefreshperiod(long) {}

void jgraphics_setdebugrepaints(long)
{
    error("debugrepaints message is no longer supported!");
}

void jgraphics_setcoalescerepaintrectangles(long)
{
    error("coalescerepaintrectangles message is no longer supported!");
}

void jgraphics_settriggerrepaintsfrommainthread(long)
{
    error("triggerrepaintsfrommainthread message is no longer supported!");
}

namespace {

constexpr uint32_t fourcc(const char (&code)[5])
{
    // First character in the highest byte: "PNG " gives 0x504E4720.
    return static_cast<uint32_t>(code[0]) << 24 | static_cast<uint32_t>(code[1]) << 16 |
           static_cast<uint32_t>(code[2]) << 8 | static_cast<uint32_t>(code[3]);
}

const uint32_t image_file_types[] = {
    fourcc("MooV"), fourcc("sooV"), fourcc("TVex"), fourcc("MPG "), fourcc("MPEG"), fourcc("VfW "), fourcc("dvc!"),
    fourcc("FLI "), fourcc("GIFf"), fourcc("BINA"), fourcc("qmed"), fourcc("Cach"), fourcc("SWFL"), fourcc("RTSP"),
    fourcc("SDP "), fourcc("SwaT"), fourcc(".SMI"), fourcc("JPEG"), fourcc("3DMF"), fourcc("MPGv"), fourcc("MPGx"),
    fourcc("BMP "), fourcc("8BPS"), fourcc("PNGf"), fourcc("PNG "), fourcc("qdgx"), fourcc("qtif"), fourcc("SGI "),
    fourcc("TPIC"), fourcc("TIFF"), fourcc("FLI "), fourcc("PICS"), fourcc("PICT"), fourcc("svg "),
};

} // namespace

void jgraphics_getfiletypes(void *, long *count, uint32_t **types, char *alloc)
{
    if (count)
        *count = static_cast<long>(std::size(image_file_types));
    // The caller gets the shared constant table itself, so it must neither write to it nor free
    // it.
    if (types)
        *types = const_cast<uint32_t *>(image_file_types);
    if (alloc)
        *alloc = 0;
}
