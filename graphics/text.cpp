/*
 * Text on one line: the current font of a context, measuring, fitting a
 * text into a width with an ellipsis, and drawing or outlining text at the
 * current point, which then moves to the text's end.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics_internal.h"

using vyl::graphics::State;

namespace {

const juce::String ellipsis = juce::String::charToString(0x2026);

// Writes a text into a buffer of size bytes, cut before the first character
// that does not fit whole, and terminated.
void write_utf8(const juce::String &text, char *buffer, long size)
{
    const char *bytes = text.toRawUTF8();
    long length = static_cast<long>(std::strlen(bytes));
    if (length > size - 1) {
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xc0) == 0x80)
            length--; // bytes[length] continues a character: it is cut with it
    }
    std::memcpy(buffer, bytes, length);
    buffer[length] = '\0';
}

juce::GlyphArrangement line_at_current_point(t_jgraphics *g, const char *utf8, double &x, double &y)
{
    jgraphics_get_current_point(g, &x, &y);
    juce::GlyphArrangement line;
    line.addLineOfText(g->state->font.font, vyl::graphics::text_from_utf8(utf8), static_cast<float>(x), static_cast<float>(y));
    return line;
}

/* The toolkit rasterises each glyph whole at its device size, so a glyph
   taller or wider than the largest surface would ask for unbounded memory;
   such text is not drawn (it could never be seen whole anyway). */
bool glyphs_drawable(const State &s)
{
    const juce::AffineTransform t = s.device();
    const double stretch = std::max(std::hypot(t.mat00, t.mat10), std::hypot(t.mat01, t.mat11));
    return s.font.font.getHeight() * stretch <= JGRAPHICS_SURFACE_MAX_SIDE;
}

void advance(t_jgraphics *g, const juce::GlyphArrangement &line, double x, double y)
{
    jgraphics_move_to(g, x + line.getBoundingBox(0, -1, true).getWidth(), y);
}

} // namespace

void jfont_ellipsifytext(t_jfont *f, char *utf8, long size, double width)
{
    if (!f || !utf8 || size <= 0)
        return;
    const juce::String text = vyl::graphics::text_from_utf8(utf8);
    const juce::Font &font = f->font;
    if (width > font.getStringWidthFloat(text))
        return;
    const float dots = font.getStringWidthFloat(ellipsis);
    for (int n = text.length() - 1; n >= 0; n--) {
        const juce::String prefix = text.substring(0, n);
        if (font.getStringWidthFloat(prefix) + dots <= width) {
            write_utf8(prefix + ellipsis, utf8, size);
            return;
        }
    }
}

void jgraphics_select_font_face(t_jgraphics *g, const char *family, t_jgraphics_font_slant slant, t_jgraphics_font_weight weight)
{
    if (!g)
        return;
    t_jfont *f = jfont_create(family, slant, weight, jfont_get_font_size(&g->state->font));
    g->state->font.font = f->font;
    jfont_destroy(f);
}

void jgraphics_select_jfont(t_jgraphics *g, t_jfont *f)
{
    if (g && f)
        g->state->font.font = f->font;
}

void jgraphics_set_font_size(t_jgraphics *g, double size)
{
    if (g)
        jfont_set_font_size(&g->state->font, size);
}

void jgraphics_set_underline(t_jgraphics *g, char underline)
{
    if (g)
        jfont_set_underline(&g->state->font, underline);
}

void jgraphics_font_extents(t_jgraphics *g, t_jgraphics_font_extents *extents)
{
    if (g)
        jfont_extents(&g->state->font, extents);
}

void jgraphics_text_measure(t_jgraphics *g, const char *utf8, double *width, double *height)
{
    if (g)
        jfont_text_measure(&g->state->font, utf8, width, height);
}

void jgraphics_show_text(t_jgraphics *g, const char *utf8)
{
    if (!g || !utf8)
        return;
    double x, y;
    const juce::GlyphArrangement line = line_at_current_point(g, utf8, x, y);
    const State &s = *g->state;
    juce::Path box;
    box.addRectangle(line.getBoundingBox(0, -1, true));
    if (glyphs_drawable(s) && vyl::graphics::rasterisable(box, s.device())) {
        const vyl::graphics::AppliedSource applied(s, 1);
        line.draw(s.graphics(), s.device());
    }
    advance(g, line, x, y);
}

void jgraphics_text_path(t_jgraphics *g, const char *utf8)
{
    if (!g || !utf8)
        return;
    double x, y;
    const juce::GlyphArrangement line = line_at_current_point(g, utf8, x, y);
    juce::Path outlines;
    line.createPath(outlines);
    vyl::graphics::append_shape(g, outlines);
    advance(g, line, x, y);
}
