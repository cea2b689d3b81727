/*
 * The colour popup "colorpopup" (namespace "nobox"): the small window below
 * a colour well.  It builds a locked patcher of ordinary boxes (hue strip,
 * shade field, variation row, opacity slider, palette grid, labels and,
 * for owners that take fills, a toolbar and a gradient editor), shows it in
 * a popup holder view, listens to those boxes and keeps its owner's colour
 * up to date.  At most one popup is showing at a time.  A box whose class
 * is missing is left out; the popup works with what it has.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <string>

#include "vyl/atom_format.h"
#include "vyl/atomarray.h"
#include "vyl/attr_args.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attr_geometry.h"
#include "vyl/charset_convert.h"
#include "vyl/color_attributes.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/colorpopup.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jfill.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/patcherview.h"
#include "vyl/translation.h"
#include "vyl/typedcall.h"

namespace {

// State of one popup. Any box pointer may be null, because make() found no class or forget_box()
// cleared it, so each use has to test it or go through a helper that does. The object header must
// stay first, since the popup is cast to and from t_object.
struct t_colorpopup {
    t_object ob;
    t_colorpopup_palettehost host; // the palette name label and the grid
    t_object *patcher, *view, *owner, *ownerview;
    t_object *legend, *caption, *attrline;
    t_object *filllabel, *fillscreen, *icon1, *icon2, *settings;
    t_object *editor, *anglelabel, *blendlabel;
    t_object *hue, *field, *varlabel, *varscreen, *row;
    t_object *oplabel, *slider, *opvalue, *hexlabel, *hexscreen;
    t_object *prevlabel, *prevscreen, *nextlabel, *nextscreen, *namescreen;
    // The popup's own copies of the owner's colours: the plain one, then the two ends of a
    // gradient. edited() picks among them.
    t_jrgba color, color1, color2;
    long flags;
    double offset;
    // filltype is 1 for a gradient, else 0. editing is 0 or 1 for the gradient's first or second
    // colour and 2 for its settings. busy and applyingfill mark changes the popup itself is
    // making, so their echoes are ignored. viewgone leaves the patcher to the view, and freeing
    // blocks re-entry during teardown.
    char filltype, editing, busy, applyingfill, viewgone, freeing;
};

t_class *s_class = nullptr;
// Set at the end of a successful show and cleared in colorpopup_free, so it does not point at a
// freed popup.
t_colorpopup *s_current = nullptr;

const char k_down[] = "  \xE2\x96\xBE"; // two blanks and a small down triangle

t_symbol *sym(const char *s)
{
    return gensym(s);
}

bool has_fill_choice(const t_colorpopup *x)
{
    return (x->flags & COLORPOPUP_FILLTYPE) != 0;
}

bool caption_mode(const t_colorpopup *x)
{
    return (x->flags & COLORPOPUP_CAPTION) != 0;
}

t_jrgba named(const char *name)
{
    // The lookup fills two colours; the second one, off, is dropped.
    t_jrgba colour = {0, 0, 0, 1}, off;
    jcolor_getcolor(sym(name), &colour, &off);
    return colour;
}

/* The colour the controls edit: a gradient's colour 1 or 2, else the
   owner's plain colour. */
t_jrgba *edited(t_colorpopup *x)
{
    // Any editing value other than 1 gives colour 1, so the settings page (editing 2) still has a
    // colour to hand to the owner.
    if (x->filltype == 1)
        return x->editing == 1 ? &x->color2 : &x->color1;
    return &x->color;
}

void copy_from_owner(t_colorpopup *x)
{
    // Anything but 1 counts as a plain fill, so filltype holds only 0 or 1 after this.
    x->filltype = char(object_attr_getlong(x->owner, sym("filltype")) == 1);
    object_attr_getjrgba(x->owner, sym("color"), &x->color);
    if (has_fill_choice(x)) {
        object_attr_getjrgba(x->owner, sym("color1"), &x->color1);
        object_attr_getjrgba(x->owner, sym("color2"), &x->color2);
    }
}

void send_text(t_object *label, const char *text)
{
    if (!label)
        return;
    t_atom a;
    atom_setsym(&a, sym(text));
    object_method_typed(label, sym("set"), 1, &a, nullptr);
}

void send_colour(t_object *owner, const char *message, long flag, t_jrgba *colour)
{
    // The owner may already be gone, as owner_notified clears it. The flag is widened to pointer
    // size because the untyped call passes its arguments as pointers.
    if (owner)
        object_method(owner, sym(message), reinterpret_cast<void *>(t_atom_long(flag)), colour);
}

/* ---- Opacity ---- */

void show_opacity(t_colorpopup *x, long percent)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld%%", percent);
    send_text(x->opvalue, text);
}

/* A colour's alpha as a whole percent, rounded: 0.29 is 29 %. */
long alpha_percent(double alpha)
{
    // Rounding matters here: 0.29 * 100 is slightly below 29 in floating point, and cutting it off
    // would show 28. Values outside 0..1 are clamped first and NaN becomes 0.
    return std::lround(std::fmin(1.0, std::fmax(0.0, alpha)) * 100.0);
}

void opacity_from_colour(t_colorpopup *x, const t_jrgba *colour)
{
    // The slider and the text get the same whole percent, so the two cannot disagree after a
    // colour is shown.
    const long percent = alpha_percent(colour->alpha);
    if (x->slider)
        object_method(x->slider, sym("set"), reinterpret_cast<void *>(t_atom_long(percent)));
    show_opacity(x, percent);
}

void opacity_from_slider(t_colorpopup *x)
{
    long argc = 0;
    t_atom *argv = nullptr;
    // The slider allocates the atoms it returns, and they are released below. Here only the text
    // follows the slider; the colour itself travels over the cord to the grid.
    if (!x->slider || object_getvalueof(x->slider, &argc, &argv) != KERNEL_ERR_NONE)
        return;
    if (argc > 0)
        show_opacity(x, long(atom_getlong(argv)));
    sysmem_freeptr(argv);
}

