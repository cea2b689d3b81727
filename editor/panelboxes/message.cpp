/*
 * The message box "message": a text box whose text goes out as messages
 * (message_text.h) at a bang, or at a click in a locked patcher; "set"
 * replaces the text without sending it.
 */
#include "panel_boxes.h"

#include "message_text.h"
#include "panel_box.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/outlet.h"
#include "vyl/patcherview.h"

namespace vyl::editor::panels {

namespace {

// Holds little of its own: the text lives in the box's text field, and each bang reads it from
// there and passes it with the outlet to message_text_send, which splits it into messages. A click
// in a locked patcher ends in the same message_bang. message_initclass has to run before a box can
// be made, since message_new allocates from the s_class it stores.
struct t_message {
    t_jbox box;
    t_outlet *outlet;
    t_jrgba bgcolor;
};

t_class *s_class = nullptr;

constexpr t_atom_long kFlags = BOXFLAG_TEXTFIELD | BOXFLAG_DRAWFIRSTIN;

// Runs inside new_box before the dictionary is applied, so a saved bgcolor replaces this grey.
void message_defaults(void *made)
{
    auto *x = static_cast<t_message *>(made);
    x->bgcolor = {0.87, 0.87, 0.87, 1};
}

void *message_new(t_symbol *, long argc, t_atom *argv)
{
    t_outlet *outlet = nullptr;
    auto *x = static_cast<t_message *>(new_box(s_class, kFlags, argc, argv, &outlet, message_defaults));
    if (!x)
        return nullptr;
    x->outlet = outlet;
    // Works on the text field, so it comes after new_box; with editing on click left on, a click
    // would be taken for the text instead of reaching message_mousedown.
    keep_clicks(&x->box);
    jbox_ready(&x->box);
    return x;
}

void message_free(t_message *x)
{
    jbox_free(&x->box);
}

void message_bang(t_message *x)
{
    message_text_send(x->outlet, text_of_box(&x->box));
}

void message_mousedown(t_message *x, t_object *view, t_pt, long)
{
    // Without a view, or while the patcher is unlocked, a click sends nothing.
    if (view && patcherview_get_locked(view))
        message_bang(x);
}

void message_paint(t_message *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = paint_context(&x->box, view, &r);
    if (!g)
        return;
    fill_rect(g, x->bgcolor, 0, 0, r.width, r.height);
}

} // namespace

void message_initclass()
{
    t_class *c = class_new("message", as_method(message_new), as_method(message_free), sizeof(t_message), nullptr,
                           ATOMTYPE_GIMME, 0);
    jbox_initclass(c, kFlags);
    add_text(c);
    add_colour(c, "bgcolor", long(offsetof(t_message, bgcolor)), "Background Color", "0.87 0.87 0.87 1.");
    class_addmethod(c, as_method(message_bang), "bang", 0);
    class_addmethod(c, as_method(message_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(message_paint), "paint", ATOMTYPE_CANT, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::panels
