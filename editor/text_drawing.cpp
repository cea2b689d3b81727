/*
 * The text field's drawing: the editor hands the text layer the fonts and
 * text layouts of the drawing interface, which the document model below it
 * does not link.
 */
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/text_hooks.h"
#include "vyl/jgraphics.h"

namespace {

// Fills the global table of text hooks with functions of the drawing interface, through which text
// is then measured and drawn. Functions whose signatures already fit are stored directly; the
// small adapters here convert flags, fill in fixed arguments or pick one result for the rest. The
// table must be installed before a hook is called.
t_jfont *font_create(const char *family, long bold, long italic, double size)
{
    return jfont_create(family, italic ? JGRAPHICS_FONT_SLANT_ITALIC : JGRAPHICS_FONT_SLANT_NORMAL,
                        bold ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL, size);
}

// Takes the height out of the font's full extents; the struct starts zeroed.
double font_lineheight(t_jfont *font)
{
    t_jgraphics_font_extents extents{};
    jfont_extents(font, &extents);
    return extents.height;
}

t_jtextlayout *textlayout_new(t_jgraphics *g)
{
    // The null stands for the background colour: none is given.
    return jtextlayout_withbgcolor(g, nullptr);
}

void textlayout_set(t_jtextlayout *layout, const char *utf8, t_jfont *font, double width, double height,
                    long justification, long flags)
{
    // The text box always starts at 0, 0, so a caller can choose its size but not its position.
    jtextlayout_set(layout, utf8, font, 0, 0, width, height, static_cast<t_jgraphics_text_justification>(justification),
                    static_cast<t_jgraphics_textlayout_flags>(flags));
}

void textlayout_draw(t_jtextlayout *layout, t_jgraphics *g, const t_jrgba *color)
{
    // The colour belongs to the layout, so it must be set before the draw call.
    jtextlayout_settextcolor(layout, color);
    jtextlayout_draw(layout, g);
}

} // namespace

void editor_install_text_drawing(void)
{
    // A reference to the shared table, not a copy. Calling this again stores the same pointers.
    t_text_hooks &h = g_text_hooks;
    h.font_create = font_create;
    h.font_destroy = jfont_destroy;
    h.font_isequalto = jfont_isequalto;
    h.font_set_underline = jfont_set_underline;
    h.font_get_em_dimensions = jfont_get_em_dimensions;
    h.font_lineheight = font_lineheight;
    h.font_measuretext_wrapped = jfont_text_measuretext_wrapped;
    h.view_graphics = patcherview_get_jgraphics;
    h.textlayout_new = textlayout_new;
    h.textlayout_set = textlayout_set;
    h.textlayout_draw = textlayout_draw;
    h.textlayout_destroy = jtextlayout_destroy;
}
