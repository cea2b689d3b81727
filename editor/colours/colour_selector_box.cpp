/*
 * The box class "colorselector": a colour selector with swatches shown in
 * each patcher view of the box.  The user's changes set its "color"; a
 * panel object given by "setpanel" hears each change as "colorchanged".
 */
#include <cstddef>

#include <juce_gui_basics/juce_gui_basics.h>

#include "colour_selector.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"

// Registers a box whose color attribute, four doubles in red, green, blue, alpha order, is the
// state that selector, box and panel share. A user's change reaches the listener, which sets the
// attribute; the setter stores the numbers and shows them quietly in the component, and the notify
// method passes a modified color to the panel. Each new view gets its own component, while the
// listener is made once and lives until the box is freed. Registration has to come first, as
// colorselector_new allocates from s_class.
void colorselector_initclass();

namespace {

class ColorSelectorListener;

// component and panel may be null, and the code using them checks first. The attribute reaches
// color by its offset, so it has to stay an array of four doubles.
struct t_colorselector {
    t_jbox box;
    ColourSelectorWithSwatches *component; // the view owns it once handed over
    ColorSelectorListener *listener;
    double color[4];
    t_object *panel;
};

t_class *s_class = nullptr;

juce::Colour colour_of(const double *c)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                                       static_cast<float>(c[3]));
}

/* The selector's changes become the box's "color". */
class ColorSelectorListener : public juce::ChangeListener {
public:
    explicit ColorSelectorListener(t_colorselector &box) : box_(box) {}
    void changeListenerCallback(juce::ChangeBroadcaster *source) override
    {
        auto *selector = dynamic_cast<JColourSelector *>(source);
        if (!selector)
            return;
        juce::Colour c = selector->getCurrentColour();
        if (!(selector->getFlags() & JColourSelector::showAlphaChannel))
            c = c.withAlpha(1.0f);
        t_atom values[4];
        atom_setfloat(values, c.getFloatRed());
        atom_setfloat(values + 1, c.getFloatGreen());
        atom_setfloat(values + 2, c.getFloatBlue());
        atom_setfloat(values + 3, c.getFloatAlpha());
        // Goes through the attribute and not straight to box_.color, so that the setter runs. The
        // setter shows the colour in the selector again, but quietly, and the selector ignores a
        // colour equal to its own: a byte of 128 becomes about 0.502 and rounds back to 128. So
        // nothing loops and the hue is kept.
        object_attr_setvalueof(&box_.box.b_ob, gensym("color"), 4, values);
    }

private:
    t_colorselector &box_;
};

void show_colour(t_colorselector *x)
{
    if (x->component)
        x->component->setCurrentColour(colour_of(x->color), true);
}

/* "list" with four numbers or more; fewer change nothing. */
void colorselector_list(t_colorselector *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 4 || !argv)
        return;
    // All four atoms are checked before the first is stored, so a list such as 1 0 red 1 leaves
    // the old colour whole.
    for (int i = 0; i < 4; i++)
        if (atom_gettype(argv + i) != ATOMTYPE_LONG && atom_gettype(argv + i) != ATOMTYPE_FLOAT)
            return;
    for (int i = 0; i < 4; i++)
        x->color[i] = atom_getfloat(argv + i);
    show_colour(x);
    jbox_redraw(&x->box);
}

t_kernel_err colorselector_color_set(t_colorselector *x, t_object *, long argc, t_atom *argv)
{
    colorselector_list(x, nullptr, argc, argv);
    return KERNEL_ERR_NONE;
}

void colorselector_setpanel(t_colorselector *x, t_object *panel)
{
    x->panel = panel;
}

void colorselector_newpatcherview(t_colorselector *x, t_object *view)
{
    auto *selector = new ColourSelectorWithSwatches(31, 4, 7);
    selector->setEmbedded(true);
    selector->setVisible(true);
    x->component = selector;
    object_method(view, gensym("setcontainedcomponent"), x, selector);
    if (!x->listener)
        x->listener = new ColorSelectorListener(*x);
    // A fresh selector is white; it takes the box's colour quietly and before the listener is
    // attached, so opening a view doesn't count as a user's change.
    selector->setCurrentColour(colour_of(x->color), true);
    selector->addChangeListener(x->listener);
}

// Only lets go of the component, without deleting it. With the pointer null, show_colour does
// nothing until the next view, which picks the colour up from x->color.
void colorselector_freepatcherview(t_colorselector *x, t_object *)
{
    if (x->component && x->listener)
        x->component->removeChangeListener(x->listener);
    x->component = nullptr;
}

void colorselector_nothing(t_colorselector *, t_object *) {}

t_atom_long colorselector_notify(t_colorselector *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // The order of the tests matters: data is asked for its name only once the message is known to
    // be attr_modified from this box. A change to color ends here and isn't passed on to
    // jbox_notify.
    if (msg == gensym("attr_modified") && sender == x &&
        object_method(data, gensym("getname")) == static_cast<void *>(gensym("color"))) {
        if (x->panel)
            object_method(x->panel, gensym("colorchanged"), x->color);
        return 0;
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

void *colorselector_new(t_symbol *, long argc, t_atom *argv)
{
    if (!object_dictionaryarg(argc, argv))
        return nullptr;
    auto *x = static_cast<t_colorselector *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // The pointers are cleared before jbox_new because colorselector_free, and the setter through
    // show_colour, test them.
    x->component = nullptr;
    x->listener = nullptr;
    x->panel = nullptr;
    for (double &c : x->color)
        c = 0;
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

/* A selector still shown belongs to its view, which deletes it: the box
   only stops listening to it. */
void colorselector_free(t_colorselector *x)
{
    if (x->component && x->listener)
        x->component->removeChangeListener(x->listener);
    // Cleared before jbox_free, so that a freepatcherview or a color set arriving during it finds
    // no component to touch.
    x->component = nullptr;
    jbox_free(&x->box);
    delete x->listener;
}

} // namespace

void colorselector_initclass()
{
    t_class *c = class_new("colorselector", as_method(colorselector_new), as_method(colorselector_free),
                           sizeof(t_colorselector), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY; // made only from a box dictionary
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(colorselector_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorselector_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorselector_nothing), "patcherview_vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorselector_nothing), "patcherview_invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorselector_setpanel), "setpanel", ATOMTYPE_OBJ, 0);
    class_addmethod(c, as_method(colorselector_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(colorselector_notify), "notify", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr,
                                           as_method(colorselector_color_set), 0, offsetof(t_colorselector, color)));
    class_attr_addattr_parse(c, "color", "paint", gensym("long"), 0, "1");
    // The default size, 300 by 420, matches the one the selector gives itself.
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 300. 420.");
    class_register(gensym("box"), c);
    s_class = c;
}