/* ---- Showing and applying the edited colour ---- */

void colour_atoms(t_colorpopup *x, const t_jrgba *c, t_atom *atoms)
{
    // Base and shown colour are the same, so the boxes treat this as a plain colour with no
    // variation applied yet. The layout is the eleven atoms the boxes' "colorinfo" reads.
    const double v[4] = {c->red, c->green, c->blue, c->alpha};
    for (int i = 0; i < 4; ++i) {
        atom_setfloat(atoms + i, v[i]);
        atom_setfloat(atoms + 4 + i, v[i]);
    }
    // The variation's name is taken from the row, so showing a new colour does not reset the
    // variation the user chose.
    t_symbol *transform = x->row ? object_attr_getsym(x->row, sym("transform")) : nullptr;
    atom_setsym(atoms + 8, transform ? transform : sym("mix with black"));
    atom_setlong(atoms + 9, 0);
    atom_setfloat(atoms + 10, 0.0);
}

void colorpopup_showcolor(t_colorpopup *x)
{
    // A call made while a change is under way is dropped, as is one while editing is 2.
    if (x->busy || x->editing == 2)
        return;
    const t_jrgba *c = edited(x);
    t_atom atoms[11];
    colour_atoms(x, c, atoms);
    // While this is set, control_notified ignores colours from the grid and owner_notified ignores
    // changed colours. Without it, showing a colour could send it back to the owner.
    x->busy = 1;
    for (t_object *box : {x->hue, x->field, x->row})
        if (box)
            object_method_typed(box, sym("colorinfo"), 11, atoms, nullptr);
    opacity_from_colour(x, c);
    if (x->host.grid) {
        // The grid takes its opacity in percent, so an alpha of 0.5 is sent as 50.
        object_method_float(x->host.grid, sym("float"), c->alpha * 100.0, nullptr);
        object_method_typed(x->host.grid, sym("colorinfo"), 11, atoms, nullptr);
    }
    x->busy = 0;
}

void remap(t_object *icon, const t_jrgba &colour, const t_jrgba *highlight)
{
    if (!icon)
        return;
    // Old mappings go first, then black in the drawing becomes the colour and, if a highlight is
    // given, white becomes the highlight. Each mapping is eight numbers: the RGBA to replace and
    // the RGBA to put there.
    object_method(icon, sym("clear"));
    auto send = [icon](double from, const t_jrgba &to) {
        t_atom a[8];
        const double v[8] = {from, from, from, 1, to.red, to.green, to.blue, to.alpha};
        for (int i = 0; i < 8; ++i)
            atom_setfloat(a + i, v[i]);
        object_method_typed(icon, sym("remap_off"), 8, a, nullptr);
    };
    send(0, colour);
    if (highlight)
        send(1, *highlight);
}

void refresh_variation_label(t_colorpopup *x)
{
    // A missing row or an empty name falls back to "mix with black", the same default that
    // colour_atoms sends.
    t_symbol *transform = x->row ? object_attr_getsym(x->row, sym("transform")) : nullptr;
    std::string text = std::string(transform && *transform->s_name ? transform->s_name : "mix with black") + k_down;
    send_text(x->varlabel, text.c_str());
}

/* A colour from the controls: it becomes the owner's. */
void colorpopup_updatecolor(t_colorpopup *x, const t_jrgba *colour)
{
    refresh_variation_label(x);
    // Setting the owner's attribute makes it notify the popup; busy lets owner_notified tell that
    // echo from a change made elsewhere.
    x->busy = 1;
    // A gradient colour goes to color1 or color2, a plain fill to color. With a gradient whose
    // settings are open neither branch runs, so the owner is left alone and only the opacity
    // display changes.
    if (x->filltype == 1 && x->editing < 2) {
        const bool first = x->editing == 0;
        (first ? x->color1 : x->color2) = *colour;
        // The icon being edited is redrawn with the active highlight, so it stays marked as chosen
        // while its fill follows the colour.
        const t_jrgba highlight = named("toolbar_active_unique");
        remap(first ? x->icon1 : x->icon2, *colour, &highlight);
        object_attr_setjrgba(x->owner, sym(first ? "color1" : "color2"), colour);
        object_method(x->owner, sym("updatecolor"), const_cast<t_jrgba *>(colour));
    } else if (x->filltype != 1) {
        object_attr_setjrgba(x->owner, sym("color"), colour);
        object_method(x->owner, sym("updatecolor"), const_cast<t_jrgba *>(colour));
        x->color = *colour;
    }
    x->busy = 0;
    // Only the opacity display is refreshed, since the controls that produced the colour already
    // show it. Callers with a colour from elsewhere, such as paste, call colorpopup_showcolor
    // afterwards.
    opacity_from_colour(x, colour);
}

/* ---- Toolbar, visibility and the gradient settings ---- */

void update_toolbar(t_colorpopup *x)
{
    // Without the fill choice construct_toolbar was not run, so there is nothing to update.
    if (!has_fill_choice(x))
        return;
    std::string label = std::string(str_tr(x->filltype == 1 ? "Gradient" : "Color Fill")) + k_down;
    send_text(x->filllabel, label.c_str());
    const bool gradient = x->filltype == 1;
    // The two colour icons and the pencil make sense only for a gradient, so a plain fill hides
    // them and stops here.
    for (t_object *icon : {x->icon1, x->icon2, x->settings})
        if (icon)
            jbox_set_hidden(icon, char(!gradient));
    if (!gradient)
        return;
    const t_jrgba active = named("toolbar_active_unique"), off = named("toolbar_enabled_off");
    // At most one of the three icons gets the active colour, following editing: 0, 1 or 2.
    remap(x->icon1, x->color1, x->editing == 0 ? &active : &off);
    remap(x->icon2, x->color2, x->editing == 1 ? &active : &off);
    const t_jrgba background = named("formatpalette_background");
    // The pencil works the other way round: the state colours its black parts, and the panel's
    // background replaces its white ones.
    remap(x->settings, x->editing == 2 ? active : off, &background);
}

