/*
 * The thumbnail grid's pictures: its arithmetic (columns, height, where a
 * picture lands when cropped to fill or fitted whole), the rescaled
 * thumbnail, and the pictures of image files, snippet files and image
 * suppliers.
 */
#include "photogrid_picture.h"

#include <cstdint>

#include "vyl/dictionary.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

constexpr int k_narrow = 101;
constexpr long k_default_itemsize = 80;
constexpr int k_least_height = 100;

/* The picture inside a snippet file: "patcher", "snippetinfo", "image",
   base64 text of an image file.  Null when any part is missing or the
   text does not decode. */
t_jsurface *snippet_surface(const char *name, short path)
{
    // The dictionary read here belongs to this function and must be freed on each path after a
    // successful read.
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != KERNEL_ERR_NONE || !d)
        return nullptr;
    t_jsurface *surface = nullptr;
    t_object *patcher = nullptr, *info = nullptr;
    const char *text = nullptr;
    t_symbol *symbol = nullptr;
    if (dictionary_getdictionary(d, gensym("patcher"), &patcher) == KERNEL_ERR_NONE && patcher &&
        dictionary_getdictionary(reinterpret_cast<t_dictionary *>(patcher), gensym("snippetinfo"), &info) ==
            KERNEL_ERR_NONE &&
        info) {
        auto *snippet = reinterpret_cast<t_dictionary *>(info);
        // The text may be stored as a string or as a symbol; the symbol is tried only when the
        // string lookup fails.
        if (dictionary_getstring(snippet, gensym("image"), &text) != KERNEL_ERR_NONE &&
            dictionary_getsym(snippet, gensym("image"), &symbol) == KERNEL_ERR_NONE && symbol)
            text = symbol->s_name;
        juce::MemoryOutputStream bytes;
        if (text && *text && juce::Base64::convertFromBase64(bytes, juce::StringRef(text)) && bytes.getDataSize() > 0)
            surface = jgraphics_image_surface_create_from_filedata(bytes.getData(), bytes.getDataSize());
    }
    // Freed last, because patcher, info and the text all come out of this dictionary and are in
    // use until the bytes are decoded.
    object_free(d);
    return surface;
}

void *as_arg(long value)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

} // namespace

int photogrid_columns(int width, long itemsize)
{
    const long size = itemsize > 0 ? itemsize : k_default_itemsize;
    // Narrow widths skip the division and get two columns whatever the item size.
    if (width < k_narrow)
        return 2;
    return static_cast<int>(juce::jmax(2L, width / size));
}

int photogrid_content_height(int width, int columns, int cells)
{
    if (columns < 1)
        return k_least_height;
    const int rows = cells / columns + (cells % columns ? 1 : 0);
    // The pitch is kept fractional and cut to whole pixels only after multiplying by the rows, so
    // rounding does not add up from row to row.
    const double pitch = static_cast<double>(width) / columns;
    return juce::jmax(k_least_height, static_cast<int>(rows * pitch));
}

PhotoGridRescale photogrid_rescale_geometry(int iw, int ih, int w, int h, bool fit, bool centred)
{
    PhotoGridRescale r;
    r.source = {0, 0, iw, ih};
    r.dest = {0, 0, w, h};
    // Empty sizes return the full rectangles unchanged, which also keeps the aspect divisions
    // below from dividing by zero.
    if (iw <= 0 || ih <= 0 || w <= 0 || h <= 0)
        return r;
    const double pictureAspect = static_cast<double>(iw) / ih;
    const double targetAspect = static_cast<double>(w) / h;
    if (!fit) {
        // A picture narrower in shape than the target keeps its full width and loses height;
        // otherwise it keeps its height and loses width. For 400 by 200 into 100 by 100, sw is 200
        // and a centred crop starts at x 100.
        if (pictureAspect < targetAspect) {
            const int sh = static_cast<int>(static_cast<double>(iw) * h / w);
            r.source = {0, centred ? ih / 2 - sh / 2 : 0, iw, sh};
        } else {
            const int sw = static_cast<int>(static_cast<double>(ih) * w / h);
            r.source = {centred ? iw / 2 - sw / 2 : 0, 0, sw, ih};
        }
        return r;
    }
    if (iw >= w && ih >= h) {
        if (pictureAspect > targetAspect)
            r.dest = {0, 0, w, static_cast<int>(h * targetAspect / pictureAspect)};
        else
            r.dest = {0, 0, static_cast<int>(w * pictureAspect / targetAspect), h};
        return r;
    }
    // The picture is smaller than the target in at least one direction, and it is never enlarged.
    // 60 by 40 into 100 by 100 keeps its size, while 400 by 50 is scaled by 0.25 to 100 by 12.
    double f = 1;
    if (ih < h)
        f = iw <= w ? 1 : static_cast<double>(w) / iw;
    else
        f = ih == h ? 1 : static_cast<double>(h) / ih;
    r.dest = {0, 0, static_cast<int>(iw * f), static_cast<int>(ih * f)};
    return r;
}

// Makes a new image of exactly the asked size, or a null image when the source or the size is
// empty.
juce::Image photogrid_rescale_image(const PhotoGridPictures &how, const juce::Image &source, int width, int height)
{
    if (width <= 0 || height <= 0 || !source.isValid() || source.getWidth() <= 0 || source.getHeight() <= 0)
        return {};
    juce::Image made(source.hasAlphaChannel() ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
    juce::Graphics g(made);
    // The background goes down before the picture: it shows through transparent pixels and in the
    // area a fitted picture does not cover.
    g.fillAll(juce_color_from_jrgba(&how.background));
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    const PhotoGridRescale r =
        photogrid_rescale_geometry(source.getWidth(), source.getHeight(), width, height, how.fit, how.centred);
    g.drawImage(source, r.dest.getX(), r.dest.getY(), r.dest.getWidth(), r.dest.getHeight(), r.source.getX(),
                r.source.getY(), r.source.getWidth(), r.source.getHeight());
    return made;
}

// Finds a surface, turns it into a thumbnail and reports success. On a false return caused by an
// empty size or a missing surface, out is untouched.
bool photogrid_make_picture(const PhotoGridPictures &how, int index, const char *name, short path, int width,
                            int height, juce::Image &out)
{
    if (width <= 0 || height <= 0)
        return false;
    t_jsurface *surface = nullptr;
    // A supplier takes precedence over the kind. If it leaves surface null, there is no fallback
    // to reading the name as a file.
    if (how.supplier)
        object_method(how.supplier, gensym("supplyimage"), as_arg(index), name, as_arg(path), &surface);
    else if (how.kind == gensym("imagefile"))
        surface = jgraphics_image_surface_create_from_file(name, path);
    else if (how.kind == gensym("snippetfile"))
        surface = snippet_surface(name, path);
    if (!surface)
        return false;
    const juce::Image picture = jgraphics_image_from_surface(surface);
    const bool made = picture.isValid() && picture.getWidth() > 0 && picture.getHeight() > 0;
    // The thumbnail is drawn into an image of its own, so out does not rely on the surface
    // destroyed below.
    if (made)
        out = photogrid_rescale_image(how, picture, width, height);
    // Reached whether or not the picture was usable, so a surface obtained above is released in
    // both cases.
    jgraphics_surface_destroy(surface);
    return made && out.isValid();
}

} // namespace vyl::editor
