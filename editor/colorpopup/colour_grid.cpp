/*
 * The palette grid "sw5": "rows" by "columns" cells of the palette it was
 * given ("palette": a slot-form palette's "usercolors", or a list-form
 * palette's "colors").  A press on a coloured cell picks it: the colour
 * goes along outlet 0 to the strip, field and row (shown there) and its
 * opacity along outlet 1 to the slider; a drag on to other coloured cells
 * picks each and tells the box's clients "coloredited", and the release
 * tells them "colorchosen" with the last one, so that a click is one
 * change.  Shift-click tells them
 * "colorstored" with the cell's slot, and "getcolorinfo" then gives the
 * colour shown, which a writable palette's cell takes; Control+Shift-click
 * gives nothing, which empties the cell.  A colour from the cord (the
 * variation row) or an opacity from the slider ("int") becomes the colour
 * shown and is told as "coloredited".
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "../panelboxes/panel_box.h"
#include "colour_boxes.h"
#include "colour_info.h"
#include "vyl/atomarray.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/modifierkeys.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/memory.h"
#include "vyl/registration.h"

namespace vyl::editor::colourboxes {

namespace {

using Cells = std::vector<std::optional<ColourInfo>>;

struct t_colourgrid {
    t_colourbox c;
    t_atom_long rows, columns;
    Cells *cells; // the palette's colours, slot by slot
    char readonly;
    char emptying; // a Control+Shift-click is being told
    char picking;  // a press that picks colours is under way
    long pickedslot; // the cell the press last picked
};

t_class *s_class = nullptr;

void colourgrid_defaults(void *made)
{
    auto *x = static_cast<t_colourgrid *>(made);
    x->rows = 3;
    x->columns = 10;
    x->cells = new Cells;
    x->readonly = 1;
}

void *colourgrid_new(t_symbol *, long argc, t_atom *argv)
{
    return new_colourbox(s_class, argc, argv, 2, colourgrid_defaults);
}

void colourgrid_free(t_colourgrid *x)
{
    jbox_free(&x->c.box);
    delete x->cells;
}

t_atom_long rows(const t_colourgrid *x)
{
    return std::clamp<t_atom_long>(x->rows, 1, 64);
}

t_atom_long columns(const t_colourgrid *x)
{
    return std::clamp<t_atom_long>(x->columns, 1, 64);
}

const std::optional<ColourInfo> *cell(const t_colourgrid *x, long slot)
{
    return slot >= 0 && size_t(slot) < x->cells->size() ? &(*x->cells)[size_t(slot)] : nullptr;
}

Cells slots_of(t_dictionary *palette)
{
    Cells cells;
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(palette, gensym("usercolors"), &count, &atoms) != KERNEL_ERR_NONE)
        return cells;
    for (long i = 0; i < count; ++i) {
        std::optional<ColourInfo> made;
        t_object *slot = atom_gettype(atoms + i) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(atoms + i)) : nullptr;
        long n = 0;
        t_atom *info = nullptr;
        ColourInfo read;
        if (slot && object_classname(slot) == gensym("dictionary") &&
            dictionary_getatoms(reinterpret_cast<t_dictionary *>(slot), gensym("colorinfo"), &n, &info) ==
                KERNEL_ERR_NONE &&
            read_info(n, info, &read))
            made = read;
        cells.push_back(made);
    }
    return cells;
}

Cells colours_of(t_dictionary *palette)
{
    Cells cells;
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(palette, gensym("colors"), &count, &atoms) != KERNEL_ERR_NONE)
        return cells;
    for (long i = 0; i + 4 <= count; i += 4) {
        t_atom eight[8];
        for (int k = 0; k < 8; ++k)
            eight[k] = atoms[i + k % 4];
        ColourInfo read;
        std::optional<ColourInfo> made;
        if (read_info(8, eight, &read))
            made = read;
        cells.push_back(made);
    }
    return cells;
}

/* A copy of the palette's colours: the palette list may change or go
   while the grid shows them. */
void colourgrid_palette(t_colourgrid *x, t_dictionary *palette)
{
    if (!palette)
        return;
    *x->cells = dictionary_hasentry(palette, gensym("usercolors")) ? slots_of(palette) : colours_of(palette);
    t_atom_long readonly = 0;
    dictionary_getlong(palette, gensym("readonly"), &readonly);
    x->readonly = readonly ? 1 : 0;
    jbox_redraw(&x->c.box);
}

void colourgrid_paint(t_colourgrid *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = panels::paint_context(&x->c.box, view, &r);
    if (!g)
        return;
    const t_atom_long nr = rows(x), nc = columns(x);
    const double w = r.width / double(nc), h = r.height / double(nr);
    for (t_atom_long row = 0; row < nr; ++row)
        for (t_atom_long col = 0; col < nc; ++col) {
            const double left = std::floor(col * w), top = std::floor(row * h);
            const double cw = std::floor((col + 1) * w) - left - 1, ch = std::floor((row + 1) * h) - top - 1;
            const std::optional<ColourInfo> *c = cell(x, long(row * nc + col));
            if (c && *c) {
                t_jrgba shown = (*c)->shown;
                shown.alpha = 1;
                panels::fill_rect(g, shown, left, top, cw, ch);
            } else {
                jgraphics_set_source_rgba(g, 0.6, 0.6, 0.6, 1);
                jgraphics_set_line_width(g, 1);
                jgraphics_rectangle(g, left + 0.5, top + 0.5, cw - 1, ch - 1);
                jgraphics_stroke(g);
            }
        }
}