void update_settings(t_colorpopup *x)
{
    // The window has two pages in the same area, the colour controls and the gradient settings.
    // This one test hides one group and shows the other, so a new box on either page belongs in
    // the matching list.
    const bool settings = has_fill_choice(x) && x->filltype == 1 && x->editing == 2;
    for (t_object *box : {x->hue, x->field, x->varlabel, x->varscreen, x->row, x->hexlabel, x->hexscreen, x->slider,
                          x->oplabel, x->opvalue, x->host.grid, x->prevlabel, x->prevscreen, x->nextlabel,
                          x->nextscreen, x->host.namelabel, x->namescreen})
        if (box)
            jbox_set_hidden(box, char(settings));
    for (t_object *box : {x->editor, x->anglelabel, x->blendlabel})
        if (box)
            jbox_set_hidden(box, char(!settings));
    if (!settings)
        return;
    // The values come from the owner each time, not from a copy in the popup, so the labels show
    // what the owner really holds.
    t_fillspec fill{};
    object_method(x->owner, sym("get"), &fill);
    if (x->editor) {
        // The dictionary is only a carrier for the fill and is released once the editor has been
        // given it.
        t_dictionary *d = dictionary_new();
        fillspec_setdictionary(&fill, d);
        inheritab_setfilldictionary(x->editor, sym("bgcolor"), d, 1);
        object_free(d);
    }
    char text[128];
    std::snprintf(text, sizeof text, str_tr("Angle: %.1f%s"), fill.angle, "\xC2\xB0");
    send_text(x->anglelabel, text);
    // The proportion is a fraction, so 0.25 reads as 25.0%.
    std::snprintf(text, sizeof text, str_tr("Blend Point: %.1f%%"), fill.proportion * 100.0);
    send_text(x->blendlabel, text);
}

void update_all(t_colorpopup *x)
{
    update_toolbar(x);
    update_settings(x);
}

void apply_gradient_edit(t_colorpopup *x)
{
    t_dictionary *d = nullptr;
    if (!x->editor || inheritab_getfilldictionary(x->editor, sym("bgcolor"), &d) != KERNEL_ERR_NONE || !d)
        return;
    // Giving the owner the new fill can bring back "colorchanged", and the editor may report a
    // change again. Both are ignored while this is set, so one edit is applied once.
    x->applyingfill = 1;
    t_fillspec fill{};
    fillspec_fromdictionary(d, &fill);
    // The whole fill goes to the owner first, then "updatecolor" tells it to act on it.
    // update_settings then reads the owner again for the angle and blend labels.
    object_method(x->owner, sym("set"), &fill, reinterpret_cast<void *>(1));
    object_method(x->owner, sym("updatecolor"), edited(x));
    x->applyingfill = 0;
    update_settings(x);
}

/* ---- Building the window ---- */

std::string system_font()
{
    // The name ends up inside attribute text, so it is quoted where needed to keep a font name
    // with blanks in one piece.
    char name[256] = "";
    jfont_copy_juce_default_fontname(name, sizeof name);
    return mayquote(name);
}

// Makes the patcher, then the view that shows it. On false x->patcher may still be set;
// colorpopup_free releases it.
bool construct_patcher(t_colorpopup *x, t_rect place)
{
    const t_jrgba bg = named("formatpalette_background");
    t_dictionary *d = dictionary_sprintf(
        "@defrect %.6f %.6f %.6f %.6f @title %s @bgcolor %.6f %.6f %.6f %.6f @presentation 0 @toolbarvisible 0 "
        "@noedit 1",
        place.x, place.y, place.width, place.height, mayquote(str_tr("Palette")), bg.red, bg.green, bg.blue,
        bg.alpha);
    // The attributes travel as a dictionary inside a single atom, and the dictionary is released
    // after the constructor returns.
    t_atom arg;
    atom_setobj(&arg, d);
    x->patcher = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &arg));
    object_free(d);
    if (!x->patcher)
        return false;
    // Locked so that clicks operate the boxes instead of editing them. Scrolling is off, which
    // also lets screen_rect_of add the view's position without a scroll offset.
    object_attr_setlong(x->patcher, sym("locked"), 1);
    object_attr_setlong(x->patcher, sym("enablehscroll"), 0);
    object_attr_setlong(x->patcher, sym("enablevscroll"), 0);
    // Registered so that colorpopup_notify hears of the patcher's end and clears the pointer
    // before anything frees it twice.
    object_attach_byptr_register(x, x->patcher, sym("nobox"));

    t_dictionary *settings = dictionary_sprintf(
        "@autodismiss 0 @followownerview 1 @borderthickness 0. @bordercolor 0.85 0.85 0.85 0.0 @animationtime 0 "
        "@animationgrowpos 1 @bordercornersize 0. @candragbackground 0 ");
    if (x->ownerview)
        dictionary_appendobject(settings, sym("ownerview"), x->ownerview);
    t_atom args[3];
    // The view's constructor takes the patcher, the kind of view and its settings, in this order.
    atom_setobj(args, x->patcher);
    atom_setsym(args + 1, sym("jpopupholder"));
    atom_setobj(args + 2, settings);
    x->view = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), 3, args));
    // Removes the entry without freeing its value. Left in place, the view that belongs to the
    // owner would be freed along with the settings.
    dictionary_chuckentry(settings, sym("ownerview")); // not the settings' to free
    object_free(settings);
    if (x->view)
        object_attr_setobj(x->view, sym("owner"), &x->ob);
    return x->view != nullptr;
}

