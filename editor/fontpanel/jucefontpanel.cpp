/*
 * The kernel object "jucefontpanel" that owns the Fonts panel's component
 * and its floating window "Fonts" (closing it hides it), and the
 * application shell's font panel hooks, which reach it.
 */
#include "vyl/internal/jucefontpanel.h"

#include <cmath>

#include "font_panel_component.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/jgraphics_util.h"
#include "vyl/internal/types.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/attr_attr.h"
#include "vyl/class.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/quittask.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

using vyl::editor::FontPanelColorProvider;
using vyl::editor::FontPanelComponent;

namespace {

// Keeps one shared Fonts panel as a kernel object, made the first time it is needed and freed at
// quit or earlier. Creating it registers the class, builds the component, opens a floating "jwind"
// window with the object as its owner and attaches to the application object, whose colour theme
// changes then reach the component through notify. The application shell arrives through three
// hooks: showing creates the panel when there is none, while the visibility query and the
// selection update leave a missing panel missing. Freeing undoes the steps from the outside in:
// notifications, window, component.
struct t_jucefontpanel {
    t_object ob;
    FontPanelComponent *component;
    t_object *window;
};

// Set as the last step of jucefontpanel_initclass, so a non-null value means the class is complete
// and registered.
t_class *s_class = nullptr;
// The shared panel, filled by jucefontpanel_getinstance and set back to null by
// jucefontpanel_free. Panels made directly with jucefontpanel_new are not recorded here.
t_jucefontpanel *s_instance = nullptr;

t_kernel_err answer_floats(long *count, t_atom **atoms, const double (&values)[4])
{
    char alloc = 0;
    // The null tests come first because the allocation and the writes below go through both
    // pointers.
    if (!count || !atoms || atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    for (int i = 0; i < 4; ++i)
        atom_setfloat(*atoms + i, values[i]);
    *count = 4;
    return KERNEL_ERR_NONE;
}

// The setter for "bgcolor" and "title": it changes nothing and reports an error, which makes both
// attributes read-only.
t_kernel_err refuse(t_jucefontpanel *, t_object *, long, t_atom *)
{
    return KERNEL_ERR_GENERIC;
}

// Reads the colour provider on each call instead of keeping a copy, so the answer follows the
// provider's current background. The order is red, green, blue, alpha, each from 0 to 1.
t_kernel_err bgcolor_get(t_jucefontpanel *, t_object *, long *count, t_atom **atoms)
{
    const juce::Colour c = FontPanelColorProvider::getInstance().background;
    return answer_floats(count, atoms, {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()});
}

t_kernel_err title_get(t_jucefontpanel *, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (!count || !atoms || atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    atom_setsym(*atoms, gensym("Fonts"));
    return KERNEL_ERR_NONE;
}

// Hands the component out both through out, which may be null, and as the result. The panel keeps
// ownership, so the pointer is good only until jucefontpanel_free.
void *getcomponent(t_jucefontpanel *x, void **out)
{
    if (out)
        *out = x->component;
    return x->component;
}

// Marks whatever command it is asked about as handled, but returns 1 only for "close". For "save",
// say, *handled becomes 1 and the result is 0.
long updatecommand(t_jucefontpanel *, t_symbol *name, t_atom_long *handled)
{
    if (handled)
        *handled = 1;
    return name == gensym("close") ? 1 : 0;
}

t_kernel_err notify(t_jucefontpanel *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // data is tested before it is asked for its name, and the sender must be the same application
    // object that attach_application attached to. Changes to attributes other than "colortheme"
    // are ignored.
    if (msg == gensym("attr_modified") && sender == gensym("vyl")->s_thing && data && x->component &&
        object_method(data, gensym("getname")) == gensym("colortheme"))
        x->component->notifyColorThemeChanged();
    return KERNEL_ERR_NONE;
}

// Called with true at creation and false at the start of freeing. Without an application object
// bound to "vyl" it does nothing either way.
void attach_application(t_jucefontpanel *x, bool on)
{
    t_object *app = gensym("vyl")->s_thing;
    if (!app)
        return;
    if (on)
        object_attach_byptr_register(x, app, gensym("nobox"));
    else
        object_detach_byptr(x, app);
}

void free_at_quit(void *)
{
    // The panel may have been freed before quitting; jucefontpanel_free has then cleared
    // s_instance and there is nothing left to do.
    if (s_instance)
        object_free(s_instance);
}

} // namespace

// Answers left, top, width and height. A showing panel gives its position on the screen, a hidden
// one the bounds it holds itself.
t_kernel_err jucefontpanel_attrgetwindowrect(t_object *panel, t_object *, long *count, t_atom **atoms)
{
    auto *x = reinterpret_cast<t_jucefontpanel *>(panel);
    if (!x->component)
        return KERNEL_ERR_GENERIC;
    juce::Rectangle<int> r = x->component->isShowing() ? x->component->getScreenBounds() : x->component->getBounds();
    // A hidden panel still at 0, 0 is reported at 100, 100 with its size kept: 0 0 300 400 becomes
    // 100 100 300 400. One at 0, 50 is reported unchanged.
    if (!x->component->isShowing() && r.getX() == 0 && r.getY() == 0)
        r.setPosition(100, 100);
    return answer_floats(count, atoms, {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())});
}

t_kernel_err jucefontpanel_attrsetwindowrect(t_object *panel, t_object *, long count, t_atom *atoms)
{
    auto *x = reinterpret_cast<t_jucefontpanel *>(panel);
    if (count < 4 || !atoms || !x->component)
        return KERNEL_ERR_GENERIC;
    const double left = atom_getfloat(atoms), top = atom_getfloat(atoms + 1);
    const double right = left + atom_getfloat(atoms + 2), bottom = top + atom_getfloat(atoms + 3);
    // The edges are rounded outwards, not the sizes, so the whole-pixel rectangle covers the one
    // asked for. With 10.4 20.6 100.2 50 the edges are 10.4, 20.6, 110.6 and 70.6, which gives x
    // 10, y 20, width 111 - 10 = 101 and height 71 - 20 = 51.
    const int x0 = static_cast<int>(std::floor(left)), y0 = static_cast<int>(std::floor(top));
    x->component->setBounds(x0, y0, static_cast<int>(std::ceil(right)) - x0, static_cast<int>(std::ceil(bottom)) - y0);
    return KERNEL_ERR_NONE;
}

void jucefontpanel_initclass(void)
{
    // jucefontpanel_new calls this for every panel, so repeated calls must not register the class
    // again.
    if (s_class)
        return;
    t_class *c = class_new("jucefontpanel", as_method(jucefontpanel_new), as_method(jucefontpanel_free),
                           sizeof(t_jucefontpanel), nullptr, 0);
    class_addmethod(c, as_method(getcomponent), "getcomponent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    const struct {
        const char *name;
        method get, set;
    } attributes[] = {
        {"windowrect", as_method(jucefontpanel_attrgetwindowrect), as_method(jucefontpanel_attrsetwindowrect)},
        {"bgcolor", as_method(bgcolor_get), as_method(refuse)},
        {"title", as_method(title_get), as_method(refuse)},
    };
    for (const auto &a : attributes) {
        class_addattr(c, attribute_new(a.name, gensym("float64"), 0, a.get, a.set));
        class_attr_addattr_parse(c, a.name, "paint", gensym("long"), 0, "1");
    }
    class_register(gensym("nobox"), c);
    s_class = c;
}

t_object *jucefontpanel_new(void)
{
    jucefontpanel_initclass();
    auto *x = static_cast<t_jucefontpanel *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // The unique name keeps panels apart should more than one be made.
    object_register(gensym("nobox"), symbol_unique(), x);
    // The component exists before the window is opened, so getcomponent already has an answer once
    // the window receives this object as its owner.
    x->component = new FontPanelComponent();
    t_atom owner;
    atom_setobj(&owner, x);
    x->window = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &owner));
    if (x->window) {
        object_attr_setlong(x->window, gensym("floating"), 1);
        object_method(x->window, gensym("retain"));
    }
    attach_application(x, true);
    return &x->ob;
}

