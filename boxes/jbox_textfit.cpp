/*
 * Text boxes keep their size in step with their text: re-lining a box to a
 * number of lines, fitting its width to the text, measuring it before a
 * font change and fitting it after, scaling the font with a new height,
 * and putting new text into its text field.  Every size comes from the text field's layout query.
 */
#include <algorithm>
#include <cmath>

#include "jbox_internal.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/saved_entry.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"

using vyl::boxes::textfield_of;

namespace {

/* What the layout query gives at a width and height. */
struct Layout {
    double width = 0, height = 0; /* the size the box needs */
    long lines = 0;
    double widest = 0, text_height = 0;
};

Layout measure(t_jbox *b, double width, double height)
{
    Layout m;
    m.width = width;
    m.height = height;
    t_atom_long lines = 0;
    textfield_getlayoutinfo(b->b_textfield, 1, &m.width, &m.height, &lines, nullptr, nullptr);
    m.lines = static_cast<long>(lines);
    m.widest = m.width; // the field's width and height outs are the widest line and the text's height
    m.text_height = m.height;
    return m;
}

const t_rect *rect_named(t_jbox *b, t_symbol *rectname)
{
    if (rectname == _sym_(patching_rect))
        return &b->b_patching_rect;
    if (rectname == _sym_(presentation_rect))
        return &b->b_presentation_rect;
    return nullptr;
}

void tell_textchanged(t_jbox *b)
{
    static t_symbol *const textchanged = gensym("textchanged");
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, textchanged);
}

bool is_editing(t_jbox *b)
{
    static t_symbol *const isediting = gensym("isediting");
    return object_attr_getchar(b->b_textfield, isediting) != 0;
}

/* Steps the width by 2 toward the wanted line count; past 4800, or once a
   line no longer fits, the widest line decides. */
void step_width(t_jbox *b, t_symbol *rectname, t_rect r, const Layout &at, long wanted)
{
    const double step = at.lines > wanted ? 2 : -2;
    double width = std::max(at.widest, r.width);
    for (;;) {
        width += step;
        Layout m = measure(b, width, r.height);
        if (m.lines == wanted) {
            jbox_setrect(b, rectname, r.x, r.y, width, m.height);
            return;
        }
        // A width down to nothing ends the narrowing too: a layout that
        // wraps within any width would otherwise never stop.
        if (width > 4800 || m.widest > width || width <= step) {
            jbox_setrect(b, rectname, r.x, r.y, std::max(m.widest, r.width), m.height);
            return;
        }
    }
}

/* A size read from the class's prototype: false when it is missing or
   empty. */
bool prototype_size(t_dictionary *prototype, t_symbol *key, t_size *size)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(prototype, key, &count, &atoms) != KERNEL_ERR_NONE ||
        !vyl::data::saved_atoms_fit(vyl::data::SavedShape::RECT, count, atoms))
        return false;
    size->width = atom_getfloat(atoms + 2);
    size->height = atom_getfloat(atoms + 3);
    return true;
}

} // namespace

void jbox_reline(t_jbox *b, t_symbol *rectname, long count)
{
    const t_rect *named = b && textfield_of(b) ? rect_named(b, rectname) : nullptr;
    if (!named || textfield_get_useellipsis(b->b_textfield))
        return;
    const long wanted = count ? count : 1;
    const t_rect r = *named;
    Layout at = measure(b, r.width, r.height);
    if (at.lines > 30 || at.lines == wanted || at.lines == 0) {
        if (at.height > r.height || at.width > r.width)
            jbox_setrect(b, rectname, r.x, r.y, std::max(r.width, at.width), std::max(r.height, at.height));
        return;
    }
    if (count == 0) {
        // One line when that makes the box less than 20 % plus 100 wider.
        Layout one = measure(b, 40000, at.height);
        if (one.width < 1.2 * r.width + 100)
            jbox_setrect(b, rectname, r.x, r.y, one.width, r.height);
        return;
    }
    step_width(b, rectname, r, at, wanted);
    tell_textchanged(b);
}

void jbox_fitsavedlayout(t_jbox *b, long fixwidth, long linecount, long presentation_linecount)
{
    if (!b)
        return;
    // Only a box that fits its width to its text reads "fixwidth" so; to
    // another (the comment) it means something of its own.
    if (fixwidth && zgetfn(&b->b_ob, gensym("bfixwidth")))
        jbox_bfixwidth(b, nullptr, 0, nullptr);
    if (!b->b_growboth)
        jbox_reline(b, _sym_(patching_rect), linecount);
    if (b->b_presentation)
        jbox_reline(b, _sym_(presentation_rect), presentation_linecount);
}