/* A box of the layout, or null when its class is missing. */
t_object *make(t_colorpopup *x, const char *cls, double l, double t, double w, double h, const std::string &rest)
{
    // Testing for the class first is what allows a popup with fewer boxes. The null returned here
    // is handled by comment, screen, connect and the other users.
    if (!class_findbyname(sym("box"), sym(cls)))
        return nullptr;
    return newobject_sprintf(x->patcher, "@vylclass %s @patching_rect %.2f %.2f %.2f %.2f %s", cls, l, t, w, h,
                             rest.c_str());
}

t_object *comment(t_colorpopup *x, double l, double t, double w, double h, const char *style, const char *text)
{
    // A label lets clicks through to the click screen laid over it.
    std::string rest =
        std::string("@fontname ") + system_font() + " " + style + " @ignoreclick 1 @text " + mayquote(text);
    t_object *box = make(x, "comment", l, t, w, h, rest);
    if (box)
        jcolor_linkcolor(box, sym("toolbar_enabled_off"), sym("textcolor"));
    return box;
}

t_object *screen(t_colorpopup *x, double l, double t, double w, double h)
{
    t_object *box = make(x, "clickscreen", l, t, w, h, "");
    // Click screens report to the popup through this listener, as "clickscreen_mousedown" and
    // "clickscreen_mouseup", not through notifications. That is why each_control does not list
    // them.
    if (box)
        object_attr_setobj(box, sym("listener"), &x->ob);
    return box;
}

t_object *icon(t_colorpopup *x, double l, double t, double side, const char *file, const char *more = "")
{
    return make(x, "svgcolor", l, t, side, side, std::string("@filename ") + file + " @draggable 0 " + more);
}

void construct_toolbar(t_colorpopup *x, double t, double d)
{
    // t is the toolbar's top and d the height it adds above the palette. The label and its click
    // screen share one rectangle, so a click anywhere on the text opens the menu.
    x->filllabel = comment(x, 3, t, 93, 20, "@fontface 1 @fontsize 11", "Color Fill");
    x->fillscreen = screen(x, 3, t, 93, 20);
    x->icon1 = icon(x, 120, t, 16, "cp_rect_fill_frame.svg");
    x->icon2 = icon(x, 154, t, 16, "cp_rect_fill_frame.svg");
    x->settings = icon(x, 178, t, 17, "pencil.svg");
    const bool cap = caption_mode(x);
    // Built hidden, in the space of the colour controls; update_settings reveals it. Without a
    // caption and with d = 26 it spans 29 to 227, and the two labels follow at 229.
    x->editor = make(x, "filldemo", 3, d + (cap ? 42 : 3), 198, 198, "@hidden 1 @editmode 1");
    x->anglelabel = comment(x, 3, d + (cap ? 242 : 203), 98, 14, "@fontsize 11 @hidden 1", "");
    x->blendlabel = comment(x, 98, d + (cap ? 242 : 203), 100, 14, "@fontsize 11 @hidden 1", "");
}

void construct_legend(t_colorpopup *x)
{
    const bool cap = caption_mode(x);
    // The toolbar moves the icon down by 26, from 14 to 40, the same shift the hue strip beside it
    // gets. With a caption it sits at 16, next to the caption lines.
    x->legend = icon(x, 7, cap ? 16 : (has_fill_choice(x) ? 40 : 14), 16, "rainbow.svg", "@togglemode 1");
    if (x->legend) {
        t_atom a[8];
        const double v[8] = {0, 0, 0, 1, 0.5, 0.5, 0.5, 1};
        for (int i = 0; i < 8; ++i)
            atom_setfloat(a + i, v[i]);
        // While the icon is switched on, its black is drawn as mid grey.
        object_method_typed(x->legend, sym("remap_on"), 8, a, nullptr);
    }
    if (!cap)
        return;
    t_symbol *text = object_attr_getsym(x->owner, sym("captiontext"));
    x->caption = comment(x, 35, 2, 165, 18, "@fontface 1 @fontsize 11 @textjustification 1",
                         text ? text->s_name : "");
    t_symbol *map = object_attr_getsym(x->owner, sym("stylemapname"));
    // Only an owner with a style map name gets the second line; a plain caption ends here.
    if (!map || !*map->s_name)
        return;
    t_symbol *attr = object_attr_getsym(x->owner, sym("colorattrname"));
    const char *a = attr ? attr->s_name : "";
    char line[512];
    // Symbols are unique per text, so comparing pointers compares names. Equal names are shown
    // once; an attribute "color" mapped to "accent" reads "color (accent)"; with no attribute name
    // the map name stands alone.
    if (map == attr || !*a)
        std::snprintf(line, sizeof line, "%s", *a ? a : map->s_name);
    else
        std::snprintf(line, sizeof line, "%s (%s)", a, map->s_name);
    x->attrline = comment(x, 35, 20, 165, 18, "@fontface 1 @fontsize 11 @textjustification 1", line);
}

