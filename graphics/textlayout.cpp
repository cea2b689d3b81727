/*
 * Text layouts: text arranged once into glyphs in a box (wrapped and
 * justified, or cut to one line with an optional ellipsis), drawn in a
 * colour of its own, measured, queried glyph by glyph and outlined.
 */
#include "graphics_internal.h"
#include "vyl/internal/jgraphics_textlayout.h"

// A layout owns its glyph arrangement, which exists from construction on and is emptied rather
// than replaced, so the functions below dereference it without a test once the layout itself is
// known not to be null. The colour is kept apart from the glyphs and read only when drawing.
struct _jtextlayout {
    std::unique_ptr<juce::GlyphArrangement> arrangement = std::make_unique<juce::GlyphArrangement>();
    t_jrgba colour = {0, 0, 0, 1};
};

namespace {

// One of these bits in a justification is enough to make jtextlayout_set move the glyphs with
// justifyGlyphs after arranging them.
constexpr int justify_vertically = 16 | 32 | 64;
// Starting value for the baseline comparison in jtextlayout_measuretext, far outside ordinary text
// so that the first glyph differs from it and opens line one.
constexpr long numlines_start = -100000000;

// Tests the layout first, so a null one gives false. An index that passes is below an int count,
// so callers can narrow it to int without loss.
bool in_range(t_jtextlayout *layout, long index)
{
    return layout && index >= 0 && index < layout->arrangement->getNumGlyphs();
}

} // namespace

t_jtextlayout *jtextlayout_create(void)
{
    vyl::graphics::use_typeface_lookup();
    return new _jtextlayout;
}

// Neither the context nor the colour is used: the result is the same as from jtextlayout_create.
t_jtextlayout *jtextlayout_withbgcolor(t_jgraphics *, const t_jrgba *)
{
    return jtextlayout_create();
}

void jtextlayout_destroy(t_jtextlayout *layout)
{
    delete layout;
}

void jtextlayout_set(t_jtextlayout *layout, const char *utf8, t_jfont *f, double x, double y, double width,
                     double height, t_jgraphics_text_justification justification, t_jgraphics_textlayout_flags flags)
{
    if (!layout)
        return;
    juce::GlyphArrangement &glyphs = *layout->arrangement;
    // Cleared before the checks, so a zero size, a null font or text, or unusable numbers leave an
    // empty layout and not the previous text.
    glyphs.clear();
    if (width == 0 || height == 0 || !f || !utf8 || !vyl::graphics::usable(x, y, width, height))
        return;
    const juce::String text = vyl::graphics::text_from_utf8(utf8);
    const int j = justification & 127;
    bool justify_after = (justification & justify_vertically) != 0;
    // A baseline of 0 will do when justifyGlyphs is to move the glyphs afterwards; otherwise this
    // places the first line, its baseline one ascent below y.
    const float baseline = justify_after ? 0.0f : static_cast<float>(jgraphics_round(y + f->font.getAscent()));
    const float left = static_cast<float>(jgraphics_round(x));
    if (!(flags & JGRAPHICS_TEXTLAYOUT_NOWRAP)) {
        glyphs.addJustifiedText(f->font, text, left, baseline, static_cast<float>(width), juce::Justification(j));
    } else {
        glyphs.addCurtailedLineOfText(f->font, text, left, baseline, static_cast<float>(width), (flags & 2) != 0);
        // addCurtailedLineOfText takes no justification, so a j above 1 needs the second pass.
        // With j = 1 the line stays where it was put, starting at left; with j = 2 justifyGlyphs
        // moves it.
        justify_after = justify_after || j > 1;
    }
    if (justify_after)
        glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), left, static_cast<float>(jgraphics_round(y)), static_cast<float>(width),
                             static_cast<float>(height), juce::Justification(j));
}

// Starts a single line with its baseline at (0, 0), without box, wrapping or justification. A null
// font or text empties the layout; the colour stays.
void jtextlayout_settext(t_jtextlayout *layout, const char *utf8, t_jfont *f)
{
    if (!layout)
        return;
    layout->arrangement->clear();
    if (f && utf8)
        layout->arrangement->addLineOfText(f->font, vyl::graphics::text_from_utf8(utf8), 0, 0);
}

void jtextlayout_settextcolor(t_jtextlayout *layout, const t_jrgba *color)
{
    if (layout && color)
        layout->colour = *color;
}

