/*
 * The patcher's style colours: colour attributes of the patcher class
 * that its boxes inherit when they do not set their own, each kept in the
 * patcher only while it is set locally, and saved in the patcher's
 * document under its own key ("default_bgcolor" for bgcolor).  The
 * object background is also a fill, "bgfillcolor", whose colour "bgcolor"
 * shares; the fill is saved as "bgfillcolor_<key>" entries.  The
 * patcher's own background colours, locked and unlocked, follow styles
 * too but keep the storage and setters the patcher gives them, which tell
 * its views; the locked one is saved as "bgcolor".
 */
#include <cstring>

#include "style_internal.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

/* A colour saved under `key` and read back from `readkey` (the patcher
   reader itself reads the locked background from "bgcolor"). */
struct StyleColor {
    const char *attribute;
    const char *key;
    const char *readkey;
    const char *label;   /* none: hidden, and not set by users */
    const char *preview; /* how a colour chooser shows it, or none */
};

const StyleColor k_colors[] = {
    {"bgcolor", "default_bgcolor", "default_bgcolor", "Object Background Color", "rect_fill"},
    {"color", "color", "color", "Object Color", nullptr},
    {"elementcolor", "elementcolor", "elementcolor", "Object Element Color", "circle_frame"},
    {"accentcolor", "accentcolor", "accentcolor", "Object Accent Color", "horizontal_lines"},
    {"selectioncolor", "selectioncolor", "selectioncolor", "Object Selection Color", "rect_fill"},
    {"textcolor", "textcolor", "textcolor", "Comment Text Color", "text_letter"},
    {"textcolor_inverse", "textcolor_inverse", "textcolor_inverse", "Object Text Color", "text_letter"},
    {"patchlinecolor", "patchlinecolor", "patchlinecolor", "Patchline Color", "diagonal_line"},
    {"clearcolor", "clearcolor", "clearcolor", "Comment Background Color", "rect_fill"},
    {"stripecolor", "stripecolor", "stripecolor", "Background Stripe Color", "rect_fill"},
    {"locked_bgcolor", "bgcolor", "locked_bgcolor", "Locked Patcher Background Color", "rect_fill"},
    {"editing_bgcolor", "editing_bgcolor", "editing_bgcolor", "Unlocked Patcher Background Color", "rect_fill"},
    {"darkcolor", "darkcolor", "darkcolor", nullptr, nullptr},
    {"lightcolor", "lightcolor", "lightcolor", nullptr, nullptr},
};

/* The patcher's own font attributes follow styles too. */
const char *const k_fonts[] = {"fontname", "fontface", "fontsize"};

t_symbol *sym_values()
{
    static t_symbol *const s = gensym("##stylecolors##");
    return s;
}