void construct_palette(t_colorpopup *x, double d)
{
    const bool cap = caption_mode(x);
    // Each row has one height with a caption and one without. The caption always costs 39, for
    // example 77 against 38, so both numbers must move together when a row is shifted.
    auto y = [&](double with, double without) { return d + (cap ? with : without); };
    // Without a caption the strip starts at 30 to leave room for the rainbow icon, which ends at
    // 23. With one the icon sits higher, and the strip takes the full width.
    x->hue = cap ? make(x, "sw2", 3, d + 43, 198, 32, "@brightness 0.9") : make(x, "sw2", 30, d + 4, 171, 32,
                                                                              "@brightness 0.9");
    x->field = make(x, "sw3", 3, y(77, 38), 198, 54, "@linewidth 1");
    std::string mix = std::string("mix with black") + k_down;
    x->varlabel = comment(x, 3, y(133, 94), 122, 14, "@fontsize 12", mix.c_str());
    x->varscreen = screen(x, 3, y(133, 94), 122, 14);
    x->row = make(x, "sw4", 3, y(153, 114), 198, 30, "@count 5 @maximum 0.6 @minimum 0.0");
    const double opy = y(182, 143);
    x->oplabel = comment(x, 3, opy, 38, 14, "@fontsize 12", "opacity");
    // The original text's lone "@" before "@knobcolor" named no attribute.
    x->slider = make(x, "slider", 50, opy + 5, 105, 12,
                     "@thickness 25 @size 101 @knobshape 3 @bgcolor 0 0 0 0 @knobcolor 0.6 0.6 0.6 1.");
    x->opvalue = comment(x, 159, opy, 41, 14, "@fontsize 12", "1");
    std::string hash = std::string("#") + k_down;
    // The label is text only; the click screen on the same rectangle, made next, is what opens the
    // hex menu.
    x->hexlabel = comment(x, 172, y(131, 92), 26, 14, "@fontsize 12", hash.c_str());
    x->hexscreen = screen(x, 172, y(131, 92), 26, 14);
    x->host.grid = make(x, "sw5", 3, y(203, 164), 198, 58, "@rows 3 @columns 10");
    const double py = y(263, 224);
    x->prevlabel = comment(x, 3, py, 16, 14, "@fontsize 12.5", "\xE2\x96\xB2");
    x->prevscreen = screen(x, 3, py, 16, 14);
    x->nextlabel = comment(x, 20, py, 16, 14, "@fontsize 12", "\xE2\x96\xBC");
    x->nextscreen = screen(x, 20, py, 16, 14);
    x->host.namelabel = comment(x, 45, py, 118, 14, "@fontsize 12", "menu");
    x->namescreen = screen(x, 45, py, 118, 14);
}

void connect(t_colorpopup *x, t_object *from, long outlet, t_object *to)
{
    // Either end may be missing when its class was not found; that cord is skipped and the others
    // still work.
    if (from && to)
        jpatcher_connectobj(x->patcher, from, outlet, to, 0, 0, nullptr, 1);
}

void wire(t_colorpopup *x)
{
    // The cords carry a pick down the window: strip to field, field to row, row to grid. The
    // slider feeds the grid too. The grid is therefore where results meet, and it is the control
    // whose colours control_notified gives to the owner.
    for (t_object *to : {x->hue, x->field, x->row})
        connect(x, x->host.grid, 0, to);
    connect(x, x->host.grid, 1, x->slider);
    connect(x, x->hue, 0, x->field);
    connect(x, x->field, 0, x->row);
    connect(x, x->row, 1, x->host.grid);
    connect(x, x->slider, 0, x->host.grid);
}

/* The boxes whose notifications the popup follows. */
template <typename F> void each_control(t_colorpopup *x, F f)
{
    // listen() attaches and colorpopup_free detaches through this one list, so the two stay
    // matched. A box added here gets both; one added only to listen() could still notify a freed
    // popup.
    for (t_object *box : {x->legend, x->icon1, x->icon2, x->settings, x->hue, x->field, x->row, x->host.grid,
                          x->slider, x->editor})
        if (box)
            f(box);
}

void listen(t_colorpopup *x)
{
    each_control(x, [x](t_object *box) { object_attach_byptr_register(x, box, sym("box")); });
}

void forget_box(t_colorpopup *x, void *gone)
{
    // Addresses of the members, not their values, so the match can be cleared in place. A new box
    // member belongs in this table, or its pointer would dangle after the box is freed.
    t_object **boxes[] = {&x->legend,    &x->caption,    &x->attrline,  &x->filllabel, &x->fillscreen,
                          &x->icon1,     &x->icon2,      &x->settings,  &x->editor,    &x->anglelabel,
                          &x->blendlabel, &x->hue,       &x->field,     &x->varlabel,  &x->varscreen,
                          &x->row,       &x->oplabel,    &x->slider,    &x->opvalue,   &x->hexlabel,
                          &x->hexscreen, &x->host.grid,  &x->prevlabel, &x->prevscreen, &x->nextlabel,
                          &x->nextscreen, &x->host.namelabel, &x->namescreen};
    for (t_object **b : boxes)
        if (*b == gone)
            *b = nullptr;
}

/* ---- Menus ---- */

t_rect screen_rect_of(t_colorpopup *x, t_object *box)
{
    // The box's rectangle is relative to the window, so the view's position is added: a box at 3,
    // 94 in a view at 400, 300 gives 403, 394. The size is unchanged.
    t_rect r = {0, 0, 0, 0}, view = {0, 0, 0, 0};
    jbox_get_patching_rect(box, &r);
    if (x->view)
        object_attr_get_rect(x->view, sym("rect"), &view);
    return {r.x + view.x, r.y + view.y, r.width, r.height};
}

int run_menu(t_colorpopup *x, t_object *below, const std::initializer_list<std::pair<const char *, bool>> &items,
             long separator_before = -1, long disabled = -1)
{
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    // Menu ids start at 1, leaving 0 for a menu closed without a choice, while separator_before
    // and disabled count from 0. With 2 for both, the line comes before the third item and that
    // item, id 3, is greyed. The default -1 matches nothing.
    int id = 0;
    for (const auto &item : items) {
        if (id == separator_before)
            jpopupmenu_addseperator(menu);
        ++id;
        jpopupmenu_additem(menu, id, item.first, nullptr, item.second, id - 1 == disabled, nullptr);
    }
    const int choice = jpopupmenu_popup_belowrect(menu, 0, screen_rect_of(x, below));
    jpopupmenu_destroy(menu);
    return choice;
}

