/*
 * The colour panel object "colorpanel" and the colour proxies
 * "colorproxy" that clients reach it through: which client the panel
 * serves, the gestures a proxy makes of the panel's raw events (with the
 * timer that sees the mouse button go up), and a pick without a client,
 * which colours the front patcher's selection as one edit.
 */
#include "vyl/internal/colorpanel.h"

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dialogs.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"

void colorselector_initclass();

namespace {

// Declared ahead because the timer holds a reference to the panel; timerCallback is defined after
// the struct, where its fields are known.
struct t_colorpanel;

/* Ticks every 100 ms while armed; the mouse button up ends the gesture. */
class ReleaseTimer : public juce::Timer {
public:
    explicit ReleaseTimer(t_colorpanel &panel) : panel_(panel) {}
    void timerCallback() override;

private:
    t_colorpanel &panel_;
};

// There is one panel, s_panel. A null client means that picks go to the front patcher's selection.
// "tracking" is true from a gesture's first colour until its release is seen or the gesture is
// dropped; "shown" is true from a colorpanel_enable with show until the panel closes. The timer is
// made at the first gesture and then reused.
struct t_colorpanel {
    t_object ob;
    t_object *client;
    t_jrgba color;
    bool shown;
    bool tracking;
    ReleaseTimer *timer;
};

struct t_colorproxy {
    t_object ob;
    t_colorproxy_callback callback;
    void *arg;
    // 1: attached, no colour yet; 2: a gesture is running; 3: the gesture has ended. The
    // callback's phases are numbered separately: 1 first colour, 2 further colours, 3 end of the
    // gesture, 4 detached.
    long state;
};

t_class *s_panel_class = nullptr;
t_class *s_proxy_class = nullptr;
t_colorpanel *s_panel = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

void panel_notify(const char *message, void *data = nullptr)
{
    object_notify(s_panel, sym(message), data);
}

void ReleaseTimer::timerCallback()
{
    // The panel reports colours but no release, so the button's present state is polled.
    // "tracking" is cleared before the message goes out, so one release is told once and a gesture
    // begun from within the message keeps its flag.
    if (panel_.tracking && !juce::ModifierKeys::getCurrentModifiersRealtime().isLeftButtonDown()) {
        panel_.tracking = false;
        panel_notify("colormouseup");
    }
}

void panel_arm()
{
    s_panel->tracking = true;
    if (!s_panel->timer)
        s_panel->timer = new ReleaseTimer(*s_panel);
    s_panel->timer->startTimer(100);
}

// Drops the gesture without sending "colormouseup". A proxy in mid-gesture still gets its end,
// from its "paneldetaching" branch.
void panel_disarm()
{
    if (s_panel->timer)
        s_panel->timer->stopTimer();
    s_panel->tracking = false;
}

/* ---- A pick without a client ---- */

/* The attribute a colour goes to: the object's "colorattrname", else
   "color", else the one its style maps to "color"; null when none. */
t_symbol *colour_attribute(t_object *object)
{
    t_symbol *name = object_attr_getsym(object, sym("colorattrname"));
    if (!name || name == sym(""))
        name = sym("color");
    // A name from "colorattrname" that the object does not really have also falls through to the
    // style map.
    if (object_attr_get(object, name))
        return name;
    t_symbol *mapped = object_attr_attrname_forstylemap(object, sym("color"));
    return mapped && object_attr_get(object, mapped) ? mapped : nullptr;
}

std::vector<t_object *> objects_of(t_object *view, const char *attribute)
{
    long count = 0;
    t_atom *atoms = nullptr;
    std::vector<t_object *> out;
    if (object_attr_getvalueof(view, sym(attribute), &count, &atoms) == KERNEL_ERR_NONE)
        for (long i = 0; i < count; i++)
            if (auto *o = static_cast<t_object *>(atom_getobj(atoms + i)))
                out.push_back(o);
    // The atoms were allocated for this call and are freed here; the objects they point to are not
    // owned.
    sysmem_freeptr(atoms);
    return out;
}

t_object *front_patcherview()
{
    t_object *window = interface_gettopnonfloatingwindow();
    // Both class tests come before the result is used as a patcher view; any other front window
    // gives null, and the pick then changes nothing.
    if (!window || object_classname(window) != sym("jwind"))
        return nullptr;
    t_object *target = object_attr_getobj(window, sym("commandtarget"));
    return target && object_classname(target) == sym("patcherview") ? target : nullptr;
}

void colour_selection(const t_jrgba &colour)
{
    t_object *view = front_patcherview();
    t_object *controller = view ? jpatcher_get_controller(patcherview_get_patcher(view)) : nullptr;
    if (!controller)
        return;
    std::vector<t_object *> objects = objects_of(view, "selectedboxes");
    const std::vector<t_object *> lines = objects_of(view, "selectedlines");
    objects.insert(objects.end(), lines.begin(), lines.end());
    // Leaving here keeps a pick with nothing selected from opening an empty transaction.
    if (objects.empty())
        return;
    t_atom values[4];
    atom_setfloat(values, colour.red);
    atom_setfloat(values + 1, colour.green);
    atom_setfloat(values + 2, colour.blue);
    atom_setfloat(values + 3, colour.alpha);
    // "editactive" is raised on the whole selection before the first change and lowered before the
    // transaction ends, also for objects that turn out to have no colour attribute.
    for (t_object *o : objects)
        object_attr_setchar(o, sym("editactive"), 1);
    jpatchercontroller_begintransaction_localized(controller, sym("colorchange"));
    // Objects are set one at a time because the attribute's name can differ between them; the
    // surrounding transaction still makes it one edit.
    for (t_object *o : objects)
        if (t_symbol *attribute = colour_attribute(o)) {
            t_atom one;
            atom_setobj(&one, o);
            jpatchercontroller_setattr(controller, 1, &one, attribute, 0, 4, values);
        }
    for (t_object *o : objects)
        object_attr_setchar(o, sym("editactive"), 0);
    jpatchercontroller_endtransaction(controller);
}

/* ---- The panel's methods ---- */

void colorpanel_colorchanged(t_colorpanel *x, const double *components)
{
    if (!components)
        return;
    const t_jrgba colour = {components[0], components[1], components[2], components[3]};
    // Stored before the notification, which hands clients a pointer to this field rather than to
    // the local copy.
    x->color = colour;
    if (x->client)
        panel_notify("colorchanged", &x->color);
    else
        colour_selection(colour);
}

void colorpanel_panelclosing(t_colorpanel *x)
{
    // Closing a panel that is not shown does nothing, so a second call is harmless.
    if (!x->shown)
        return;
    cocoa_utils_colorpanel_init(nullptr);
    // A null colour asks for release: a current client gets "paneldetaching" and is detached.
    // Without a client this just drops a running gesture.
    colorpanel_enable(x->client, nullptr, 0);
    x->shown = false;
}

void colorpanel_notifymethod(t_colorpanel *x, t_symbol *, t_symbol *msg, void *, void *)
{
    if (msg == sym("free"))
        colorpanel_panelclosing(x);
}

/* ---- The proxy ---- */

void proxy_call(t_colorproxy *x, long phase, const t_jrgba *colour)
{
    x->callback(x->arg, phase, colour);
}

// Turns the panel's raw messages into phases. Three colours and a release give 1, 2, 2, 3; the
// next colour starts again at 1, because the state is then 3 and not 2.
void colorproxy_notifymethod(t_colorproxy *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    if (msg == sym("panelattaching")) {
        x->state = 1;
    } else if (msg == sym("colorchanged")) {
        const auto *colour = static_cast<const t_jrgba *>(data);
        if (x->state == 2) {
            proxy_call(x, 2, colour);
        } else {
            proxy_call(x, 1, colour);
            // Only the first colour of a gesture arms the timer; later ones find state 2 and take
            // the branch above.
            panel_arm();
            x->state = 2;
        }
    } else if (msg == sym("colormouseup")) {
        if (x->state == 1 || x->state == 2) {
            proxy_call(x, 3, nullptr);
            x->state = 3;
        }
    } else if (msg == sym("paneldetaching")) {
        // A proxy that loses the panel in mid-gesture hears the end (3) before the detaching (4),
        // so an edit opened at phase 1 can be closed.
        if (x->state == 2) {
            proxy_call(x, 3, nullptr);
            x->state = 3;
        }
        proxy_call(x, 4, nullptr);
    }
}

void colorproxy_free(t_colorproxy *x)
{
    // Detaches the proxy if it is the current client, so the panel keeps no pointer to it. The
    // callback may run once more from here, with phase 4, so arg must still be valid when a proxy
    // is freed.
    colorpanel_enable(&x->ob, nullptr, 0);
}

void make_panel()
{
    s_panel = static_cast<t_colorpanel *>(object_alloc(s_panel_class));
    s_panel->client = nullptr;
    s_panel->color = {0, 0, 0, 1};
    s_panel->shown = false;
    s_panel->tracking = false;
    s_panel->timer = nullptr;
    // The panel is registered under a unique name so that clients can attach to it and receive its
    // notifications.
    object_register(sym("nobox"), symbol_unique(), s_panel);
}

} // namespace