void jucefontpanel_free(t_object *panel)
{
    auto *x = reinterpret_cast<t_jucefontpanel *>(panel);
    // Detaching comes first so that no theme change reaches a half-freed panel. The window goes
    // before the component it was opened for, and the pointer is then nulled because the other
    // functions test it.
    attach_application(x, false);
    if (s_instance == x)
        s_instance = nullptr;
    if (x->window)
        object_free(x->window);
    delete x->component;
    x->component = nullptr;
}

t_object *jucefontpanel_getinstance(void)
{
    if (!s_instance) {
        s_instance = reinterpret_cast<t_jucefontpanel *>(jucefontpanel_new());
        // Installed again if a freed panel is replaced by a new one; the extra task finds
        // s_instance null and does nothing.
        quittask_install(as_method(free_at_quit), nullptr);
    }
    return &s_instance->ob;
}

// Goes through jucefontpanel_getinstance, so even a request to hide creates the panel if there is
// none.
void jucefontpanel_show(long visible)
{
    auto *x = reinterpret_cast<t_jucefontpanel *>(jucefontpanel_getinstance());
    if (x && x->window)
        object_method(x->window, gensym(visible ? "vis" : "invis"));
}

long jucefontpanel_isvisible(void)
{
    return s_instance && s_instance->component && s_instance->component->isShowing();
}

// A selection sent before the panel exists is dropped. The bits of mixed blank the parts that have
// no single value: 1 the family, 2 the style, 4 the size. With mixed 5 the component gets an empty
// family, the real style and size 0.
void jucefontpanel_setselection(const char *fontname, const t_jrgba *, long fixedwidth, long mixed, double size)
{
    if (!s_instance || !s_instance->component)
        return;
    t_symbol *family = nullptr, *style = nullptr;
    jfont_normalizefontname(fontname ? fontname : "", &family, &style);
    s_instance->component->setSelection((mixed & 1) ? juce::String() : juce::String::fromUTF8(family->s_name),
                                        (mixed & 2) ? juce::String() : juce::String::fromUTF8(style->s_name),
                                        (mixed & 4) ? 0.0f : static_cast<float>(size), fixedwidth != 0);
}

// Until this has run, the shell's three font panel hooks do not lead here.
void jucefontpanel_install(void)
{
    g_appshell_hooks.fontpanel_show = jucefontpanel_show;
    g_appshell_hooks.fontpanel_isvisible = jucefontpanel_isvisible;
    g_appshell_hooks.fontpanel_setselection = jucefontpanel_setselection;
}