void filltype_menu(t_colorpopup *x)
{
    const int choice = run_menu(x, x->filllabel ? x->filllabel : x->fillscreen,
                                {{str_tr("Color Fill"), x->filltype == 0}, {str_tr("Gradient"), x->filltype == 1}});
    if (choice < 1)
        return;
    // Item 1 is the plain fill and item 2 the gradient, so the id less one is the filltype.
    x->filltype = char(choice - 1);
    object_attr_setlong(x->owner, sym("filltype"), x->filltype);
    update_all(x);
    // Evaluated after filltype has changed, so the owner receives the colour that belongs to the
    // new kind of fill.
    object_method(x->owner, sym("updatecolor"), edited(x));
}

void variation_menu(t_colorpopup *x)
{
    if (!x->row)
        return;
    long argc = 0;
    t_atom *argv = nullptr;
    // The row hands back an array of names that is ours to release. That happens at the very end,
    // because the chosen symbol is still read from it after the menu closes.
    object_method(x->row, sym("gettransforms"), &argc, &argv);
    t_symbol *current = object_attr_getsym(x->row, sym("transform"));
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    for (long i = 0; i < argc; ++i)
        jpopupmenu_additem(menu, int(i + 1), atom_getsym(argv + i)->s_name, nullptr, atom_getsym(argv + i) == current,
                           0, nullptr);
    const int choice = jpopupmenu_popup_belowrect(menu, 0, screen_rect_of(x, x->varscreen));
    jpopupmenu_destroy(menu);
    // Ids are index plus one, so choice 1 is the first name. 0, a dismissed menu, changes nothing.
    if (choice >= 1 && choice <= argc) {
        object_attr_setsym(x->row, sym("transform"), atom_getsym(argv + choice - 1));
        refresh_variation_label(x);
    }
    sysmem_freeptr(argv);
}

t_object *clipboard()
{
    return static_cast<t_object *>(object_new(sym("nobox"), sym("clipboard")));
}

/* Text on the clipboard that is no patcher. */
bool clipboard_has_plain_text(t_object *clip)
{
    // The result is a set of bits: 1 must be present and 4 absent, so 1 passes and 5 does not.
    // Without a clipboard object the set is 0 and Paste is greyed.
    const long types = clip ? long(reinterpret_cast<t_atom_long>(object_method(clip, sym("datatypes")))) : 0;
    return (types & 1) && !(types & 4);
}

void paste(t_colorpopup *x, t_object *clip)
{
    // The handle starts empty and the clipboard fills it. Text is taken by the handle's size, not
    // up to a terminating zero, and a null block counts as empty text.
    t_handle h = sysmem_newhandle(0);
    object_method(clip, sym("getdata"), h, reinterpret_cast<void *>(1));
    const long size = sysmem_handlesize(h);
    std::string text(*h ? *h : "", *h ? size_t(size) : 0);
    sysmem_freehandle(h);
    t_jrgba colour;
    // Text that does not parse as a colour ends here, with neither the owner nor the controls
    // changed.
    if (!colorpopup_parsecolortext(text.c_str(), &colour))
        return;
    // The owner comes first, then the controls, which have not seen this colour because none of
    // them produced it.
    colorpopup_updatecolor(x, &colour);
    colorpopup_showcolor(x);
}

void hex_menu(t_colorpopup *x)
{
    t_object *clip = clipboard();
    char hex[64], floats[64], copyhex[128], copyfloats[128];
    // Both texts are formed before the menu opens, so what is copied is exactly what the item
    // displayed.
    colorpopup_hextext(edited(x), hex);
    colorpopup_floattext(edited(x), floats);
    std::snprintf(copyhex, sizeof copyhex, str_tr("Copy Hex Value (%s)"), hex);
    std::snprintf(copyfloats, sizeof copyfloats, str_tr("Copy Float Values (%s)"), floats);
    const int choice = run_menu(x, x->hexscreen, {{copyhex, false}, {copyfloats, false}, {str_tr("Paste"), false}}, 2,
                                clipboard_has_plain_text(clip) ? -1 : 2);
    if (clip && (choice == 1 || choice == 2)) {
        const char *text = choice == 1 ? hex : floats;
        // The length leaves out the terminating zero. It is passed as a pointer-sized value
        // because the call is untyped.
        object_method(clip, sym("setdata"), reinterpret_cast<void *>(t_atom_long(std::strlen(text))),
                      reinterpret_cast<void *>(1), text);
    } else if (clip && choice == 3) {
        paste(x, clip);
    }
    if (clip)
        object_free(clip);
}

/* ---- Messages ---- */

void colorpopup_show(t_colorpopup *x, t_object *view, t_object *ownerview, t_rect *anchor)
{
    // Frees any other popup before this one is built, and its colorpopup_free clears s_current on
    // the way.
    if (s_current && s_current != x)
        object_free(s_current);
    // A popup is built once; a second show finds its view and does nothing.
    if (x->view || !anchor)
        return;
    x->ownerview = ownerview ? ownerview : view;
    if (!construct_patcher(x, colorpopup_placement_onscreen(*anchor, x->flags, x->offset)))
        return;
    construct_legend(x);
    // The toolbar takes 26 units, and everything below it is shifted by the same amount.
    const double d = has_fill_choice(x) ? 26 : 0;
    if (has_fill_choice(x))
        construct_toolbar(x, caption_mode(x) ? 46 : 7, d);
    construct_palette(x, d);
    wire(x);
    colorpopup_setpalette(&x->host);
    // Hides the page that is not in use before the window becomes visible.
    update_all(x);
    // Listening starts only after the boxes are built, wired and filled, so their setup does not
    // come back as user input.
    listen(x);
    object_attach_byptr_register(x, x->view, sym("nobox"));
    patcherview_set_visible(x->view, 1);
    colorpopup_showcolor(x);
    send_colour(x->owner, "picker", 0, edited(x));
    // Recorded last, so a popup whose window could not be made does not become the current one.
    s_current = x;
}

