/*
 * The colour record of the popup's boxes and the messages they share
 * (colour_info.h).
 */
#include "colour_info.h"

#include <cmath>

#include "../panelboxes/panel_box.h"
#include "vyl/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics_color.h"
#include "vyl/memory.h"
#include "vyl/registration.h"

namespace vyl::editor::colourboxes {

namespace {

// Clamps to 0..1, so 1.7 becomes 1 and -0.2 becomes 0. NaN becomes 0, which keeps it out of the
// record and out of the hue arithmetic.
double unit(double v)
{
    return std::isnan(v) ? 0.0 : std::fmin(1.0, std::fmax(0.0, v));
}

t_jrgba colour_at(const t_atom *argv)
{
    return {unit(atom_getfloat(argv)), unit(atom_getfloat(argv + 1)), unit(atom_getfloat(argv + 2)),
            unit(atom_getfloat(argv + 3))};
}

bool is_number(const t_atom &a)
{
    return a.a_type == ATOMTYPE_LONG || a.a_type == ATOMTYPE_FLOAT;
}

void colourbox_colorinfo(t_colourbox *x, t_symbol *, long argc, t_atom *argv)
{
    // Parsing goes into a copy, so a list that read_info refuses leaves the box's own record and
    // its drawing as they were.
    ColourInfo info = x->info;
    if (read_info(argc, argv, &info))
        show_info(x, info);
}

/* A colour from the cord: shown and passed on. */
void colourbox_passon(t_colourbox *x, t_symbol *s, long argc, t_atom *argv)
{
    ColourInfo info = x->info;
    if (!read_info(argc, argv, &info))
        return;
    show_info(x, info);
    // The incoming symbol is sent on unchanged, so a drag's "coloredited" and a release's
    // "colorchosen" stay distinct for the next box on the cord.
    pass(x->outlets[x->passoutlet], s, info);
}

/* The opacity alone, in percent: shown, not passed on. */
void colourbox_float(t_colourbox *x, double percent)
{
    ColourInfo info = x->info;
    // 50 gives an alpha of 0.5 and 250 is held at 1. Only the shown colour changes; the base keeps
    // its own alpha.
    info.shown.alpha = unit(percent / 100.0);
    show_info(x, info);
}

void colourbox_getcolorinfo(t_colourbox *x, void *, long *count, t_atom **atoms)
{
    // The caller receives fresh memory that nothing here keeps track of, so releasing it is up to
    // the caller. If the allocation fails the count is 0.
    if (!count || !atoms)
        return;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(kInfoAtoms * sizeof(t_atom)));
    *count = *atoms ? kInfoAtoms : 0;
    if (*atoms)
        write_info(x->info, *atoms);
}

} // namespace

ColourInfo info_of(const t_jrgba &colour)
{
    ColourInfo info;
    info.base = info.shown = colour;
    return info;
}

bool read_info(long argc, const t_atom *argv, ColourInfo *info)
{
    if (argc < 8 || !argv)
        return false;
    // All eight types are checked before the first write to the record, which is what lets callers
    // rely on an unchanged record after false.
    for (int i = 0; i < 8; ++i)
        if (!is_number(argv[i]))
            return false;
    info->base = colour_at(argv);
    info->shown = colour_at(argv + 4);
    // The last three atoms are optional. One that is absent or of the wrong type resets its field
    // instead of keeping the old value, so a list of eight gives null, 0 and 0.
    info->transform = argc > 8 && argv[8].a_type == ATOMTYPE_SYM ? atom_getsym(argv + 8) : nullptr;
    info->index = argc > 9 && is_number(argv[9]) ? atom_getlong(argv + 9) : 0;
    info->amount = argc > 10 && is_number(argv[10]) ? unit(atom_getfloat(argv + 10)) : 0.0;
    return true;
}

