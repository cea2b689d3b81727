/*
 * The preset box's face: a grid of squares, one a slot, coloured by the
 * slot's state; in a locked view the square under the pointer is outlined
 * and labelled with its number.  A click recalls a stored slot, a
 * Shift-click stores into the slot at mouse-up, Shift+Option-click clears
 * it.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "preset_box.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics_textlayout.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/defer.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/patcherview.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/types.h"
#include "vyl/dictionary.h"

namespace vyl::preset {
namespace {

// Lays out and paints the slot squares and turns mouse events into recall, store and clear. paint
// and slot_under both take their layout from grid_of, so a click is matched to the squares as
// drawn. The mouse handlers leave the hovered slot, the modifier keys, the pressed slot and the
// armed store in the box, and paint reads the first two to choose the outline, preview colour and
// label. A store is armed by mousedown and carried out by mouseup.
constexpr long kShift = 2, kOption = 8;

// State 0 takes the darkened colour paint prepares, 1 the active colour, 2 the stored colour, and
// anything else counts as empty.
const t_jrgba &colour_of_state(Preset *x, int state, const t_jrgba &pressed)
{
    switch (state) {
    case 0: return pressed;
    case 1: return x->active1;
    case 2: return x->stored1;
    default: return x->emptycolor;
    }
}

void fill_rect(t_jgraphics *g, const t_jrgba &colour, double left, double top, double width, double height)
{
    jgraphics_set_source_jrgba(g, &colour);
    jgraphics_rectangle(g, left, top, width, height);
    jgraphics_fill(g);
}

t_jrgba faded(t_jrgba c)
{
    c.alpha *= 0.4;
    return c;
}

// Builds the number alone, or a text such as "3: verse" when a linked object has a "slotname_get"
// method that returns a non-empty name. The result is cut to 255 bytes.
std::string label_of(Preset *x, t_atom_long slot)
{
    std::string text = std::to_string(slot);
    if (link_in_force(x)) {
        using SlotName = t_symbol *(*)(t_object *, t_atom_long);
        if (method m = zgetfn(x->linked, gensym("slotname_get"))) {
            t_symbol *name = reinterpret_cast<SlotName>(reinterpret_cast<void *>(m))(x->linked, slot);
            if (name && name != gensym(""))
                text += std::string(": ") + name->s_name;
        }
    }
    return text.substr(0, 255);
}

struct Square {
    double x, y, s;
};

// The text area itself; draw_label paints its backing 2 units wider on each side.
struct Placed {
    double left, top, width, height;
    t_jgraphics_textlayout_flags flags;
};

/* Where a label of tw × th goes beside a square of a box w × h. */
Placed place_label(const Square &q, double tw, double th, double w, double h, double spacing)
{
    // Traced with w 100, h 60, spacing 6 and a 14-wide square at x 44, y 44: a 30 by 18 label fits
    // to the right, so left is 58 + 6 = 64, and top moves up to 42 because 44 + 18 passes the
    // bottom edge.
    const double right = q.x + q.s;
    const double top = q.y + th > h ? h - th : q.y;
    // A text with room to spare inside the square is centred on the square itself.
    if (q.s > tw + 1 && q.s > th + 2)
        return {q.x, q.y, q.s, q.s, t_jgraphics_textlayout_flags(0)};
    const bool room_right = right + tw + 5 <= w - 2;
    // A text just too tight for the inside gets an area of the square's own size next to it.
    if (tw < q.s && th < q.s)
        return {room_right ? right + spacing : q.x - q.s - spacing, top, q.s, q.s, t_jgraphics_textlayout_flags(0)};
    Placed p{room_right ? right + spacing : q.x - tw - spacing, top, tw, std::max(th, q.s),
             JGRAPHICS_TEXTLAYOUT_USEELLIPSIS};
    // Too little room on the left either, so the label takes the wider side and is narrowed to
    // fit, with the ellipsis flag set. With w 100, spacing 6, a 14-wide square at x 24 and a
    // 70-wide text, left would be -52; the right side has 62 against 24, so left becomes 44 and
    // width 54.
    if (p.left < 5) {
        if (w - right <= q.x) {
            p.left = 2;
            p.width = q.x - 2 - spacing;
        } else {
            p.left = right + spacing;
            p.width = (w - 2) - p.left;
        }
    }
    return p;
}