void colorpopup_updateviewrect(t_colorpopup *x, t_rect *anchor)
{
    if (!x->view || !anchor)
        return;
    // The same placement as at show, with the stored flags and offset, so the window keeps its
    // relation to an anchor that moves.
    t_rect r = colorpopup_placement_onscreen(*anchor, x->flags, x->offset);
    object_attr_set_rect(x->view, sym("rect"), &r);
}

void colorpopup_clickinscreen(t_colorpopup *x)
{
    // The popup no longer exists after this, so callers must return without touching x. The test
    // stops a second free when teardown itself triggers this message.
    if (!x->freeing)
        object_free(x);
}

void colorpopup_clickscreen_mousedown(t_colorpopup *x, t_object *hit, t_object *, t_pt, long)
{
    // Needed because the members compared below may be null; without it, a null hit would match a
    // screen that was never made.
    if (!hit)
        return;
    // Menus open on the press, while the palette arrows act on the release, in
    // colorpopup_clickscreen_mouseup.
    if (hit == x->varscreen)
        variation_menu(x);
    else if (hit == x->fillscreen)
        filltype_menu(x);
    else if (hit == x->namescreen)
        colorpopup_choosepalette(&x->host, screen_rect_of(x, hit));
    else if (hit == x->hexscreen)
        hex_menu(x);
}

void colorpopup_clickscreen_mouseup(t_colorpopup *x, t_object *hit, t_object *, t_pt, long)
{
    if (hit && hit == x->nextscreen)
        colorpopup_nextpalette(&x->host);
    else if (hit && hit == x->prevscreen)
        colorpopup_prevpalette(&x->host);
}

/* The colour in atoms 5 to 8 of a control's data. */
bool colour_of(void *data, t_jrgba *colour)
{
    // The first four atoms are the base colour and are skipped; the four after them are the colour
    // shown. Shorter data is refused, leaving the output alone.
    long argc = 0;
    t_atom *argv = nullptr;
    if (!data || atomarray_getatoms(static_cast<t_atomarray *>(data), &argc, &argv) != KERNEL_ERR_NONE || argc < 8)
        return false;
    *colour = {atom_getfloat(argv + 4), atom_getfloat(argv + 5), atom_getfloat(argv + 6), atom_getfloat(argv + 7)};
    return true;
}

void owner_notified(t_colorpopup *x, t_symbol *msg, void *data)
{
    if (msg == sym("attr_modified")) {
        // The data of "attr_modified" is the attribute itself, which is asked for its name.
        t_symbol *name = data ? static_cast<t_symbol *>(object_method(data, sym("getname"))) : nullptr;
        // A colour chosen in an outside picker arrives through this attribute and is treated like
        // one from the controls: applied to the owner, then shown.
        if (name == sym("pickercolor") && !x->busy) {
            t_jrgba picked;
            if (object_attr_getjrgba(x->owner, sym("pickercolor"), &picked) == KERNEL_ERR_NONE) {
                colorpopup_updatecolor(x, &picked);
                colorpopup_showcolor(x);
            }
        } else if (name == sym("color") && !x->busy) {
            // Only the opacity display follows here; the full reload comes with "colorchanged".
            t_jrgba c;
            if (object_attr_getjrgba(x->owner, sym("color"), &c) == KERNEL_ERR_NONE)
                opacity_from_colour(x, &c);
        }
    } else if (msg == sym("colorchanged") && !x->busy && !x->applyingfill) {
        // The owner changed by other means, so all copies are read again before the toolbar, the
        // page and the controls are redrawn from them.
        copy_from_owner(x);
        update_all(x);
        colorpopup_showcolor(x);
    } else if (msg == sym("free")) {
        // Cleared before the popup is freed, so that colorpopup_free does not detach from an
        // object that is going away.
        x->owner = nullptr;
        colorpopup_clickinscreen(x);
    }
}

void icon_released(t_colorpopup *x, t_object *icon)
{
    if (icon == x->legend) {
        // The rainbow icon sends flag 1 and leaves editing alone; choosing a gradient colour below
        // sends flag 0.
        send_colour(x->owner, "picker", 1, edited(x));
        return;
    }
    x->editing = char(icon == x->icon1 ? 0 : icon == x->icon2 ? 1 : 2);
    update_all(x);
    // The settings page has no single colour to pick, so the picker and the controls are left as
    // they are.
    if (x->editing < 2) {
        send_colour(x->owner, "picker", 0, edited(x));
        colorpopup_showcolor(x);
    }
}

void control_notified(t_colorpopup *x, t_object *sender, t_symbol *msg, void *data)
{
    t_jrgba c;
    // The sender decides what a message means. The icons choose what is edited, the editor changes
    // the fill, the grid delivers colours and the row only previews.
    if (msg == sym("mouseup") &&
        (sender == x->legend || sender == x->icon1 || sender == x->icon2 || sender == x->settings)) {
        icon_released(x, sender);
    } else if (sender == x->editor) {
        if (msg == sym("fill_dictionary_changed") && !x->applyingfill)
            apply_gradient_edit(x);
        else if (msg == sym("drag_start") || msg == sym("drag_end"))
            object_method(x->owner, sym("colornotify"),
                          sym(msg == sym("drag_start") ? "colorwell_begintransaction" : "colorwell_endtransaction"));
    } else if (sender == x->slider) {
        // Press and release are passed on as the begin and end of a transaction, so the changes of
        // one drag fall between the two.
        if (msg == sym("slider_mousedown") || msg == sym("slider_mouseup"))
            object_method(x->owner, sym("colornotify"),
                          sym(msg == sym("slider_mousedown") ? "colorwell_begintransaction"
                                                             : "colorwell_endtransaction"));
        else if (msg == sym("modified"))
            opacity_from_slider(x);
    } else if (sender == x->host.grid) {
        // The grid ends the chain of cords, so picks in the strip, field or row reach the owner
        // through here. Colours that come while the popup is showing one are ignored.
        if ((msg == sym("colorchosen") || msg == sym("coloredited")) && !x->busy && colour_of(data, &c)) {
            colorpopup_updatecolor(x, &c);
        } else if (msg == sym("colorstored") && data) {
            // The first atom is the slot that was stored. argc starts at 0, so if the array cannot
            // be read nothing is stored.
            long argc = 0;
            t_atom *argv = nullptr;
            atomarray_getatoms(static_cast<t_atomarray *>(data), &argc, &argv);
            if (argc > 0)
                colorpopup_storecolorinuserpalette(&x->host, long(atom_getlong(argv)));
        }
    } else if (sender == x->row && msg == sym("coloredited") && colour_of(data, &c)) {
        // Shown in the strip and the field, not given to the owner.
        t_atom atoms[11];
        // The row is left out of the boxes updated, as it is the sender and already shows the
        // colour.
        colour_atoms(x, &c, atoms);
        x->busy = 1;
        for (t_object *box : {x->hue, x->field})
            if (box)
                object_method_typed(box, sym("colorinfo"), 11, atoms, nullptr);
        x->busy = 0;
    }
}

