/*
 * Painting a text field: its text (or, while it is empty, its empty text)
 * laid out inside the box's margins and drawn in the view's current
 * drawing context, except in the view where the in-box editor draws it.
 */
#include "textfield_record.h"
#include "vyl/internal/attr_args.h"
#include "vyl/attr_geometry.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"

using namespace vyl::text;

namespace {

// The ellipsis value 3 includes the no-wrap bit 1, so asking for an ellipsis also asks for a
// single unwrapped run.
constexpr long kNoWrapFlag = 1, kEllipsisFlag = 3;

/* The owner's own idea of the shown text first (when its class has one),
   then the field's. */
const char *shown_text(t_textfield *x, t_object *view)
{
    const char *text = nullptr;
    if (zgetfn(x->t_owner, _sym_(getptr_forview)))
        text = static_cast<const char *>(object_method(x->t_owner, _sym_(getptr_forview), view));
    else
        text = textfield_getptr_forview(&x->t_ob, view);
    // A null text and an empty one are treated alike, and a field with no empty text yields "", so
    // the layout is handed a string in each case.
    if (!text || !text[0])
        text = extras_of(x).emptytext ? extras_of(x).emptytext->s_name : "";
    return text;
}

// With both useellipsis and wordwrap on the result is 3, not 0; wordwrap counts only when the
// ellipsis is off.
long layout_flags(const t_textfield *x)
{
    if (x->t_useellipsis)
        return kEllipsisFlag;
    return x->t_wordwrap ? 0 : kNoWrapFlag;
}

// The choice rests on the field's own text, not on what shown_text returned. The caller must fill
// the colour beforehand, since a failed attribute read leaves it as it was.
void text_color(t_textfield *x, t_jrgba *color)
{
    if (!x->t_text[0]) {
        static t_symbol *const empty = gensym("toolbar_searchbar_emptytext");
        jcolor_getcolor(empty, color, nullptr);
    } else if (zgetfn(x->t_owner, gensym("gettextdisplaycolor"))) {
        object_method(x->t_owner, gensym("gettextdisplaycolor"), x->t_owner, color);
    } else {
        t_jrgba own{};
        if (object_attr_getcolor(x->t_owner, _sym_(textcolor), &own) == KERNEL_ERR_NONE)
            *color = own;
    }
}

} // namespace

// On success the caller owns the layout and must release it with textlayout_destroy; on failure
// the output is not written.
t_kernel_err textfield_newtextlayout(t_object *field, t_object *view, t_jtextlayout **layout)
{
    t_textfield *x = as_field(field);
    if (!x || !layout || !g_text_hooks.textlayout_new || !g_text_hooks.view_graphics)
        return KERNEL_ERR_GENERIC;
    const char *text = shown_text(x, view);
    t_jtextlayout *made = g_text_hooks.textlayout_new(g_text_hooks.view_graphics(view));
    t_jfont *font = textfield_createfont(field);
    // Either one may fail alone, so whichever was made is released before giving up.
    if (!made || !font) {
        if (made)
            g_text_hooks.textlayout_destroy(made);
        if (font)
            g_text_hooks.font_destroy(font);
        return KERNEL_ERR_GENERIC;
    }
    t_rect r{};
    object_attr_get_rect(x->t_owner, owner_rect_name(x), &r);
    const double *mg = x->t_textmargins;
    // The text area is the box less its margins: a box 100 wide with margins of 4 left and 6 right
    // lays its text out in 90.
    g_text_hooks.textlayout_set(made, text, font, r.width - mg[2] - mg[0], r.height - mg[3] - mg[1], x->t_justification,
                                layout_flags(x));
    // The font was made for this call alone and is let go once the layout has been set up with it.
    g_text_hooks.font_destroy(font);
    *layout = made;
    return KERNEL_ERR_NONE;
}

void textfield_paint(t_object *field, t_object *view)
{
    t_textfield *x = as_field(field);
    if (!x || view == extras_of(x).editview || !g_text_hooks.view_graphics)
        return;
    t_jgraphics *g = g_text_hooks.view_graphics(view);
    t_jtextlayout *layout = nullptr;
    if (!g || textfield_newtextlayout(field, view, &layout) != KERNEL_ERR_NONE)
        return;
    // Opaque black is what gets drawn when text_color finds no colour.
    t_jrgba color{0, 0, 0, 1};
    text_color(x, &color);
    g_text_hooks.textlayout_draw(layout, g, &color);
    g_text_hooks.textlayout_destroy(layout);
}
