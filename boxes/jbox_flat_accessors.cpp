/*
 * The flat accessors of boxes that go through the box's attributes by
 * name (rectangles, positions and sizes of both views, font, colour,
 * flags), so that each attribute's setter and notification run as when a
 * patch sets it; and the few that read the record or ask the box's
 * methods.  The other accessors of vyl/jbox.h read the record directly.
 */
#include <cstring>

#include "jbox_internal.h"
#include "vyl/attr_geometry.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"

namespace {

// Turns a missing symbol into the empty one, so the getters built on it do not return null and
// their callers can read s_name directly.
t_symbol *get_sym(t_object *box, t_symbol *name)
{
    t_symbol *s = object_attr_getsym(box, name);
    return s ? s : _sym_(nothing);
}

// The symbol is looked up on the first call and kept for later ones.
t_symbol *sym_vylclass()
{
    static t_symbol *const s = gensym("vylclass");
    return s;
}

/* The rectangle a view shows the box in. */
t_symbol *rect_for(t_object *view)
{
    // Without a view, or with one whose presentation attribute is 0, the patching rectangle is
    // meant.
    return view && object_attr_getlong(view, _sym_(presentation)) ? _sym_(presentation_rect) : _sym_(patching_rect);
}

/* The presentation attribute first, then the patching one, stopping at the
   first that fails. */
template <typename Record>
t_kernel_err set_both(t_object *box, t_symbol *presentation, t_symbol *patching, Record *record,
                      t_kernel_err (*set)(t_object *, t_symbol *, Record *))
{
    // Nothing is rolled back. If the presentation attribute fails, the patching one is not
    // touched; if the patching one fails, the presentation one has already changed, and the caller
    // gets that second error.
    t_kernel_err err = set(box, presentation, record);
    return err == KERNEL_ERR_NONE ? set(box, patching, record) : err;
}

// Checks the type before the cast, so the accessors that read or write fields directly get null
// for an object that is not a box and have to test for it.
t_jbox *record(t_object *box)
{
    return vyl::boxes::is_box(box) ? reinterpret_cast<t_jbox *>(box) : nullptr;
}

/* A box read while no view showed its patcher is laid out before anyone
   is told where it lies. */
t_object *laid_out(t_object *box)
{
    // The rectangle and position getters below pass the box through here before they read it; a
    // new getter of that kind has to do the same or it may report a place from before the layout.
    // The setters do not need it and write straight to the attribute.
    jpatcher_update_box_before_vis(box);
    return box;
}

const char *text_or_empty(const char *text)
{
    return text ? text : "";
}

} // namespace

t_kernel_err jbox_get_rect_for_view(t_object *box, t_object *view, t_rect *rect)
{
    return object_attr_get_rect(laid_out(box), rect_for(view), rect);
}

t_kernel_err jbox_set_rect_for_view(t_object *box, t_object *view, t_rect *rect)
{
    return object_attr_set_rect(box, rect_for(view), rect);
}

// The caller names the attribute itself, so no view is consulted; the symbol goes to the attribute
// call unchecked.
t_kernel_err jbox_get_rect_for_sym(t_object *box, t_symbol *which, t_rect *rect)
{
    return object_attr_get_rect(laid_out(box), which, rect);
}

t_kernel_err jbox_set_rect_for_sym(t_object *box, t_symbol *which, t_rect *rect)
{
    return object_attr_set_rect(box, which, rect);
}

t_kernel_err jbox_get_patching_rect(t_object *box, t_rect *rect)
{
    return object_attr_get_rect(laid_out(box), _sym_(patching_rect), rect);
}

t_kernel_err jbox_set_patching_rect(t_object *box, t_rect *rect)
{
    return object_attr_set_rect(box, _sym_(patching_rect), rect);
}

t_kernel_err jbox_get_presentation_rect(t_object *box, t_rect *rect)
{
    return object_attr_get_rect(laid_out(box), _sym_(presentation_rect), rect);
}