t_atom_long colorpopup_notify(t_colorpopup *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // A null sender would match any member that is null. During teardown the detaching and freeing
    // may still notify, and none of that may act on a half-freed popup.
    if (!sender || x->freeing)
        return 0;
    if (sender == x->view) {
        t_symbol *name = msg == sym("attr_modified") && data
                             ? static_cast<t_symbol *>(object_method(data, sym("getname")))
                             : nullptr;
        if (msg == sym("free")) {
            // Cleared first so that colorpopup_free does not detach from a view already being
            // freed. x is gone after the next call, and nothing below uses it.
            x->view = nullptr;
            colorpopup_clickinscreen(x);
        } else if (name == sym("visible") && !object_attr_getlong(x->view, sym("visible"))) {
            x->viewgone = 1; // the view keeps the patcher
            colorpopup_clickinscreen(x);
        }
    } else if (sender == x->patcher && msg == sym("free")) {
        // Stops colorpopup_free from freeing the patcher a second time.
        x->patcher = nullptr;
    } else if (sender == x->owner) {
        owner_notified(x, msg, data);
    } else if (msg == sym("free")) {
        forget_box(x, sender);
    } else {
        control_notified(x, static_cast<t_object *>(sender), msg, data);
    }
    return 0;
}

void *colorpopup_new(t_symbol *, long argc, t_atom *argv)
{
    // At least an owner object and flags are required. Refusing here means the code after it can
    // use x->owner without a test until the owner is freed.
    if (argc < 2 || atom_gettype(argv) != ATOMTYPE_OBJ || !atom_getobj(argv))
        return nullptr;
    auto *x = static_cast<t_colorpopup *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->owner = static_cast<t_object *>(atom_getobj(argv));
    // The owner, its vertical offset and flags; a colour cell gives only
    // the owner and the flags.
    x->offset = argc >= 3 ? atom_getfloat(argv + 1) : 0.0;
    // With two atoms the flags are the second, and with three or more they are the third, after
    // the offset.
    x->flags = long(atom_getlong(argv + (argc >= 3 ? 2 : 1)));
    copy_from_owner(x);
    colorpopup_ensurecurrentpalette();
    // From here on the owner's changes and its end arrive in colorpopup_notify.
    object_attach_byptr_register(x, x->owner, sym("box"));
    return x;
}

void colorpopup_free(t_colorpopup *x)
{
    // Set before anything else, because the steps below notify and detach, and either can lead
    // back into this popup.
    x->freeing = 1;
    if (s_current == x)
        s_current = nullptr;
    // User palettes are written once, at closing, and only if one was changed.
    if (x->host.palettechanged)
        colorpopup_storeuserpalettes();
    // Sent while the popup is still whole, so a client can still use it when it hears of the
    // hiding.
    object_notify(&x->ob, sym("popuphiding"), nullptr);
    if (x->owner)
        object_detach_byptr(x, x->owner);
    // A patcher its view keeps outlives the popup: its boxes must not
    // reach it.
    each_control(x, [x](t_object *box) { object_detach_byptr(x, box); });
    if (x->view)
        object_detach_byptr(x, x->view);
    // The member is cleared before the patcher is freed, so nothing reached from that free finds
    // it. When the view was hidden instead, viewgone is set and the patcher is left to the view.
    if (t_object *patcher = x->patcher) {
        x->patcher = nullptr;
        object_detach_byptr(x, patcher);
        if (!x->viewgone)
            object_free(patcher);
    }
}

} // namespace

void colorpopup_initclass(void)
{
    // Repeated calls return at once, so the class is registered a single time.
    if (s_class)
        return;
    colorpopup_initpalettes();
    t_class *c = class_new("colorpopup", as_method(colorpopup_new), as_method(colorpopup_free),
                           sizeof(t_colorpopup), nullptr, ATOMTYPE_GIMME, 0);
    // ATOMTYPE_CANT marks methods that take raw pointers and structures; they are called directly
    // from C, not through typed messages.
    class_addmethod(c, as_method(colorpopup_show), "show", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorpopup_updateviewrect), "updateviewrect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorpopup_clickinscreen), "clickinscreen", 0);
    class_addmethod(c, as_method(colorpopup_clickscreen_mousedown), "clickscreen_mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorpopup_clickscreen_mouseup), "clickscreen_mouseup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorpopup_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), c);
    s_class = c;
}

t_object *colorpopup_current(void)
{
    // Null while no popup is showing. The result is borrowed and lasts only until that popup
    // closes.
    return s_current ? &s_current->ob : nullptr;
}

t_object *colorpopup_patcherview(t_object *popup)
{
    // The class is compared before the cast, so an object of another class gives null. A popup
    // that has not been shown yet gives null as well.
    return popup && s_class && object_class(popup) == s_class ? reinterpret_cast<t_colorpopup *>(popup)->view : nullptr;
}
