/*
 * The thumbnail grid's pictures, apart from its components: how many
 * columns a width holds and how high n cells are, where a picture lands in
 * a thumbnail, the rescaled thumbnail itself, and the picture of an image
 * file, a snippet file or an image supplier.  Needs the toolkit's images
 * only, not its windows.
 */
#ifndef VYL_EDITOR_BROWSER_PHOTOGRID_PICTURE_H
#define VYL_EDITOR_BROWSER_PHOTOGRID_PICTURE_H

#include <juce_graphics/juce_graphics.h>

#include "vyl/jgeometry.h"
#include "vyl/types.h"

namespace vyl::editor {

/* Columns of a grid W wide with the cell size asked for (0 counts as 80). */
int photogrid_columns(int width, long itemsize);
/* The content's height for n cells: at least 100. */
int photogrid_content_height(int width, int columns, int cells);

struct PhotoGridRescale {
    juce::Rectangle<int> source; // part of the picture
    juce::Rectangle<int> dest;   // part of the thumbnail
};
/* Where a picture iw x ih goes in a thumbnail W x H: crop (the largest
   part with the target's aspect, centred or from the left or top) or fit
   (the whole picture from the top-left corner). */
PhotoGridRescale photogrid_rescale_geometry(int iw, int ih, int w, int h, bool fit, bool centred);

/* How a grid makes its pictures (its box's attributes). */
struct PhotoGridPictures {
    t_object *supplier = nullptr; // asked first when there is one
    t_symbol *kind = nullptr;     // "imagefile", "snippetfile"; anything else makes none
    t_jrgba background = {0, 0, 0, 0};
    bool fit = false;
    bool centred = true;
};

/* A W x H thumbnail of the picture on the background; empty when either
   has no pixels. */
juce::Image photogrid_rescale_image(const PhotoGridPictures &how, const juce::Image &source, int width, int height);
/* The thumbnail of item index (file name and folder); false when no
   picture can be made. */
bool photogrid_make_picture(const PhotoGridPictures &how, int index, const char *name, short path, int width,
                            int height, juce::Image &out);

} // namespace vyl::editor

#endif