t_kernel_err jbox_set_presentation_rect(t_object *box, t_rect *rect)
{
    return object_attr_set_rect(box, _sym_(presentation_rect), rect);
}

t_kernel_err jbox_get_patching_position(t_object *box, t_pt *pos)
{
    return object_attr_getpt(laid_out(box), _sym_(patching_position), pos);
}

t_kernel_err jbox_set_patching_position(t_object *box, t_pt *pos)
{
    return object_attr_setpt(box, _sym_(patching_position), pos);
}

t_kernel_err jbox_get_presentation_position(t_object *box, t_pt *pos)
{
    return object_attr_getpt(laid_out(box), _sym_(presentation_position), pos);
}

t_kernel_err jbox_set_presentation_position(t_object *box, t_pt *pos)
{
    return object_attr_setpt(box, _sym_(presentation_position), pos);
}

t_kernel_err jbox_set_patching_size(t_object *box, t_size *size)
{
    return object_attr_setsize(box, _sym_(patching_size), size);
}

t_kernel_err jbox_set_presentation_size(t_object *box, t_size *size)
{
    return object_attr_setsize(box, _sym_(presentation_size), size);
}

// Both views receive the same rectangle, so a box that lay in different places in the two views
// ends up at the same coordinates in each. jbox_set_position and jbox_set_size do likewise for
// their part of it.
t_kernel_err jbox_set_rect(t_object *box, t_rect *rect)
{
    return set_both(box, _sym_(presentation_rect), _sym_(patching_rect), rect, object_attr_set_rect);
}

t_kernel_err jbox_set_position(t_object *box, t_pt *pos)
{
    return set_both(box, _sym_(presentation_position), _sym_(patching_position), pos, object_attr_setpt);
}

t_kernel_err jbox_set_size(t_object *box, t_size *size)
{
    return set_both(box, _sym_(presentation_size), _sym_(patching_size), size, object_attr_setsize);
}

t_symbol *jbox_get_vylclass(t_object *box)
{
    return get_sym(box, sym_vylclass());
}

t_kernel_err jbox_set_hidden(t_object *box, char hidden)
{
    return object_attr_setchar(box, _sym_(hidden), hidden);
}

// A font name that is not set comes back as the empty symbol, not as null.
t_symbol *jbox_get_fontname(t_object *box)
{
    return get_sym(box, _sym_(fontname));
}

t_kernel_err jbox_set_fontname(t_object *box, t_symbol *name)
{
    return object_attr_setsym(box, _sym_(fontname), name);
}

t_kernel_err jbox_set_fontsize(t_object *box, double size)
{
    return object_attr_setfloat(box, _sym_(fontsize), size);
}

t_kernel_err jbox_get_color(t_object *box, t_jrgba *color)
{
    return object_attr_getcolor(box, _sym_(color), color);
}

t_kernel_err jbox_set_color(t_object *box, t_jrgba *color)
{
    return object_attr_setcolor(box, _sym_(color), color);
}

t_symbol *jbox_get_hint(t_object *box)
{
    return get_sym(box, _sym_(hint));
}

t_kernel_err jbox_set_varname(t_object *box, t_symbol *name)
{
    return object_attr_setsym(box, _sym_(varname), name);
}

char jbox_get_canhilite(t_object *box)
{
    return object_attr_getchar(box, _sym_(canhilite));
}

t_kernel_err jbox_set_background(t_object *box, char on)
{
    return object_attr_setchar(box, _sym_(background), on);
}

t_kernel_err jbox_set_ignoreclick(t_object *box, char on)
{
    return object_attr_setchar(box, _sym_(ignoreclick), on);
}

char jbox_get_drawfirstin(t_object *box)
{
    return object_attr_getchar(box, _sym_(drawfirstin));
}

char jbox_get_outline(t_object *box)
{
    return object_attr_getchar(box, _sym_(outline));
}

