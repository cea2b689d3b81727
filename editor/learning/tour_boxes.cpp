/*
 * The boxes a tour stop is made of: "tourmask" (a highlighted area of the
 * stop, or a toolbar command of the tour window) and "tourbutton" (moves
 * the tour or sends a command).  Both tell their guide through
 * notifications; while the stop is unlocked they show as dashed outlines
 * with their command or identifier, and locked they are invisible.
 */
#include "vyl/internal/tour_boxes.h"

#include <cstddef>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/attr_dictionary.h"
#include "vyl/dictionary.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jmouse.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"
#include "vyl/preferences.h"
#include "vyl/registration.h"

namespace {

// The two fields after the box are attributes reached by their offset, so their types must match
// those given to saved() in tourboxes_initclass.
struct TourMask {
    t_jbox box;
    t_symbol *command;
    char clickenabled;
};

struct TourButton {
    t_jbox box;
    t_symbol *identifier;
    // Always 0 or 1 when set through unlockedclick_set, which compares it with the new value to
    // decide whether to change the listener registration.
    char unlockedclick;
};

t_class *s_mask = nullptr, *s_button = nullptr;

/* The dashed outline and the label, drawn only while the view is unlocked. */
void paint_outline(t_object *box, t_object *view, double dash, t_symbol *label)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || jbox_get_rect_for_view(box, view, &r) != KERNEL_ERR_NONE)
        return;
    // Dash and gap have equal length; masks pass 4 and buttons 2, which tells the two kinds of
    // outline apart.
    const double dashes[2] = {dash, dash};
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_set_line_width(g, 1);
    jgraphics_set_dash(g, dashes, 2, 0);
    // The half-unit inset keeps a line of width 1 wholly inside the box: at width 50 its centre
    // runs from 0.5 to 49.5, so the stroke covers 0 to 50.
    jgraphics_rectangle(g, 0.5, 0.5, r.width - 1, r.height - 1);
    jgraphics_stroke(g);
    // The dash pattern is state of the graphics context, so it is cleared before anything else is
    // drawn with it.
    jgraphics_set_dash(g, nullptr, 0, 0);
    if (!label || !*label->s_name)
        return;
    const char *font = preferences_getsystemfontname();
    jgraphics_select_font_face(g, font ? font : "", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL);
    jgraphics_set_font_size(g, 11);
    jgraphics_move_to(g, 4, 14);
    jgraphics_show_text(g, label->s_name);
}

// ---- "tourmask" ----

void mask_paint(TourMask *x, t_object *view)
{
    if (!patcherview_get_locked(view))
        paint_outline(&x->box.b_ob, view, 4, x->command);
}

// An empty symbol counts as no command, just like a null one.
bool has_command(const TourMask *x)
{
    return x->command && *x->command->s_name;
}

// A press on the box itself needs both the switch and a command. The command symbol is sent as the
// notification's data.
void mask_mousedown(TourMask *x, t_object *, t_pt, long)
{
    if (x->clickenabled && has_command(x))
        object_notify(x, gensym("tourmask_mousedown"), x->command);
}

/* A click in the mask's hole of the overlay. */
void mask_toolbarmousedown(TourMask *x)
{
    if (has_command(x))
        object_notify(x, gensym("tourmask_mousedown"), x->command);
    else if (x->clickenabled)
        object_notify(x, gensym("tourmask_mousedown"), nullptr);
}

// ---- "tourbutton" ----

void button_paint(TourButton *x, t_object *view)
{
    if (!patcherview_get_locked(view) && !x->unlockedclick)
        paint_outline(&x->box.b_ob, view, 2, x->identifier);
}

// The identifier goes along as data and tells the guide which button was used; it is passed on as
// it stands, even when null.
void button_tell(TourButton *x, const char *what)
{
    object_notify(x, gensym(what), x->identifier);
}

void button_mousedown(TourButton *x, t_object *, t_pt, long)
{
    button_tell(x, "tour_mousedown");
}

void button_mouseup(TourButton *x, t_object *, t_pt, long)
{
    button_tell(x, "tour_mouseup");
}

void button_mouseenter(TourButton *x, t_object *view, t_pt, long)
{
    jmouse_setcursor(view, &x->box.b_ob, JMOUSE_CURSOR_POINTINGHAND);
}

void button_mouseleave(TourButton *x, t_object *view, t_pt, long)
{
    jmouse_setcursor(view, &x->box.b_ob, JMOUSE_CURSOR_ARROW);
}

/* As a box listener of its patcher: presses of its own box, unlocked. */
void button_boxmousedown(TourButton *x, t_object *box)
{
    if (x->unlockedclick && box == &x->box.b_ob)
        button_tell(x, "tour_mousedown");
}

void button_boxmouseup(TourButton *x, t_object *box)
{
    if (x->unlockedclick && box == &x->box.b_ob)
        button_tell(x, "tour_mouseup");
}