void draw_label(Preset *x, t_jgraphics *g, t_atom_long slot, const Square &q, double w, double h)
{
    const std::string text = label_of(x, slot);
    t_symbol *name = jbox_get_fontname(&x->box.b_ob);
    // Bit 1 of the face selects bold and bit 2 italic; both may be set.
    const char face = x->box.b_fontface;
    t_jfont *font = jfont_create(name ? name->s_name : "", face & 2 ? JGRAPHICS_FONT_SLANT_ITALIC : JGRAPHICS_FONT_SLANT_NORMAL,
                                 face & 1 ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL,
                                 jbox_get_fontsize(&x->box.b_ob));
    if (!font)
        return;
    double tw = 0, th = 0;
    jfont_text_measure(font, text.c_str(), &tw, &th);
    const Placed p = place_label(q, tw, th, w, h, x->spacing);
    t_jtextlayout *layout = jtextlayout_withbgcolor(g, &x->bgcolor);
    if (layout) {
        jtextlayout_set(layout, text.c_str(), font, p.left, p.top, p.width, p.height,
                        JGRAPHICS_TEXT_JUSTIFICATION_CENTERED, p.flags);
        // The backing contrasts with the text colour and follows its alpha at 40 percent. It is
        // filled before the layout is drawn, so that the text lies on top.
        t_jrgba behind = jgraphics_jrgba_contrasting(&x->textcolor, 1.0);
        behind.alpha = x->textcolor.alpha * 0.4;
        jgraphics_set_source_jrgba(g, &behind);
        jgraphics_rectangle_rounded(g, p.left - 2, p.top - 2, p.width + 4, p.height + 4, 4, 4);
        jgraphics_fill(g);
        jtextlayout_settextcolor(layout, &x->textcolor);
        jtextlayout_draw(layout, g);
        jtextlayout_destroy(layout);
    }
    jfont_destroy(font);
}

t_atom_long slot_under(Preset *x, t_object *view, t_pt pt)
{
    t_rect r{};
    // Slots count from 1, so 0 stands for no slot when the view gives no rectangle.
    if (jbox_get_rect_for_view(&x->box.b_ob, view, &r) != KERNEL_ERR_NONE)
        return 0;
    return slot_at_point(grid_of(x, r.width, r.height), pt.x, pt.y);
}

} // namespace

Grid grid_of(Preset *x, double width, double height)
{
    Grid g;
    // At least 1, so a bubble size of 0 still gives a square to draw.
    g.size = std::max<int32_t>(x->bubblesize, 1);
    g.margin = x->margin;
    g.pitch = double(g.size + x->spacing);
    // Whole pitches that fit after the margin, but at least one: width 100, margin 4 and pitch 20
    // give 4.8, so 4 columns.
    g.columns = std::max(1L, long(std::floor((width - g.margin) / g.pitch)));
    g.rows = std::max(1L, long(std::floor((height - g.margin) / g.pitch)));
    return g;
}

// Clamps to the nearest row and column, so a point in a gap or past the edge still names a slot.
// With margin 4, pitch 20, 4 columns and 3 rows, the point (50, 30) gives column 3 and row index
// 1, hence slot 1 * 4 + 3 = 7.
t_atom_long slot_at_point(const Grid &g, double px, double py)
{
    const double fx = (px - g.margin) / g.pitch;
    const t_atom_long column = fx <= 0 ? 1 : t_atom_long(std::min(fx, double(g.columns - 1))) + 1;
    const double fy = (py - g.margin) / g.pitch;
    if (fy <= 0)
        return column;
    return t_atom_long(std::min(fy, double(g.rows - 1))) * g.columns + column;
}