t_kernel_err jbox_set_outline(t_object *box, char on)
{
    return object_attr_setchar(box, _sym_(outline), on);
}

char jbox_get_growy(t_object *box)
{
    return object_attr_getchar(box, _sym_(growy));
}

char jbox_get_growboth(t_object *box)
{
    return object_attr_getchar(box, _sym_(growboth));
}

char jbox_get_nogrow(t_object *box)
{
    return object_attr_getchar(box, _sym_(nogrow));
}

char jbox_get_drawinlast(t_object *box)
{
    return object_attr_getchar(box, _sym_(drawinlast));
}

char jbox_get_mousedragdelta(t_object *box)
{
    return object_attr_getchar(box, _sym_(mousedragdelta));
}

t_kernel_err jbox_set_mousedragdelta(t_object *box, char on)
{
    return object_attr_setchar(box, _sym_(mousedragdelta), on);
}

// Reads the field of the record, where jbox_get_hint asks the attribute. The text returned is the
// box's own, not a copy: the caller must not free it, nor keep it beyond the box. An object that
// is not a box gives an empty string.
const char *jbox_get_hintstring(t_object *box)
{
    t_jbox *b = record(box);
    return text_or_empty(b ? b->b_hint : nullptr);
}

const char *jbox_get_annotation(t_object *box)
{
    t_jbox *b = record(box);
    return text_or_empty(b ? b->b_annotation : nullptr);
}

// Each call posts an error on the box and answers 0, whatever was set before.
char jbox_get_hinttrack(t_object *box)
{
    object_error(box, "jbox_get_hintrack: no longer supported");
    return 0;
}

// Turning it off succeeds without a message, because off is what jbox_get_hinttrack reports
// anyway. Any other value posts an error and fails.
t_kernel_err jbox_set_hinttrack(t_object *box, char on)
{
    if (!on)
        return KERNEL_ERR_NONE;
    object_error(box, "jbox_set_hintrack: no longer supported");
    return KERNEL_ERR_GENERIC;
}

// Sends the box an understands message with the selector as its one argument. The result is
// brought down to 0 or 1, so an answer of 5 is returned as 1.
long jbox_get_understanding(t_object *box, t_symbol *selector)
{
    if (!box || !selector)
        return 0;
    t_atom answer;
    // The answer starts at 0, so a box that leaves it unfilled counts as not understanding the
    // selector.
    atom_setlong(&answer, 0);
    t_atom asked;
    atom_setsym(&asked, selector);
    object_method_typed(box, _sym_(understands), 1, &asked, &answer);
    return atom_getlong(&answer) != 0;
}

/* The box's completion object.  Completion has no global switch to turn
   it off, so every box that offers one is asked. */
t_object *jbox_get_autocompletion(t_object *box)
{
    static t_symbol *const autocompletion = gensym("autocompletion");
    if (!box || !zgetfn(box, autocompletion))
        return nullptr;
    // The method hands its object back through this pointer, not as a return value. It starts as
    // null, which is what the caller gets if the method sets nothing.
    t_object *provider = nullptr;
    object_method(box, autocompletion, &provider);
    return provider;
}

// Writes the field directly, so no attribute setter or notification runs. A null name is stored as
// the empty symbol, and an object that is not a box is ignored.
void jbox_set_prototypename(t_object *box, t_symbol *name)
{
    if (t_jbox *b = record(box))
        b->b_prototypename = name ? name : _sym_(nothing);
}

// A box with a dragtarget method chooses for itself, with the flag passed along in a pointer-sized
// argument; jbox_acceptsdrag passes the view's locked state there. Otherwise the object inside the
// box is the target. The result can be null, and jbox_acceptsdrag then falls back to the box.
t_object *jbox_get_dragtarget(t_object *box, long flag)
{
    if (box && zgetfn(box, _sym_(dragtarget)))
        return static_cast<t_object *>(object_method(box, _sym_(dragtarget), reinterpret_cast<void *>(flag)));
    return jbox_get_object(box);
}
