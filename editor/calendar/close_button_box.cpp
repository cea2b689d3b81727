/*
 * The box class "closebutton": a close button in a patcher view, painted
 * in the box's "bgcolor" (the disc) and "color" (the cross); a click
 * makes the box tell its clients "mousedown".
 */
#include <cstddef>

#include "../frame/close_button.h"
#include "box_parts.h"
#include "vyl/internal/calendar_boxes.h"

#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/registration.h"
#include "vyl/atom_format.h"
#include "vyl/dictionary.h"
#include "vyl/attr_dictionary.h"
#include "vyl/jbox.h"

namespace {

// Gives a box its CloseButton component in a patcher view that can contain one, and ties the two
// together. closebutton_initclass registers the class and its handlers, closebutton_new fills the
// two colours, and closebutton_newpatcherview later makes the component and records it in the
// component field. The notify, view and free handlers share that field and test it for null before
// they use it.
struct t_closebutton {
    t_jbox box;
    vyl::editor::CloseButton *component;
    t_jrgba bgcolor;
    t_jrgba color;
};

t_class *s_class = nullptr;

t_jrgba named(const char *name)
{
    // Opaque black is the answer if the lookup writes nothing; the off colour only fills the third
    // argument and is dropped.
    t_jrgba colour = {0, 0, 0, 1}, off;
    jcolor_getcolor(gensym(name), &colour, &off);
    return colour;
}

void closebutton_click(t_closebutton *x)
{
    object_notify(x, gensym("mousedown"), nullptr);
}

void closebutton_newpatcherview(t_closebutton *x, t_object *view)
{
    if (!view || !zgetfn(view, gensym("setcontainedcomponent")))
        return;
    auto *component = new vyl::editor::CloseButton({});
    component->setOwner(&x->box.b_ob);
    // The pointer is kept only if the hand-over succeeded; otherwise the field becomes null and
    // the other handlers skip the button.
    x->component = vyl::calendar_boxes::hand_component(&x->box.b_ob, view, component) ? component : nullptr;
}

void closebutton_nothing(t_closebutton *, t_object *)
{
}

/* The view deletes the button soon: it must not reach the box then. */
void closebutton_freepatcherview(t_closebutton *x, t_object *)
{
    if (x->component)
        x->component->setOwner(nullptr);
    // Cleared so that a later attribute change or closebutton_free doesn't touch a component the
    // view has deleted.
    x->component = nullptr;
}

t_atom_long closebutton_notify(t_closebutton *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // A change to the box's own attributes, such as bgcolor, needs a fresh paint; the same message
    // from another sender doesn't. Every message still goes on to jbox_notify.
    if (msg == gensym("attr_modified") && sender == x && x->component)
        x->component->repaint();
    return jbox_notify(&x->box, s, msg, sender, data);
}

void *closebutton_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_closebutton *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // The defaults go in before attr_dictionary_process, so that colours found in the dictionary
    // replace them and not the other way round.
    x->bgcolor = named("toolbar_enabled_off");
    x->color = named("toolbar_background_active");
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void closebutton_free(t_closebutton *x)
{
    // The component can outlive the box, so its link back is cut first.
    if (x->component)
        x->component->setOwner(nullptr);
    jbox_free(&x->box);
}

} // namespace

void closebutton_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("closebutton", as_method(closebutton_new), as_method(closebutton_free),
                           sizeof(t_closebutton), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY; // made only from a box dictionary
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(closebutton_click), "click", 0);
    class_addmethod(c, as_method(closebutton_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(closebutton_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(closebutton_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
    for (const char *nothing : {"patcherview_vis", "patcherview_invis"})
        class_addmethod(c, as_method(closebutton_nothing), nothing, ATOMTYPE_CANT, 0);
    vyl::calendar_boxes::add_colour(c, "bgcolor", offsetof(t_closebutton, bgcolor));
    vyl::calendar_boxes::add_colour(c, "color", offsetof(t_closebutton, color));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 13 13");
    class_register(gensym("box"), c);
    s_class = c;
}
