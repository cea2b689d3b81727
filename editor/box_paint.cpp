/*
 * Box painting helpers: the text drawn to fit a box, as placeholder boxes
 * show their missing class's name.
 */
#include "vyl/internal/jbox_paint.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "vyl/jgraphics.h"
#include "vyl/internal/symbol.h"

namespace {

/* The largest size from `most` down to `least` whose text fits, or 0. */
double fitting_size(t_jgraphics *g, const char *text, double width, double height, double least, double most)
{
    // Steps down by whole points from the largest size, so limits of 12.5 and 9 try 12.5, 11.5,
    // 10.5 and 9.5. Sizes below 1 are never tried. Each try sets the context's font size, which
    // stays changed afterwards.
    for (double size = most; size >= least && size >= 1; size -= 1) {
        double w = 0, h = 0;
        jgraphics_set_font_size(g, size);
        jgraphics_text_measure(g, text, &w, &h);
        // Strictly smaller, so text that exactly fills the space counts as too large.
        if (w < width && h < height)
            return size;
    }
    return 0;
}

} // namespace

void jgraphics_textbox(t_jgraphics *g, char *text, t_rect *rect, t_jrgba *color, long justification,
                       t_symbol *fontname, long slant, long weight, double inset, double minsize, double maxsize)
{
    if (!g || !text || !rect || !color || !fontname)
        return;
    auto face_slant = static_cast<t_jgraphics_font_slant>(slant);
    auto face_weight = static_cast<t_jgraphics_font_weight>(weight);
    // The face must be chosen before fitting_size() measures, or the sizes would be those of
    // another font.
    jgraphics_select_font_face(g, fontname->s_name, face_slant, face_weight);
    if (maxsize < minsize)
        return;
    // The inset is a fraction of the rectangle, not a distance: 0.1 of a width of 200 leaves 180.
    double width = rect->width - inset * rect->width;
    double height = rect->height - inset * rect->height;
    double size = fitting_size(g, text, width, height, minsize, maxsize);
    // Text that does not fit even at the smallest size is not drawn at all.
    if (size <= 0)
        return;
    // Both are owned here, so the early return below frees whichever one was created.
    std::unique_ptr<t_jfont, void (*)(t_jfont *)> font(jfont_create(fontname->s_name, face_slant, face_weight, size),
                                                       jfont_destroy);
    std::unique_ptr<t_jtextlayout, void (*)(t_jtextlayout *)> layout(jtextlayout_create(), jtextlayout_destroy);
    if (!font || !layout)
        return;
    jtextlayout_set(layout.get(), text, font.get(), rect->x + inset * rect->width, rect->y + inset * rect->height,
                    width, height, static_cast<t_jgraphics_text_justification>(justification),
                    JGRAPHICS_TEXTLAYOUT_USEELLIPSIS);
    jtextlayout_settextcolor(layout.get(), color);
    jtextlayout_draw(layout.get(), g);
}
