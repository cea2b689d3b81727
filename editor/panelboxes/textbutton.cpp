/*
 * The button "textbutton": its text, centred in the box's font and text
 * colour, over its background colour inside a frame of "color"; while the
 * mouse holds it down the background is its "selectioncolor".  A click
 * sends a bang out of its outlet and tells the objects attached to it
 * "mousedown".
 */
#include "panel_boxes.h"

#include "panel_box.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/outlet.h"
#include "vyl/patcherview.h"
#include "vyl/registration.h"
#include "vyl/textfield.h"

namespace vyl::editor::panels {

namespace {

struct t_textbutton {
    t_jbox box;
    t_outlet *outlet;
    t_jrgba bgcolor;
    t_jrgba selectioncolor;
    char pressed;
};

t_class *s_class = nullptr;

// The text field's justification bits: across and down the middle.
constexpr char kCentred = 4 | 32;

constexpr t_atom_long kFlags = BOXFLAG_TEXTFIELD | BOXFLAG_COLOR | BOXFLAG_DRAWFIRSTIN;

void textbutton_defaults(void *made)
{
    auto *x = static_cast<t_textbutton *>(made);
    x->bgcolor = {0.87, 0.87, 0.87, 1};
    x->selectioncolor = {0.55, 0.55, 0.55, 1};
}

void *textbutton_new(t_symbol *, long argc, t_atom *argv)
{
    t_outlet *outlet = nullptr;
    auto *x = static_cast<t_textbutton *>(new_box(s_class, kFlags, argc, argv, &outlet, textbutton_defaults));
    if (!x)
        return nullptr;
    x->outlet = outlet;
    keep_clicks(&x->box);
    if (x->box.b_textfield) {
        textfield_set_justification(x->box.b_textfield, kCentred);
        textfield_set_wordwrap(x->box.b_textfield, 0);
    }
    jbox_ready(&x->box);
    return x;
}

void textbutton_free(t_textbutton *x)
{
    jbox_free(&x->box);
}

void press(t_textbutton *x, char pressed)
{
    if (x->pressed == pressed)
        return;
    x->pressed = pressed;
    jbox_redraw(&x->box);
}

void textbutton_mousedown(t_textbutton *x, t_object *view, t_pt, long)
{
    if (!view || !patcherview_get_locked(view))
        return;
    press(x, 1);
    object_notify(x, gensym("mousedown"), nullptr);
    outlet_bang(x->outlet);
}

void textbutton_mouseup(t_textbutton *x, t_object *, t_pt, long)
{
    press(x, 0);
}

void textbutton_paint(t_textbutton *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = paint_context(&x->box, view, &r);
    if (!g)
        return;
    fill_rect(g, x->pressed ? x->selectioncolor : x->bgcolor, 0, 0, r.width, r.height);
    t_jrgba frame{};
    jbox_get_color(&x->box.b_ob, &frame);
    if (frame.alpha > 0)
        frame_rect(g, frame, r.width, r.height);
}

} // namespace

void textbutton_initclass()
{
    t_class *c = class_new("textbutton", as_method(textbutton_new), as_method(textbutton_free), sizeof(t_textbutton),
                           nullptr, ATOMTYPE_GIMME, 0);
    jbox_initclass(c, kFlags);
    add_text(c);
    add_colour(c, "bgcolor", long(offsetof(t_textbutton, bgcolor)), "Background Color", "0.87 0.87 0.87 1.");
    add_colour(c, "selectioncolor", long(offsetof(t_textbutton, selectioncolor)), "Pressed Color", "0.55 0.55 0.55 1.");
    class_addmethod(c, as_method(textbutton_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textbutton_mouseup), "mouseup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textbutton_paint), "paint", ATOMTYPE_CANT, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::panels
