/*
 * The thumbnail grid's arithmetic: how many columns a width holds, how
 * high the content of n cells is, and where a picture lands in a
 * thumbnail when it is cropped to fill or fitted whole.
 */
#include "photogrid.h"

namespace vyl::editor {

namespace {

constexpr int k_narrow = 101;
constexpr long k_default_itemsize = 80;
// Also the height of a grid without cells or columns.
constexpr int k_least_height = 100;

} // namespace

int photogrid_columns(int width, long itemsize)
{
    const long size = itemsize > 0 ? itemsize : k_default_itemsize;
    if (width < k_narrow)
        return 2;
    // At least two columns at any width: 250 with items of 80 gives 3, while 120 gives 1 and is
    // raised to 2.
    return static_cast<int>(juce::jmax(2L, width / size));
}

int photogrid_content_height(int width, int columns, int cells)
{
    if (columns < 1)
        return k_least_height;
    // A part-filled last row counts as a whole one: 10 cells in 3 columns make 4 rows, 320 high at
    // a width of 240.
    const int rows = cells / columns + (cells % columns ? 1 : 0);
    const double pitch = static_cast<double>(width) / columns;
    return juce::jmax(k_least_height, static_cast<int>(rows * pitch));
}

PhotoGridRescale photogrid_rescale_geometry(int iw, int ih, int w, int h, bool fit, bool centred)
{
    PhotoGridRescale r;
    r.source = {0, 0, iw, ih};
    r.dest = {0, 0, w, h};
    if (iw <= 0 || ih <= 0 || w <= 0 || h <= 0)
        return r;
    const double pictureAspect = static_cast<double>(iw) / ih;
    const double targetAspect = static_cast<double>(w) / h;
    // Cropping fills the whole target and cuts the source to its shape. A 200 by 400 picture for
    // 100 by 100 uses a 200 by 200 part, starting at y 100 when centred and at 0 otherwise.
    if (!fit) {
        if (pictureAspect < targetAspect) {
            const int sh = static_cast<int>(static_cast<double>(iw) * h / w);
            r.source = {0, centred ? ih / 2 - sh / 2 : 0, iw, sh};
        } else {
            const int sw = static_cast<int>(static_cast<double>(ih) * w / h);
            r.source = {centred ? iw / 2 - sw / 2 : 0, 0, sw, ih};
        }
        return r;
    }
    // A picture that covers the target is shrunk whole: 400 by 200 becomes 100 by 50.
    if (iw >= w && ih >= h) {
        if (pictureAspect > targetAspect)
            r.dest = {0, 0, w, static_cast<int>(h * targetAspect / pictureAspect)};
        else
            r.dest = {0, 0, static_cast<int>(w * pictureAspect / targetAspect), h};
        return r;
    }
    double f = 1;
    if (ih < h)
        f = iw <= w ? 1 : static_cast<double>(w) / iw;
    else
        f = ih == h ? 1 : static_cast<double>(h) / ih;
    r.dest = {0, 0, static_cast<int>(iw * f), static_cast<int>(ih * f)};
    return r;
}

} // namespace vyl::editor