void jbox_measuretext(t_jbox *b, t_symbol *rectname, long *lines, double *ratio)
{
    const t_rect *named = b && textfield_of(b) ? rect_named(b, rectname) : nullptr;
    if (!named)
        return;
    Layout m = measure(b, named->width, named->height);
    if (lines)
        *lines = m.lines;
    if (ratio)
        *ratio = named->width != 0 ? m.width / named->width : 0;
}

void jbox_fontfixwidth(t_jbox *b, t_symbol *rectname, long lines, double ratio)
{
    if (!b || !textfield_of(b) || !rect_named(b, rectname))
        return;
    jbox_reline(b, rectname, lines);
    const t_rect r = *rect_named(b, rectname);
    Layout m = measure(b, r.width, r.height);
    double width = ratio != 0 ? std::ceil(m.width / ratio) : r.width;
    if (is_editing(b))
        object_method(b->b_textfield, gensym("textchanged"));
    jbox_setrect(b, rectname, r.x, r.y, width, r.height);
}

void jbox_bfixwidth(t_jbox *b, t_symbol *, long count, t_atom *atoms)
{
    if (!b || !textfield_of(b))
        return;
    t_object *view = nullptr;
    t_symbol *rectname = jbox_whichviewrect(b, count, atoms, &view);
    const t_rect *named = rect_named(b, rectname);
    if (!named)
        return;
    if (rectname == _sym_(presentation_rect) && !b->b_presentation && (named->width <= 0 || named->height <= 0))
        return;
    // In a view the box may grow until it would leave the visible canvas;
    // without one, to 600.
    const double least = jbox_iowidth(b);
    const double most = view ? jbox_maxonscreenwidth_forview(&b->b_ob, view) : 600.0;
    textfield_sizeboxtofittext(b->b_textfield, rectname, least, most);
    tell_textchanged(b);
}

void jbox_set_to_defaultsize(t_jbox *b, t_symbol *, long count, t_atom *atoms)
{
    t_dictionary *prototype = b ? dictionary_prototypefromclass(object_class(b)) : nullptr;
    if (!prototype)
        return;
    t_symbol *rectname = jbox_whichviewrect(b, count, atoms, nullptr);
    const bool patching = rectname == _sym_(patching_rect);
    t_size size{};
    bool found = prototype_size(prototype, rectname, &size);
    // An empty presentation size falls back to the patching one; an empty
    // patching size is used as it is.
    if (!patching && found && (size.width == 0 || size.height == 0))
        found = false;
    if (!found && !patching)
        found = prototype_size(prototype, _sym_(patching_rect), &size);
    if (!found)
        found = prototype_size(prototype, gensym("rect"), &size);
    if (!found)
        return;
    if (patching)
        jbox_set_patching_size(&b->b_ob, &size);
    else
        jbox_set_presentation_size(&b->b_ob, &size);
}

t_kernel_err jbox_setrect_scalefontsize(t_object *box, t_symbol *which, t_rect *rect)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    if (!b || !rect)
        return KERNEL_ERR_INVALID_PTR;
    const t_rect *named = textfield_of(b) && !b->b_growboth ? rect_named(b, which) : nullptr;
    // The scale divides by the old height: without one there is nothing to
    // scale by, and a new height of nothing would shrink the font to nothing.
    if (!named || named->height <= 0 || rect->height <= 0)
        return jbox_set_rect_for_sym(box, which, rect);
    const long lines = measure(b, named->width, named->height).lines;
    jbox_set_fontsize(box, jbox_get_fontsize(box) * rect->height / named->height);
    t_kernel_err err = jbox_set_rect_for_sym(box, which, rect);
    jbox_reline(b, which, lines);
    return err;
}

/* The record's own field is what the box's "useimagebuffer" attribute
   reads and writes: every box asks here once as it is made, and a look-up
   by name would cost more than the text. */
void jbox_settext(t_jbox *b, const char *text)
{
    if (!b || !textfield_of(b))
        return;
    textfield_settext(b->b_textfield, text);
    if (b->b_useimagebuffer)
        jbox_redraw(b);
}