void jtextlayout_draw(t_jtextlayout *layout, t_jgraphics *g)
{
    if (!layout || !g)
        return;
    const juce::AffineTransform t = g->state->device();
    juce::Path box;
    box.addRectangle(layout->arrangement->getBoundingBox(0, -1, true));
    // Tested before jgraphics_save, so this return has no saved state to undo.
    if (!vyl::graphics::rasterisable(box, t))
        return;
    // The layout's colour becomes the source only between save and restore, so the caller's own
    // source survives the call.
    jgraphics_save(g);
    const t_jrgba &c = layout->colour;
    jgraphics_set_source_rgba(g, c.red, c.green, c.blue, c.alpha);
    g->state->graphics().setColour(g->state->colour);
    if (t.isIdentity())
        layout->arrangement->draw(g->state->graphics());
    else
        layout->arrangement->draw(g->state->graphics(), t);
    jgraphics_restore(g);
}

// The range limits only the box; lines are counted over the whole layout. A null layout measures
// as zeros, and each output may be null.
void jtextlayout_measuretext(t_jtextlayout *layout, long startindex, long numchars, long includewhitespace,
                             double *width, double *height, long *numlines)
{
    double w = 0, h = 0;
    long lines = 0;
    if (layout) {
        juce::GlyphArrangement &glyphs = *layout->arrangement;
        const auto box = glyphs.getBoundingBox(static_cast<int>(startindex), static_cast<int>(numchars), includewhitespace != 0);
        w = box.getWidth();
        h = box.getHeight();
        float baseline = numlines_start;
        for (int i = 0; i < glyphs.getNumGlyphs(); i++) {
            // Counts changes of baseline from one glyph to the next: baselines 12, 12, 26, 26 give
            // 2 lines.
            if (glyphs.getGlyph(i).getBaselineY() != baseline) {
                baseline = glyphs.getGlyph(i).getBaselineY();
                lines++;
            }
        }
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (numlines)
        *numlines = lines;
}

// Counts arranged glyphs, not bytes of the text; valid indices for the two functions below run
// from 0 to one less.
long jtextlayout_getnumchars(t_jtextlayout *layout)
{
    return layout ? layout->arrangement->getNumGlyphs() : 0;
}

t_kernel_err jtextlayout_getcharbox(t_jtextlayout *layout, long index, t_rect *rect)
{
    if (!rect || !in_range(layout, index))
        return KERNEL_ERR_GENERIC;
    // The glyph's x and width; its font's ascent above the baseline and height.
    const auto box = layout->arrangement->getGlyph(static_cast<int>(index)).getBounds();
    *rect = {box.getX(), box.getY(), box.getWidth(), box.getHeight()};
    return KERNEL_ERR_NONE;
}

t_kernel_err jtextlayout_getchar(t_jtextlayout *layout, long index, t_atom_long *uchar)
{
    if (!uchar || !in_range(layout, index))
        return KERNEL_ERR_GENERIC;
    *uchar = layout->arrangement->getGlyph(static_cast<int>(index)).getCharacter();
    return KERNEL_ERR_NONE;
}

t_jpath *jtextlayout_createpath(t_jtextlayout *layout)
{
    juce::Path outlines;
    if (layout)
        layout->arrangement->createPath(outlines);
    return new_path_handle(outlines);
}

void jfont_text_measuretext_wrapped(t_jfont *f, const char *utf8, double wrapwidth, long includewhitespace,
                                    double *width, double *height, long *numlines)
{
    _jtextlayout layout;
    // The height of 100 gets past the zero test in jtextlayout_set and does not cap the result,
    // since addJustifiedText is given only a width. A wrapwidth of 0 leaves the layout empty, with
    // 0 lines.
    jtextlayout_set(&layout, utf8, f, 0, 0, wrapwidth, 100, JGRAPHICS_TEXT_JUSTIFICATION_LEFT, static_cast<t_jgraphics_textlayout_flags>(0));
    jtextlayout_measuretext(&layout, 0, -1, includewhitespace, width, height, numlines);
}

void jgraphics_text_measuretext_wrapped(t_jgraphics *g, const char *utf8, double wrapwidth, long includewhitespace,
                                        double *width, double *height, long *numlines)
{
    // A null context leaves the outputs untouched, whereas a null font writes zeros to them.
    if (g)
        jfont_text_measuretext_wrapped(&g->state->font, utf8, wrapwidth, includewhitespace, width, height, numlines);
}