void write_info(const ColourInfo &info, t_atom *atoms)
{
    // Same order as read_info expects, so a record survives the trip along a cord. The caller must
    // supply room for kInfoAtoms atoms.
    const double v[8] = {info.base.red,  info.base.green,  info.base.blue,  info.base.alpha,
                         info.shown.red, info.shown.green, info.shown.blue, info.shown.alpha};
    for (int i = 0; i < 8; ++i)
        atom_setfloat(atoms + i, v[i]);
    atom_setsym(atoms + 8, transform_name(info));
    atom_setlong(atoms + 9, info.index);
    atom_setfloat(atoms + 10, info.amount);
}

t_symbol *transform_name(const ColourInfo &info)
{
    return info.transform && *info.transform->s_name ? info.transform : gensym("mix with black");
}

void tell(t_object *box, t_symbol *message, const ColourInfo &info)
{
    t_atom atoms[kInfoAtoms];
    write_info(info, atoms);
    t_atomarray *data = atomarray_new(kInfoAtoms, atoms);
    object_notify(box, message, data);
    // The array is released as soon as the notification returns, so a client has to read the atoms
    // while it handles the message.
    object_free(data);
}

void pass(t_outlet *outlet, t_symbol *message, const ColourInfo &info)
{
    if (!outlet)
        return;
    t_atom atoms[kInfoAtoms];
    write_info(info, atoms);
    outlet_anything(outlet, message, short(kInfoAtoms), atoms);
}

void show_info(t_colourbox *x, const ColourInfo &info)
{
    x->info = info;
    double hue = 0, saturation = 0, brightness = 0;
    jgraphics_jrgba_gethsb(&info.shown, &hue, &saturation, &brightness);
    // A grey or black has no hue of its own. Skipping it keeps the last real hue, so dragging
    // through grey does not lose the position.
    if (saturation > 0 && brightness > 0)
        x->hue = hue;
    jbox_redraw(&x->box);
}

t_colourbox *new_colourbox(t_class *c, long argc, t_atom *argv, int outlets, void (*defaults)(void *x))
{
    t_outlet *first = nullptr;
    auto *x = static_cast<t_colourbox *>(
        panels::new_box(c, kBoxFlags, argc, argv, outlets > 0 ? &first : nullptr, defaults));
    if (!x)
        return nullptr;
    x->outlets[0] = first;
    // With 0 outlets both entries stay null, with 1 only the second does; pass() accepts a null
    // outlet for this reason.
    x->outlets[1] = outlets > 1 ? outlet_append(&x->box.b_ob, nullptr, nullptr) : nullptr;
    jbox_ready(&x->box);
    return x;
}

void colourbox_free(t_colourbox *x)
{
    jbox_free(&x->box);
}

void add_colour_messages(t_class *c, method edited, method getcolorinfo)
{
    class_addmethod(c, as_method(colourbox_colorinfo), "colorinfo", ATOMTYPE_GIMME, 0);
    if (!edited)
        edited = as_method(colourbox_passon);
    class_addmethod(c, edited, "coloredited", ATOMTYPE_GIMME, 0);
    class_addmethod(c, edited, "colorchosen", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(colourbox_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, getcolorinfo ? getcolorinfo : as_method(colourbox_getcolorinfo), "getcolorinfo", ATOMTYPE_CANT, 0);
}

void apply_pick(t_colourbox *x, const ColourInfo &info, double hue, bool released)
{
    show_info(x, info);
    // Must follow show_info, which derives a hue from the colour. The picked hue replaces it, and
    // so also holds for a pick that is grey or black.
    x->hue = hue;
    t_symbol *message = gensym(released ? "colorchosen" : "coloredited");
    pass(x->outlets[x->passoutlet], message, info);
    tell(&x->box.b_ob, message, info);
}

bool box_size(t_jbox *box, t_object *view, double *width, double *height)
{
    t_rect r{};
    // Empty rectangles are refused, so a Pick function gets only positive sizes to divide by. The
    // outputs are not touched on false.
    if (!view || jbox_get_rect_for_view(&box->b_ob, view, &r) != KERNEL_ERR_NONE || r.width <= 0 || r.height <= 0)
        return false;
    *width = r.width;
    *height = r.height;
    return true;
}

} // namespace vyl::editor::colourboxes