// Adds the button to its patcher's box listeners or takes it off again. Without a patcher it does
// nothing.
void listen(TourButton *x, bool on)
{
    t_object *patcher = jbox_get_patcher(&x->box.b_ob);
    if (!patcher)
        return;
    if (on)
        jpatcher_addboxlistener(patcher, &x->box.b_ob);
    else
        jpatcher_removeboxlistener(patcher, &x->box.b_ob);
}

t_kernel_err unlockedclick_set(TourButton *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_GENERIC;
    // Reduces the number to 0 or 1, so 5 followed by 1 counts as no change.
    const char on = atom_getlong(argv) ? 1 : 0;
    // Registers only on a real change; setting 1 twice therefore does not add the same listener
    // twice.
    if (on != x->unlockedclick)
        listen(x, on);
    x->unlockedclick = on;
    jbox_redraw(&x->box);
    return KERNEL_ERR_NONE;
}

// ---- Both ----

template <class Box>
void *box_new(t_class *c, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<Box *>(object_alloc(c));
    if (!x)
        return nullptr;
    // The object is already allocated at this point, so a failure has to release it before
    // returning null.
    if (jbox_new(&x->box, BOXFLAG_NOBORDER | BOXFLAG_GROWBOTH, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Attributes come after jbox_new because their setters may use the box: unlockedclick_set asks
    // it for its patcher and redraws it.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void *mask_new(t_symbol *, long argc, t_atom *argv)
{
    return box_new<TourMask>(s_mask, argc, argv);
}

void *button_new(t_symbol *, long argc, t_atom *argv)
{
    return box_new<TourButton>(s_button, argc, argv);
}

void mask_free(TourMask *x)
{
    jbox_free(&x->box);
}

// The listener has to go before jbox_free, while the box can still name its patcher; otherwise the
// patcher would keep a pointer to a freed button.
void button_free(TourButton *x)
{
    if (x->unlockedclick)
        listen(x, false);
    jbox_free(&x->box);
}

// Adds an attribute stored directly in the object at the given offset and marks it with "save" and
// "paint". A null setter leaves the plain store into the field; a setter is needed only where a
// change has side effects.
void saved(t_class *c, const char *name, t_symbol *type, long offset, method set)
{
    class_addattr(c, attr_offset_new(name, type, 0, nullptr, set, offset));
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
}

// Does the setup both classes share and stops before registration. The caller still has to add
// attributes and methods, register the class and keep the pointer.
t_class *make(const char *name, method made, method freed, long size)
{
    t_class *c = class_new(name, made, freed, size, nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 50. 50.");
    return c;
}

} // namespace

// Each class has its own guard, so repeated calls are harmless. The static pointers are filled
// only after registration, and the constructors allocate from them.
void tourboxes_initclass(void)
{
    tourholder_initclass();
    if (!s_mask) {
        t_class *c = make("tourmask", as_method(mask_new), as_method(mask_free), sizeof(TourMask));
        saved(c, "command", gensym("symbol"), offsetof(TourMask, command), nullptr);
        saved(c, "clickenabled", gensym("char"), offsetof(TourMask, clickenabled), nullptr);
        class_attr_addattr_parse(c, "clickenabled", "style", gensym("symbol"), 0, "onoff");
        class_addmethod(c, as_method(mask_paint), "paint", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(mask_mousedown), "mousedown", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(mask_toolbarmousedown), "toolbarmousedown", ATOMTYPE_CANT, 0);
        class_register(gensym("box"), c);
        s_mask = c;
    }
    if (!s_button) {
        t_class *c = make("tourbutton", as_method(button_new), as_method(button_free), sizeof(TourButton));
        saved(c, "identifier", gensym("symbol"), offsetof(TourButton, identifier), nullptr);
        // This attribute has its own setter because changing it must also add or remove the box
        // listener.
        saved(c, "unlockedclick", gensym("char"), offsetof(TourButton, unlockedclick), as_method(unlockedclick_set));
        class_attr_addattr_parse(c, "unlockedclick", "style", gensym("symbol"), 0, "onoff");
        class_attr_addattr_parse(c, "unlockedclick", "label", gensym("symbol"), 0, "Unlocked Click");
        const struct {
            // The last two entries are the listener calls; the others are the box's own events.
            method fn;
            const char *name;
        } methods[] = {
            {as_method(button_paint), "paint"},           {as_method(button_mousedown), "mousedown"},
            {as_method(button_mouseup), "mouseup"},       {as_method(button_mouseenter), "mouseenter"},
            {as_method(button_mouseleave), "mouseleave"}, {as_method(button_boxmousedown), "boxmousedown"},
            {as_method(button_boxmouseup), "boxmouseup"},
        };
        for (const auto &m : methods)
            class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
        class_register(gensym("box"), c);
        s_button = c;
    }
}