void colorpanel_initclass(void)
{
    if (s_panel_class)
        return;
    s_panel_class = class_new("colorpanel", nullptr, nullptr, sizeof(t_colorpanel), nullptr, 0);
    class_addmethod(s_panel_class, as_method(colorpanel_colorchanged), "colorchanged", ATOMTYPE_CANT, 0);
    class_addmethod(s_panel_class, as_method(colorpanel_panelclosing), "panelclosing", 0);
    class_addmethod(s_panel_class, as_method(colorpanel_notifymethod), "notify", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), s_panel_class);
    s_proxy_class = class_new("colorproxy", nullptr, as_method(colorproxy_free), sizeof(t_colorproxy), nullptr, 0);
    class_addmethod(s_proxy_class, as_method(colorproxy_notifymethod), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(s_proxy_class, as_method(colorproxy_enable), "enable", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), s_proxy_class);
    colorselector_initclass();
    // Needs s_panel_class, so it comes after the registration above. Until it has run,
    // colorpanel_enable and colorproxy_setcolor do nothing.
    make_panel();
    for (const char *name : {"colorchanged", "paneldetaching", "panelattaching", "colormouseup"})
        sym(name);
}

// A null colour releases the panel, any other makes client the one served. A null client with a
// colour leaves the panel without a client, so that picks colour the selection.
void colorpanel_enable(t_object *client, const t_jrgba *color, long show)
{
    if (!s_panel)
        return;
    t_colorpanel *x = s_panel;
    if (!color) {
        if (x->tracking)
            panel_disarm();
        if (client && client == x->client) {
            // The message must go out before the detaching, or the client would not receive it.
            panel_notify("paneldetaching");
            object_detach_byptr(client, x);
            x->client = nullptr;
        }
        return;
    }
    // When the client changes, the old one is told and then detached, and the new one is attached
    // and then told, so each hears its own message. The same client again gets no messages, just
    // the new colour.
    if (client != x->client) {
        if (x->client) {
            panel_notify("paneldetaching");
            object_detach_byptr(x->client, x);
        }
        x->client = client;
        if (client)
            object_attach_byptr(client, x);
        panel_notify("panelattaching");
    }
    x->color = *color;
    if (!show) {
        cocoa_utils_colorpanel_setcolor(color);
        return;
    }
    cocoa_utils_colorpanel_init(&x->ob);
    cocoa_utils_colorpanel_show(color, 1);
    x->shown = true;
}