t_dictionary *values_of(t_object *x, bool create)
{
    t_object *found = nullptr;
    if (object_obex_lookup(x, sym_values(), &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_dictionary *>(found);
    if (!create)
        return nullptr;
    t_dictionary *made = dictionary_new();
    object_obex_store(x, sym_values(), reinterpret_cast<t_object *>(made));
    return made;
}

/* The value the patcher holds itself; the style walk reads it only while
   it is set locally. */
/* Where an attribute's local value is kept: the two hidden colours keep
   theirs in the comment text colour's place. */
t_symbol *storage_of(t_object *attr)
{
    t_symbol *name = reinterpret_cast<t_attr *>(attr)->name;
    static t_symbol *const dark = gensym("darkcolor"), *const light = gensym("lightcolor"),
                           *const text = gensym("textcolor");
    return name == dark || name == light ? text : name;
}

t_kernel_err get_stored(t_object *x, t_object *attr, long *count, t_atom **atoms)
{
    t_dictionary *values = values_of(x, false);
    long stored = 0;
    t_atom *held = nullptr;
    t_symbol *name = storage_of(attr);
    if (!values || dictionary_getatoms(values, name, &stored, &held) != KERNEL_ERR_NONE || stored < 1)
        return -1;
    if (*atoms && *count < stored)
        *atoms = nullptr;
    return vyl::style::give_atoms(count, atoms, stored, held);
}

/* One number. */
t_kernel_err set_number(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    if (count < 1 || (atom_gettype(atoms) != ATOMTYPE_LONG && atom_gettype(atoms) != ATOMTYPE_FLOAT))
        return -1;
    t_atom value;
    atom_setlong(&value, atom_getlong(atoms));
    dictionary_appendatoms(values_of(x, true), reinterpret_cast<t_attr *>(attr)->name, 1, &value);
    return KERNEL_ERR_NONE;
}

void add_label(t_class *c, const char *attribute, const char *label)
{
    t_atom text;
    atom_setsym(&text, gensym(label));
    class_attr_addattr_atoms(c, attribute, "label", _sym_(symbol), 0, 1, &text);
}

/* The object background as a fill, whose colour "bgcolor" shares. */
void add_background_fill(t_class *c)
{
    class_addattr(c, attribute_new("bgcolor", gensym("float64"), 0, as_method(vyl::style::fill_attr_getbgcolor),
                                   as_method(vyl::style::fill_attr_setbgcolor)));
    class_addattr(c, attribute_new("bgfillcolor", _sym_(atom), 0, nullptr, nullptr));
    class_attr_setfill(c, "bgfillcolor", 0);
    class_attr_addattr_parse(c, "bgfillcolor", "style", _sym_(symbol), 0, "rgba");
    class_attr_addattr_parse(c, "bgfillcolor", "category", _sym_(symbol), 0, "Color");
    class_attr_addattr_parse(c, "bgfillcolor", "paint", _sym_(long), 0, "1");
    add_label(c, "bgfillcolor", "Object Background Gradient");
    class_attr_setstyle(c, "bgfillcolor");
}

void add_text_attributes(t_class *c)
{
    class_addattr(c, attribute_new("textjustification", _sym_(char), 0, as_method(get_stored), as_method(set_number)));
    class_attr_addattr_parse(c, "textjustification", "style", _sym_(symbol), 0, "enumindex");
    class_attr_addattr_parse(c, "textjustification", "enumvals", _sym_(atom), 0, "left center right");
    class_attr_addattr_parse(c, "textjustification", "category", _sym_(symbol), 0, "Font");
    add_label(c, "textjustification", "Text Justification");
    class_attr_setstyle(c, "textjustification");
    class_addattr(c, attribute_new("enabletransparentbgwithtitlebar", _sym_(char), 0, as_method(get_stored),
                                   as_method(set_number)));
    class_attr_addattr_parse(c, "enabletransparentbgwithtitlebar", "style", _sym_(symbol), 0, "onoff");
    class_attr_addattr_parse(c, "enabletransparentbgwithtitlebar", "category", _sym_(symbol), 0, "Color");
    class_attr_addattr_parse(c, "enabletransparentbgwithtitlebar", "selfsave", _sym_(long), 0, "1");
    add_label(c, "enabletransparentbgwithtitlebar", "Enable Transparent Patcher With Title Bar");
}

/* Three or four numbers; alpha 1 when there are three. */
t_kernel_err set_color(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    if (count < 3 || !atoms)
        return -1;
    t_atom rgba[4];
    for (long k = 0; k < 4; ++k) {
        if (k < count && atom_gettype(atoms + k) != ATOMTYPE_LONG && atom_gettype(atoms + k) != ATOMTYPE_FLOAT)
            return -1;
        atom_setfloat(rgba + k, k < count ? atom_getfloat(atoms + k) : 1.0);
    }
    dictionary_appendatoms(values_of(x, true), storage_of(attr), 4, rgba);
    return KERNEL_ERR_NONE;
}

} // namespace

void jpatcher_class_style_init(t_class *c)
{
    add_background_fill(c);
    for (const StyleColor &row : k_colors) {
        if (!class_attr_get(c, gensym(row.attribute)))
            class_addattr(c, attribute_new(row.attribute, gensym("float64"), row.label ? 0 : ATTR_SET_OPAQUE_USER,
                                           as_method(get_stored), as_method(set_color)));
        class_attr_addattr_parse(c, row.attribute, "category", _sym_(symbol), 0, "Color");
        if (row.label) {
            class_attr_addattr_parse(c, row.attribute, "style", _sym_(symbol), 0, "rgba");
            add_label(c, row.attribute, row.label);
        } else {
            class_attr_addattr_parse(c, row.attribute, "invisible", _sym_(long), 0, "1");
        }
        if (row.preview)
            class_attr_addattr_parse(c, row.attribute, "preview", _sym_(symbol), 0, row.preview);
        class_attr_setstyle(c, row.attribute);
    }
    // Inside a host device the patcher's backgrounds are the host's surface
    // colour, through the style the device's patchers inherit from.
    for (const char *background : {"locked_bgcolor", "editing_bgcolor"})
        vyl::style::register_palette_color(c, background, 0, 1);
    class_attr_addattr_parse(c, "bgfillcolor", "preview", _sym_(symbol), 0, "rect_fill");
    add_text_attributes(c);
    for (const char *font : k_fonts)
        class_attr_setstyle(c, font);
    class_addstyleattr(c);
}

void jpatcher_stylecolors_fromdictionary(t_object *patcher, t_dictionary *d)
{
    if (!patcher || !d)
        return;
    for (const StyleColor &row : k_colors) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(d, gensym(row.readkey), &count, &atoms) == KERNEL_ERR_NONE && count > 0)
            object_attr_setvalueof(patcher, gensym(row.attribute), count, atoms);
    }
    fill_fromdictionary(patcher, gensym("bgfillcolor"), d, 1);
}

void jpatcher_stylecolors_appendtodictionary(t_object *patcher, t_dictionary *d)
{
    if (!patcher || !d)
        return;
    for (const StyleColor &row : k_colors) {
        t_symbol *attribute = gensym(row.attribute);
        if (!object_attr_isstyleattr(patcher, attribute) || object_attr_getinherited(patcher, attribute))
            continue;
        long count = 0;
        t_atom *atoms = nullptr;
        if (object_attr_getvalueof(patcher, attribute, &count, &atoms) == KERNEL_ERR_NONE && count == 4)
            dictionary_appendatoms(d, gensym(row.key), count, atoms);
        sysmem_freeptr(atoms);
    }
    t_symbol *fill = gensym("bgfillcolor");
    t_dictionary *own = nullptr;
    if (!object_attr_getinherited(patcher, fill) && inheritab_getfilldictionary(patcher, fill, &own) == KERNEL_ERR_NONE)
        fill_appendtodictionary(own, fill, d);
}
