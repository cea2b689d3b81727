/*
 * The tab bar "tab": a row of equal tabs named by "tabs", one of them
 * active ("activetab", its label "activetabname").  "int" and "symbol"
 * choose a tab by index or label; a press chooses the tab under the
 * pointer.  Every change of the active tab is an "attr_modified" of
 * "activetab" to the objects attached.  An owner may hear presses and
 * drags through "setdragcallback": it is called with the tab under the
 * pointer and that tab's left edge, and with no tab on release.
 */
#include "panel_boxes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "panel_box.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics_font.h"
#include "vyl/memory.h"
#include "vyl/registration.h"

namespace vyl::editor::panels {

namespace {

using t_tabdrag = void (*)(t_object *owner, t_object *tabbox, t_symbol *tabname, double offset);

// Shows a row of equal-width labels and keeps one of them chosen. The label list, activetab and
// activetabname are shared state: tabs_set and activetab_set hold the index within the list and
// refresh the cached label, while presses, ints and symbols reach activetab_set through choose().
// Hit-testing and painting both divide the box's width by the number of labels, so the two must
// change together. The drag callback is separate from choosing: it only reports where the pointer
// is.
struct t_tab {
    t_jbox box;
    std::vector<t_symbol *> *tabs;
    t_atom_long activetab;
    t_symbol *activetabname;
    t_atom_long mode, segmented, valign, colorselectedtext;
    t_jrgba tabcolor, htabcolor, textcolor, htextcolor;
    t_symbol *annotation_name;
    t_tabdrag dragcallback;
    t_object *dragowner;
};

// Set at the end of tab_initclass and handed to new_box by tab_new, so the class must be
// initialised before a box is made.
t_class *s_class = nullptr;

constexpr t_atom_long kFlags = BOXFLAG_FONTATTR | BOXFLAG_DRAWFIRSTIN | BOXFLAG_NOGROW;

// The class is registered with only sizeof(t_tab), so the vector is held by pointer and made here
// with new. The label set here is that of index 0. The four colours repeat the default strings in
// tab_initclass; change both together.
void tab_defaults(void *made)
{
    auto *x = static_cast<t_tab *>(made);
    x->tabs = new std::vector<t_symbol *>{gensym("one"), gensym("two"), gensym("three")};
    x->activetabname = x->tabs->front();
    x->annotation_name = gensym("");
    x->tabcolor = {0.8, 0.8, 0.8, 1};
    x->htabcolor = {0.45, 0.45, 0.45, 1};
    x->textcolor = {0.1, 0.1, 0.1, 1};
    x->htextcolor = {1, 1, 1, 1};
}

void *tab_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_tab *>(new_box(s_class, kFlags, argc, argv, nullptr, tab_defaults));
    if (x)
        jbox_ready(&x->box);
    return x;
}

void tab_free(t_tab *x)
{
    // The label list is deleted last, after the box part is gone. Only the vector is deleted, not
    // the symbols it points to.
    jbox_free(&x->box);
    delete x->tabs;
}

long tab_count(const t_tab *x)
{
    return long(x->tabs->size());
}

// Gives the empty symbol instead of null for an index outside the list. With three tabs, 2 gives
// the third label, while 3 and -1 give the empty symbol; with no tabs, so does 0.
t_symbol *label_at(const t_tab *x, t_atom_long index)
{
    return index >= 0 && index < tab_count(x) ? (*x->tabs)[size_t(index)] : gensym("");
}

/* ---- Attributes ---- */

t_kernel_err tabs_get(t_tab *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    const long n = tab_count(x);
    // An empty list is a success with count 0; nothing is allocated and *atoms is left as it was.
    if (n == 0) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    *count = n;
    if (atom_alloc_array(n, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    for (long i = 0; i < n; ++i)
        atom_setsym(*atoms + i, (*x->tabs)[size_t(i)]);
    return KERNEL_ERR_NONE;
}

/* Any atom names a tab, numbers too (as their text). */
t_kernel_err tabs_set(t_tab *x, t_object *, long count, t_atom *atoms)
{
    // The old labels go first, so a null atoms pointer or a count of 0 leaves the bar without
    // tabs.
    x->tabs->clear();
    for (long i = 0; i < count && atoms; ++i) {
        if (atom_gettype(atoms + i) == ATOMTYPE_SYM)
            x->tabs->push_back(atom_getsym(atoms + i));
        else
            x->tabs->push_back(gensym(atom_string(atoms + i)));
    }
    // Keeps the index valid when the list shrinks: with activetab 4 and three new tabs it becomes
    // 2. The inner max keeps the upper bound at 0 for an empty list, because std::clamp needs its
    // low bound not to exceed its high one.
    x->activetab = std::clamp<t_atom_long>(x->activetab, 0, std::max<t_atom_long>(tab_count(x) - 1, 0));
    // Needed even when the index stays the same, since another label may now stand there.
    x->activetabname = label_at(x, x->activetab);
    jbox_redraw(&x->box);
    return KERNEL_ERR_NONE;
}

t_kernel_err activetab_set(t_tab *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    const t_atom_long last = std::max<t_atom_long>(tab_count(x) - 1, 0);
    // Clamps instead of refusing: with three tabs, 7 becomes 2 and -1 becomes 0.
    x->activetab = std::clamp<t_atom_long>(atom_getlong(atoms), 0, last);
    x->activetabname = label_at(x, x->activetab);
    jbox_redraw(&x->box);
    return KERNEL_ERR_NONE;
}

/* ---- Choosing ---- */

void choose(t_tab *x, t_atom_long index)
{
    // Goes through the attribute, not the field, so that activetab_set clamps the index, refreshes
    // activetabname and redraws.
    object_attr_setlong(&x->box.b_ob, gensym("activetab"), index);
}

void tab_int(t_tab *x, t_atom_long index)
{
    // An index out of range is ignored here, not clamped: with three tabs, int 3 does nothing,
    // while setting the attribute to 3 picks the last tab.
    if (index >= 0 && index < tab_count(x))
        choose(x, index);
}

void tab_symbol(t_tab *x, t_symbol *label)
{
    // Compares pointers, which is enough because gensym gives one symbol per text. Of equal labels
    // the first wins: in "a b a", the symbol "a" chooses index 0.
    const auto &tabs = *x->tabs;
    auto found = std::find(tabs.begin(), tabs.end(), label);
    if (found != tabs.end())
        choose(x, t_atom_long(found - tabs.begin()));
}

void tab_setdragcallback(t_tab *x, method callback, t_object *owner)
{
    // The generic method pointer is cast back to the signature it is called with, so the callback
    // must have exactly the parameters of t_tabdrag. Each call replaces the callback before it,
    // and null ends the reports. The owner is a bare pointer, so it must stay alive while the
    // callback is set.
    x->dragcallback = reinterpret_cast<t_tabdrag>(reinterpret_cast<void (*)()>(callback));
    x->dragowner = owner;
}

double box_width(t_tab *x, t_object *view)
{
    t_rect r{};
    // The view's own rectangle comes first because it is the one painted there; the patching
    // rectangle serves when there is no view or the lookup fails.
    if (view && jbox_get_rect_for_view(&x->box.b_ob, view, &r) == KERNEL_ERR_NONE)
        return r.width;
    jbox_get_patching_rect(&x->box.b_ob, &r);
    return r.width;
}

/* The tab under the point, -1 outside every tab. */
long tab_at(t_tab *x, t_object *view, t_pt pt, double *left)
{
    const long n = tab_count(x);
    const double width = box_width(x, view);
    // Must precede the division by n and by the tab width. The right edge is outside, pt.y is not
    // looked at, and *left is written only when a tab is found.
    if (n == 0 || width <= 0 || pt.x < 0 || pt.x >= width)
        return -1;
    // With a width of 300 and three tabs, x = 150 gives floor(150 / 100) = 1 and a left edge of
    // 100. The min catches rounding close to the right edge that would otherwise give n.
    const long index = std::min(long(std::floor(pt.x / (width / double(n)))), n - 1);
    *left = double(index) * width / double(n);
    return index;
}

void tell_owner(t_tab *x, t_symbol *tabname, double left)
{
    if (x->dragcallback)
        x->dragcallback(x->dragowner, &x->box.b_ob, tabname, left);
}

void tab_mousedown(t_tab *x, t_object *view, t_pt pt, long)
{
    double left = 0;
    const long index = tab_at(x, view, pt, &left);
    if (index < 0)
        return;
    // A press on the active tab sets nothing, but the owner is still told, so a drag can start
    // from it.
    if (index != x->activetab)
        choose(x, index);
    tell_owner(x, label_at(x, index), left);
}

// Reports the tab under the pointer without choosing it; outside the tabs the owner hears nothing
// until the pointer returns or is released.
void tab_mousedrag(t_tab *x, t_object *view, t_pt pt, long)
{
    double left = 0;
    const long index = tab_at(x, view, pt, &left);
    if (index >= 0)
        tell_owner(x, label_at(x, index), left);
}

void tab_mouseup(t_tab *x, t_object *, t_pt, long)
{
    // Sent wherever the pointer is, so a drag that leaves the box still gets its end.
    tell_owner(x, nullptr, 0);
}

/* ---- Painting ---- */

void tab_paint(t_tab *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = paint_context(&x->box, view, &r);
    const long n = tab_count(x);
    if (!g || n == 0)
        return;
    const double width = r.width / double(n);
    // Only the bold bit is read; the slant stays normal whatever the other bits say.
    const bool bold = (object_attr_getlong(&x->box.b_ob, gensym("fontface")) & 1) != 0;
    jgraphics_select_font_face(g, jbox_get_fontname(&x->box.b_ob)->s_name, JGRAPHICS_FONT_SLANT_NORMAL,
                               bold ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL);
    jgraphics_set_font_size(g, jbox_get_fontsize(&x->box.b_ob));
    for (long i = 0; i < n; ++i) {
        const bool active = i == x->activetab;
        const double left = double(i) * width;
        // Segmented tabs are parted by a one-pixel gap.
        const double gap = x->segmented && i + 1 < n ? 1 : 0;
        // The last tab has no gap: at 100 pixels a tab, three segmented tabs are filled 99, 99 and
        // 100 wide.
        fill_rect(g, active ? x->htabcolor : x->tabcolor, left, 0, width - gap, r.height);
        const char *label = (*x->tabs)[size_t(i)]->s_name;
        double tw = 0, th = 0;
        jgraphics_text_measure(g, label, &tw, &th);
        jgraphics_set_source_jrgba(g, active && x->colorselectedtext ? &x->htextcolor : &x->textcolor);
        // This is the text's baseline. With a height of 40 and a text height of 12 it is 26 - 3 =
        // 23 when valign is set, and 12 otherwise.
        const double y = x->valign ? (r.height + th) / 2 - th * 0.25 : th;
        jgraphics_move_to(g, left + (width - tw) / 2, y);
        jgraphics_show_text(g, label);
    }
}

void add_long_attr(t_class *c, const char *name, long offset, const char *label)
{
    add_saved(c, name, "long", nullptr, offset, label);
}

} // namespace

void tab_initclass()
{
    t_class *c =
        class_new("tab", as_method(tab_new), as_method(tab_free), sizeof(t_tab), nullptr, ATOMTYPE_GIMME, 0);
    jbox_initclass(c, kFlags);
    // The labels live in a vector, not at an offset in the struct, so this attribute needs its own
    // getter and setter, and its save flag is added by hand below.
    class_addattr(c, attribute_new("tabs", gensym("atom"), 0, as_method(tabs_get), as_method(tabs_set)));
    class_attr_addattr_parse(c, "tabs", "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "tabs", "label", gensym("symbol"), 0, "Tab Labels");
    add_saved(c, "activetab", "long", as_method(activetab_set), long(offsetof(t_tab, activetab)), "Active Tab");
    // Closed to setting by the user, since the label has to follow activetab.
    class_addattr(c, attr_offset_new("activetabname", gensym("symbol"), ATTR_SET_OPAQUE_USER, nullptr, nullptr,
                                     long(offsetof(t_tab, activetabname))));
    add_long_attr(c, "mode", long(offsetof(t_tab, mode)), "Mode");
    add_long_attr(c, "segmented", long(offsetof(t_tab, segmented)), "Segmented");
    add_long_attr(c, "valign", long(offsetof(t_tab, valign)), "Vertical Alignment");
    add_long_attr(c, "colorselectedtext", long(offsetof(t_tab, colorselectedtext)), "Color Selected Text");
    add_saved(c, "annotation_name", "symbol", nullptr, long(offsetof(t_tab, annotation_name)), "Annotation Name");
    add_colour(c, "tabcolor", long(offsetof(t_tab, tabcolor)), "Tab Color", "0.8 0.8 0.8 1.");
    add_colour(c, "htabcolor", long(offsetof(t_tab, htabcolor)), "Selected Tab Color", "0.45 0.45 0.45 1.");
    add_colour(c, "textcolor", long(offsetof(t_tab, textcolor)), "Text Color", "0.1 0.1 0.1 1.");
    add_colour(c, "htextcolor", long(offsetof(t_tab, htextcolor)), "Selected Text Color", "1. 1. 1. 1.");
    class_addmethod(c, as_method(tab_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(tab_symbol), "symbol", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(tab_setdragcallback), "setdragcallback", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tab_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tab_mousedrag), "mousedrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tab_mouseup), "mouseup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tab_paint), "paint", ATOMTYPE_CANT, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::panels