long slot_under(t_colourgrid *x, t_object *view, t_pt pt)
{
    double width = 0, height = 0;
    if (!box_size(&x->c.box, view, &width, &height) || pt.x < 0 || pt.y < 0 || pt.x >= width || pt.y >= height)
        return -1;
    const t_atom_long nc = columns(x);
    const t_atom_long col = std::min<t_atom_long>(t_atom_long(pt.x / width * double(nc)), nc - 1);
    const t_atom_long row = std::min<t_atom_long>(t_atom_long(pt.y / height * double(rows(x))), rows(x) - 1);
    return long(row * nc + col);
}

/* The colour shown tells the slider its opacity and the strip, field and
   row the colour; the clients are told the message, if any. */
void send_shown(t_colourgrid *x, t_symbol *message)
{
    t_atom percent;
    atom_setlong(&percent, t_atom_long(std::lround(x->c.info.shown.alpha * 100.0)));
    if (x->c.outlets[1])
        outlet_anything(x->c.outlets[1], gensym("set"), 1, &percent);
    pass(x->c.outlets[0], gensym("colorinfo"), x->c.info);
    if (message)
        tell(&x->c.box.b_ob, message, x->c.info);
}

/* The coloured cell under the mouse becomes the colour shown, once. */
void pick(t_colourgrid *x, long slot, t_symbol *message)
{
    const std::optional<ColourInfo> *c = cell(x, slot);
    if (!c || !*c || slot == x->pickedslot)
        return;
    x->pickedslot = slot;
    show_info(&x->c, **c);
    send_shown(x, message);
}

void store(t_colourgrid *x, long slot, bool empty)
{
    t_atom a;
    atom_setlong(&a, slot);
    t_atomarray *data = atomarray_new(1, &a);
    x->emptying = empty ? 1 : 0;
    object_notify(x, gensym("colorstored"), data);
    x->emptying = 0;
    object_free(data);
    if (!x->readonly && size_t(slot) < x->cells->size()) {
        (*x->cells)[size_t(slot)] = empty ? std::nullopt : std::optional<ColourInfo>(x->c.info);
        jbox_redraw(&x->c.box);
    }
}

/* A press shows a cell's colour, a drag over other cells tells each as
   edited, the release tells the last one chosen. */
void colourgrid_mousedown(t_colourgrid *x, t_object *view, t_pt pt, long modifiers)
{
    x->picking = 0;
    x->pickedslot = -1;
    const long slot = slot_under(x, view, pt);
    if (slot < 0)
        return;
    if (modifiers & MODIFIER_SHIFT) {
        store(x, slot, (modifiers & (MODIFIER_COMMAND | MODIFIER_CONTROL)) != 0);
        return;
    }
    const std::optional<ColourInfo> *c = cell(x, slot);
    x->picking = c && *c ? 1 : 0;
    if (x->picking)
        pick(x, slot, nullptr);
}

void colourgrid_mousedrag(t_colourgrid *x, t_object *view, t_pt pt, long)
{
    if (x->picking)
        pick(x, slot_under(x, view, pt), gensym("coloredited"));
}

void colourgrid_mouseup(t_colourgrid *x, t_object *view, t_pt pt, long)
{
    if (!x->picking)
        return;
    pick(x, slot_under(x, view, pt), nullptr);
    x->picking = 0;
    tell(&x->c.box.b_ob, gensym("colorchosen"), x->c.info);
}

/* A colour from the variation row: shown and told, not passed on. */
void colourgrid_edited(t_colourgrid *x, t_symbol *s, long argc, t_atom *argv)
{
    ColourInfo info = x->c.info;
    if (!read_info(argc, argv, &info))
        return;
    show_info(&x->c, info);
    tell(&x->c.box.b_ob, s, info);
}

/* An opacity from the slider, in percent. */
void colourgrid_int(t_colourgrid *x, t_atom_long percent)
{
    ColourInfo info = x->c.info;
    info.shown.alpha = std::clamp<double>(double(percent) / 100.0, 0.0, 1.0);
    show_info(&x->c, info);
    tell(&x->c.box.b_ob, gensym("coloredited"), info);
}

/* The colour shown, or nothing while a cell is being emptied. */
void colourgrid_getcolorinfo(t_colourgrid *x, void *, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return;
    *count = 0;
    *atoms = nullptr;
    if (x->emptying)
        return;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(kInfoAtoms * sizeof(t_atom)));
    if (!*atoms)
        return;
    *count = kInfoAtoms;
    write_info(x->c.info, *atoms);
}

} // namespace

void colourgrid_initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("sw5", as_method(colourgrid_new), as_method(colourgrid_free), sizeof(t_colourgrid),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, kBoxFlags);
    add_colour_messages(c, as_method(colourgrid_edited), as_method(colourgrid_getcolorinfo));
    panels::add_saved(c, "rows", "long", nullptr, long(offsetof(t_colourgrid, rows)), "Rows");
    panels::add_saved(c, "columns", "long", nullptr, long(offsetof(t_colourgrid, columns)), "Columns");
    class_addmethod(c, as_method(colourgrid_palette), "palette", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colourgrid_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(colourgrid_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colourgrid_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colourgrid_mousedrag), "mousedrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colourgrid_mouseup), "mouseup", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::colourboxes