void paint(Preset *x, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, view, &r) != KERNEL_ERR_NONE)
        return;
    const bool locked = patcherview_get_locked(view) != 0;
    const long m = long(x->modifiers);
    fill_rect(g, x->bgcolor, 0, 0, r.width, r.height);
    const Grid grid = grid_of(x, r.width, r.height);
    t_jrgba pressed = x->active1;
    jgraphics_jrgba_set_brightness(&pressed, 0.4);
    t_atom_long lit = 0;
    Square lit_square{};
    for (t_atom_long k = 1; k <= grid.columns * grid.rows; ++k) {
        // The reverse of slot_at_point, filling rows from left to right: with 4 columns, margin 4
        // and pitch 20, slot 7 lies at x 44, y 24.
        const Square q{double(((k - 1) % grid.columns) * t_atom_long(grid.pitch) + grid.margin),
                       double(((k - 1) / grid.columns) * t_atom_long(grid.pitch) + grid.margin), double(grid.size)};
        const t_jrgba &colour = colour_of_state(x, state_of(x, k), pressed);
        // An unlocked view shows no hover; a hovered value of 0 matches no square, as k starts at
        // 1.
        if (!locked || k != x->hovered) {
            fill_rect(g, colour, q.x, q.y, q.s, q.s);
            continue;
        }
        // Previews what a click would do: the empty colour for a clear, the active colour for a
        // store, both at 40 percent of their alpha.
        const t_jrgba shown = (m & (kShift | kOption)) == (kShift | kOption) ? faded(x->emptycolor)
                              : (m & kShift)                                 ? faded(x->active1)
                                                                             : colour;
        fill_rect(g, shown, q.x, q.y, q.s, q.s);
        const t_jrgba outline = jgraphics_jrgba_contrasting(&colour, 0.4);
        jgraphics_set_source_jrgba(g, &outline);
        jgraphics_set_line_width(g, 1);
        // Half a unit inward keeps the 1-wide stroke within the square: from 44 with side 14, the
        // path runs from 44.5 to 57.5.
        jgraphics_rectangle(g, q.x + 0.5, q.y + 0.5, q.s - 1, q.s - 1);
        jgraphics_stroke(g);
        lit = k;
        lit_square = q;
    }
    // Drawn after the loop, since squares painted later would otherwise cover the label.
    if (lit && x->textcolor.alpha > 0)
        draw_label(x, g, lit, lit_square, r.width, r.height);
}

void mousedown(Preset *x, t_object *view, t_pt pt, long modifiers)
{
    const t_atom_long slot = slot_under(x, view, pt);
    // Drops whatever an earlier press left behind, so mouseup acts on this press alone.
    x->store_armed = 0;
    x->pressed = 0;
    x->modifiers = modifiers;
    if (!(modifiers & kShift)) {
        // A plain click on an empty slot does nothing and sends nothing out.
        if (state_of(x, slot) < 3) {
            recall(x, slot);
            outlet_int(x->recalled, slot);
            x->pressed = slot;
        }
    } else if (!(modifiers & kOption)) {
        // Only notes the slot; mouseup does the storing.
        x->pressed = slot;
        x->store_armed = 1;
        jbox_redraw(&x->box);
    } else {
        clear(x, slot);
    }
}

void mouseup(Preset *x, t_object *, t_pt, long)
{
    x->modifiers = 0;
    if (!x->pressed)
        return;
    // Stores into the slot pressed at mouse-down, wherever the pointer is now, and sends its
    // number out once store has returned.
    if (x->store_armed) {
        store(x, x->pressed);
        outlet_int(x->stored_out, x->pressed);
        x->store_armed = 0;
    }
    x->pressed = 0;
    jbox_redraw(&x->box);
}

void mousemove(Preset *x, t_object *view, t_pt pt, long modifiers)
{
    const t_atom_long slot = slot_under(x, view, pt);
    // The modifiers count too, because pressing Shift over the same square changes its preview.
    if (slot == x->hovered && modifiers == x->modifiers)
        return;
    x->hovered = slot;
    x->modifiers = modifiers;
    jbox_redraw(&x->box);
}

void mouseleave(Preset *x, t_object *, t_pt, long)
{
    x->modifiers = 0;
    // Without a hovered slot there is no outline or label to remove, so no redraw is requested.
    if (!x->hovered)
        return;
    x->hovered = 0;
    jbox_redraw(&x->box);
}

} // namespace vyl::preset