t_object *colorproxy_new(t_colorproxy_callback callback, void *arg)
{
    // Refusing a null callback here lets proxy_call use it unchecked. The class exists once
    // colorpanel_initclass has run.
    if (!callback || !s_proxy_class)
        return nullptr;
    auto *x = static_cast<t_colorproxy *>(object_alloc(s_proxy_class));
    x->callback = callback;
    x->arg = arg;
    x->state = 1;
    return &x->ob;
}

void colorproxy_enable(t_object *proxy, const t_jrgba *color, long show)
{
    // While dialogs are suppressed the request is dropped, a release included. colorproxy_free
    // calls colorpanel_enable directly and is not held back by this.
    if (!dialog_getsuppress())
        colorpanel_enable(proxy, color, show);
}

void colorproxy_setcolor(t_object *proxy, const t_jrgba *color)
{
    // A proxy that is not the current client must not change the colour shown for another. No
    // message is sent from here, so the proxy's own callback is not run by this function.
    if (!s_panel || !color || !proxy || proxy != s_panel->client)
        return;
    s_panel->color = *color;
    cocoa_utils_colorpanel_setcolor(color);
}

// True when the panel is open and a pick would go to the selection, the case in which it should
// show the selection's colour.
long colorpanel_wantsselection(void)
{
    return s_panel && s_panel->shown && !s_panel->client;
}

void colorpanel_showselection(const t_jrgba *color)
{
    if (!colorpanel_wantsselection() || !color)
        return;
    s_panel->color = *color;
    cocoa_utils_colorpanel_setcolor(color);
}
