/*
 * A box's font: the four font fields and the resizing that follows a
 * change (the text is measured before and fitted after, so the box keeps
 * its number of lines and the proportion of text to box), the size of
 * documents of the older format, the old "bfont" message and the text
 * justification; the weight and slant of its face.
 */
#include <algorithm>

#include "jbox_internal.h"
#include "vyl/attr_args.h"
#include "vyl/fontinfo.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics_util.h"
#include "vyl/jstyle.h"
#include "vyl/obex.h"
#include "vyl/textfield.h"

namespace {

/* What the box measured of its text before a font change. */
struct TextMeasurements {
    // The line counts and ratios come in pairs, one pair for each rectangle, and
    // jbox_updatesizeafterfontchanges hands each pair back to "fontfixwidth" unchanged.
    int32_t patching_lines;
    int32_t presentation_lines;
    double patching_ratio;
    double presentation_ratio;
    // Set to 1 only when the presentation pair was measured. The record starts zeroed, so
    // otherwise it stays 0 and that pair is not used.
    char presentation;
};

t_symbol *measurements_key()
{
    static t_symbol *const key = gensym("boxtextmeasurements");
    return key;
}

// The pointer belongs to the box's own table of attached data and is good only until
// forget_measurements removes the entry. Null means no font change is pending.
TextMeasurements *stored_measurements(t_jbox *b)
{
    t_object *found = nullptr;
    if (object_obex_lookup(b, measurements_key(), &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<TextMeasurements *>(found);
}

void forget_measurements(t_jbox *b)
{
    if (stored_measurements(b))
        hashtab_delete(object_obex_get(b), measurements_key());
}

void measure(t_jbox *b, t_symbol *rectname, int32_t *lines, double *ratio)
{
    // The "measuretext" method writes through a long pointer and a double pointer, so the count
    // needs a real long here and is narrowed to the 32-bit field afterwards.
    long count = 0;
    double r = 0;
    object_method(&b->b_ob, gensym("measuretext"), rectname, &count, &r);
    *lines = static_cast<int32_t>(count);
    *ratio = r;
}

void fontfixwidth(t_jbox *b, t_symbol *rectname, long lines, double ratio)
{
    // Called through its own type: the ratio is a double, which the
    // pointer-sized arguments of a message cannot carry.
    using t_fontfixwidth = void (*)(t_object * box, t_symbol * rectname, long lines, double ratio);
    if (method fn = zgetfn(&b->b_ob, gensym("fontfixwidth")))
        reinterpret_cast<t_fontfixwidth>(reinterpret_cast<void (*)()>(fn))(&b->b_ob, rectname, lines, ratio);
}

/* A box class may answer "fontchanged" itself; every box does this much. */
void tell_fontchanged(t_jbox *b, t_symbol *attrname)
{
    // Classes with a text field get jbox_fontchanged registered under this name by jbox_initclass,
    // so for them both branches lead to the same function unless the class has put another method
    // there.
    static t_symbol *const fontchanged = gensym("fontchanged");
    if (zgetfn(&b->b_ob, fontchanged))
        object_method(&b->b_ob, fontchanged, attrname);
    else
        jbox_fontchanged(b, attrname);
}

} // namespace

void jbox_prepareforfontchanges(t_jbox *b)
{
    static t_symbol *const measuretext = gensym("measuretext");
    // A box that is not ready, or cannot measure text, stores no record. The later call to
    // jbox_updatesizeafterfontchanges then finds nothing and leaves the size alone.
    if (!b || !(b->b_state & JBOX_STATE_READY) || !zgetfn(&b->b_ob, measuretext))
        return;
    // A record left by an earlier call with no matching update would describe an older font, so it
    // goes first.
    forget_measurements(b);
    auto *m = reinterpret_cast<TextMeasurements *>(sysmem_newptrclear(sizeof(TextMeasurements)));
    if (!m)
        return;
    measure(b, _sym_(patching_rect), &m->patching_lines, &m->patching_ratio);
    if (b->b_presentation) {
        m->presentation = 1;
        measure(b, _sym_(presentation_rect), &m->presentation_lines, &m->presentation_ratio);
    }
    object_obex_storeflags(b, measurements_key(), reinterpret_cast<t_object *>(m), OBJ_FLAG_MEMORY);
}

void jbox_updatesizeafterfontchanges(t_jbox *b)
{
    TextMeasurements *m = b ? stored_measurements(b) : nullptr;
    if (!m)
        return;
    // Copied before the entry is deleted, because the record does not outlive the entry. Deleting
    // it first also makes a second call without a new measurement do nothing.
    TextMeasurements taken = *m;
    forget_measurements(b);
    fontfixwidth(b, _sym_(patching_rect), taken.patching_lines, taken.patching_ratio);
    if (taken.presentation)
        fontfixwidth(b, _sym_(presentation_rect), taken.presentation_lines, taken.presentation_ratio);
}

// The order matters: measure with the old font, store the new fields, refit the rectangles, then
// announce. A null fontname keeps the present name, but face, justification and size are written
// every time, so a caller changing one of them passes the current values of the others, as
// jbox_setfontsize does.
void jbox_updatefont(t_jbox *b, t_symbol *attrname, t_symbol *fontname, long face, long justification, double size)
{
    if (!b)
        return;
    jbox_prepareforfontchanges(b);
    if (fontname)
        b->b_fontname = fontname;
    b->b_fontsize = size;
    b->b_fontface = static_cast<char>(face);
    b->b_textjustification = static_cast<char>(justification);
    // A value set directly on the box no longer counts as inherited from a style.
    if (attrname && object_attr_isstyleattr(&b->b_ob, attrname))
        object_attr_setinherited(&b->b_ob, attrname, 0, 0);
    jbox_updatesizeafterfontchanges(b);
    tell_fontchanged(b, attrname);
}

void jbox_setfontsize(t_jbox *b, double size)
{
    if (!b)
        return;
    // Only file version 0 needs converting. The minimum of 4 is applied after the conversion, so a
    // size of 3 in a newer patcher is stored as 4.
    if (b->b_patcher && jpatcher_get_fileversion(b->b_patcher) == 0)
        size = jpatcher_convertoldfontsize(b->b_fontname, size);
    jbox_updatefont(b, vyl::boxes::syms().fontsize, b->b_fontname, b->b_fontface, b->b_textjustification,
                    std::max(size, 4.0));
}

// Nothing is measured or refitted here, unlike jbox_updatefont. An unknown font number keeps the
// old name, and a size of 0 or less keeps the old size.
void jbox_bfont(t_jbox *b, long size, long fontnumber)
{
    if (!b)
        return;
    t_symbol *name = fontinfo_getname(static_cast<short>(fontnumber));
    if (name && name != _sym_(nothing))
        b->b_fontname = name;
    if (static_cast<short>(size) > 0)
        b->b_fontsize = static_cast<short>(size);
    tell_fontchanged(b, vyl::boxes::syms().fontsize);
}

void jbox_fontchanged(t_jbox *b, t_symbol *attrname)
{
    if (!b)
        return;
    jbox_validaterects(b);
    // jbox_updatefont stores only the byte in the box. This call brings it into range and carries
    // it on to the text field.
    if (attrname == vyl::boxes::syms().textjustification)
        jbox_settextjustification(b, b->b_textjustification);
    jbox_redraw(b);
}

void jbox_settextjustification(t_jbox *b, long value)
{
    if (!b)
        return;
    if (value < 0 || value > 2)
        value = 0;
    b->b_textjustification = static_cast<char>(value);
    if (!vyl::boxes::textfield_of(b))
        return;
    // Maps 0, 1, 2 to the text field's own bits 1, 4, 2; the other bits of its word are kept. With
    // a word of 9 and value 1, 9 & ~7 leaves 8, and adding 4 gives 12.
    static const char low_bits[] = {1, 4, 2};
    char word = textfield_get_justification(b->b_textfield);
    textfield_set_justification(b->b_textfield, static_cast<char>((word & ~7) | low_bits[value]));
    if (object_attr_getchar(b->b_textfield, gensym("isediting")))
        object_method(b->b_textfield, gensym("textchanged"));
}

void jbox_fontface_to_weight_slant(t_object *box, t_jgraphics_font_weight *weight, t_jgraphics_font_slant *slant)
{
    // Bit 1 is bold and bit 2 is italic, so 3 is both. A null box reads as face 0, which gives the
    // normal weight and slant.
    const auto face = static_cast<unsigned char>(box ? reinterpret_cast<t_jbox *>(box)->b_fontface : 0);
    if (weight)
        *weight = (face & 1) ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL;
    if (slant)
        *slant = (face & 2) ? JGRAPHICS_FONT_SLANT_ITALIC : JGRAPHICS_FONT_SLANT_NORMAL;
}

t_jgraphics_font_weight jbox_get_font_weight(t_object *box)
{
    // Needs no initial value: the call writes through every non-null pointer it is given, even for
    // a null box.
    t_jgraphics_font_weight weight;
    jbox_fontface_to_weight_slant(box, &weight, nullptr);
    return weight;
}

t_jgraphics_font_slant jbox_get_font_slant(t_object *box)
{
    t_jgraphics_font_slant slant;
    jbox_fontface_to_weight_slant(box, nullptr, &slant);
    return slant;
}
