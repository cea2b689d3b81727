/*
 * What the colour popup's boxes (the hue strip "sw2", the shade field
 * "sw3", the variation row "sw4" and the grid "sw5") share: the colour
 * record they show and pass on, its eleven atoms, and their messages.
 *
 * The eleven atoms: the base colour (four numbers), the colour shown (four
 * numbers), the variation's name, the variation's index and its amount.
 * "colorinfo" shows a record and passes nothing on; "coloredited" (during
 * a drag) and "colorchosen" (at its release) show it, pass it along the
 * box's cord and tell the box's clients, with the eleven atoms as an atom
 * array.
 */
#ifndef VYL_EDITOR_COLORPOPUP_COLOUR_INFO_H
#define VYL_EDITOR_COLORPOPUP_COLOUR_INFO_H

#include "vyl/internal/class.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/outlet.h"

namespace vyl::editor::colourboxes {

constexpr long kInfoAtoms = 11;

/* The boxes draw no border and take messages in their one inlet. */
constexpr t_atom_long kBoxFlags = BOXFLAG_NOBORDER | BOXFLAG_DRAWFIRSTIN;

struct ColourInfo {
    t_jrgba base{0, 0, 0, 1};
    t_jrgba shown{0, 0, 0, 1};
    t_symbol *transform = nullptr; // null: "mix with black"
    t_atom_long index = 0;
    double amount = 0;
};

/* The record of a plain colour: the colour twice, "mix with black", 0, 0. */
ColourInfo info_of(const t_jrgba &colour);
/* Reads at least eight leading numbers (each clamped to 0..1, NaN 0);
   false, leaving the record, for fewer. */
bool read_info(long argc, const t_atom *argv, ColourInfo *info);
void write_info(const ColourInfo &info, t_atom *atoms);
t_symbol *transform_name(const ColourInfo &info);

/* Tells the box's clients the message with the record as an atom array. */
void tell(t_object *box, t_symbol *message, const ColourInfo &info);
/* Sends the message with the record's atoms along the outlet. */
void pass(t_outlet *outlet, t_symbol *message, const ColourInfo &info);

/* What a box of the four keeps: the record it shows. */
struct t_colourbox {
    t_jbox box;
    t_outlet *outlets[2];
    ColourInfo info;
    double hue;      // the last hue shown, kept through greys
    int passoutlet;  // the outlet that carries colours on
};

/* Shows the record: the hue follows a colour that has one. */
void show_info(t_colourbox *x, const ColourInfo &info);

/* A new box of the class, ready (its outlets, then `defaults`, then its
   attributes); null when it cannot be made. */
t_colourbox *new_colourbox(t_class *c, long argc, t_atom *argv, int outlets, void (*defaults)(void *x));
void colourbox_free(t_colourbox *x);

/* The messages every one of the four answers: "colorinfo", "coloredited",
   "colorchosen" (the last two through `edited`; without, the record is
   shown and passed on along the box's cord), "float" (the shown colour's opacity in percent, shown
   only) and "getcolorinfo" (slot, count out, atoms out: the record shown,
   a new array, unless the class gives its own). */
void add_colour_messages(t_class *c, method edited, method getcolorinfo = nullptr);

/* The box's width and height in the view; false outside one. */
bool box_size(t_jbox *box, t_object *view, double *width, double *height);

/* A colour the mouse picked, with the hue it was picked at: shown, sent
   along the box's cord and told, as "coloredited" while the mouse moves and
   "colorchosen" at its release. */
void apply_pick(t_colourbox *x, const ColourInfo &info, double hue, bool released);

/* The colour under the mouse of a box `width` by `height`, and its hue. */
using Pick = ColourInfo (*)(t_colourbox *x, t_pt pt, double width, double height, double *hue);

template <Pick P, bool Released> void picked(t_colourbox *x, t_object *view, t_pt pt, long)
{
    double width = 0, height = 0, hue = x->hue;
    if (box_size(&x->box, view, &width, &height))
        apply_pick(x, P(x, pt, width, height, &hue), hue, Released);
}

/* "mousedown", "mousedrag" and "mouseup" picking colours with P. */
template <Pick P> void add_picking(t_class *c)
{
    class_addmethod(c, as_method(&picked<P, false>), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(&picked<P, false>), "mousedrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(&picked<P, true>), "mouseup", ATOMTYPE_CANT, 0);
}


} // namespace vyl::editor::colourboxes

#endif
