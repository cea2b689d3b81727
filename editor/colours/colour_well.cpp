/*
 * The box class "colorwell": a colour (or a two-colour fill) shown as a
 * round swatch or a small preview drawing.  A click opens the colour popup
 * under it, "picker" the shared colour panel through a colour proxy.  The
 * well never colours anything itself: it keeps the fill and tells its
 * clients ("colorchanged", "colorchange", the transaction's begin and end,
 * "colorwell_stop"), and whoever owns it applies the colour.
 */
#include "colour_well.h"

#include <cstddef>
#include <cstdint>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/colorpanel.h"
#include "vyl/internal/colorwell.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attr_geometry.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/systime.h"

namespace {

// Null until colorwell_initclass has run; it is both the class that colorwell_new allocates from
// and the mark that registration is done.
t_class *s_class = nullptr;

t_object *as_object(t_colorwell *x)
{
    return &x->box.b_ob;
}

// Clients get the message with no data unless the caller passes some; "colorchange" passes the
// well's own fill by address, not a copy.
void notify_clients(t_colorwell *x, const char *message, void *data = nullptr)
{
    object_notify(as_object(x), gensym(message), data);
}

void draw_pressed(t_colorwell *x, bool on)
{
    // The well can exist without a component, before a view has made one or after the view has let
    // it go.
    if (x->component)
        x->component->setPressed(on);
}

/* A proxy the panel has left is freed at the next chance: the panel is
   still busy with it while it says so. */
void free_left_proxy(t_colorwell *x)
{
    if (t_object *left = x->leftproxy) {
        // Cleared before the free, so that a call coming back into the well meanwhile cannot free
        // the same proxy twice.
        x->leftproxy = nullptr;
        object_free(left);
    }
}

// Drops both proxies, the one in use and the one left behind. x->proxy is emptied before the panel
// is told to let go: should that call back with event 4, the callback finds no proxy to move to
// leftproxy, and the free below stays the single one.
void free_proxy(t_colorwell *x)
{
    free_left_proxy(x);
    t_object *proxy = x->proxy;
    x->proxy = nullptr;
    if (!proxy)
        return;
    colorpanel_enable(proxy, nullptr, 0);
    object_free(proxy);
}

/* The popup went: the well remembers when, so the click that closed it
   does not open it again. */
void popup_gone(t_colorwell *x)
{
    x->popup = nullptr;
    // colorwell_popupmayopen measures from this time.
    x->popupclosetime = systime_ms();
    free_proxy(x);
}

// What the colour proxy calls, with the well as its argument. Events 1 and 3 bracket a transaction
// and may carry a colour too; event 4 says that the panel has gone to something else. A colour
// lands in "pickercolor", not in the fill, so it is for the owner to apply it.
void colorwell_changecallback(void *arg, long event, const t_jrgba *colour)
{
    auto *x = static_cast<t_colorwell *>(arg);
    if (event == 1)
        notify_clients(x, "colorwell_begintransaction");
    else if (event == 3)
        notify_clients(x, "colorwell_endtransaction");
    if (event == 4) {
        notify_clients(x, "colorwell_stop");
        draw_pressed(x, false);
        // The proxy is the caller here, so it is set aside rather than freed. A proxy set aside
        // earlier is no longer calling and goes now.
        if (x->proxy) {
            free_left_proxy(x);
            x->leftproxy = x->proxy;
            x->proxy = nullptr;
        }
        return;
    }
    if (colour) {
        t_atom atoms[4];
        const double c[4] = {colour->red, colour->green, colour->blue, colour->alpha};
        for (int i = 0; i < 4; ++i)
            atom_setfloat(atoms + i, c[i]);
        // Set through the attribute rather than the field, so that those who listen for attribute
        // changes hear of the new colour.
        object_attr_setvalueof(as_object(x), gensym("pickercolor"), 4, atoms);
    }
}

/* The box's rectangle in the view, its corner in whole screen pixels. */
t_rect colorwell_globalrect(t_colorwell *x, t_object *view)
{
    // Stays all zero without a view, or when the box has no rectangle in it.
    t_rect r = {0, 0, 0, 0};
    if (!view || jbox_get_rect_for_view(as_object(x), view, &r) != KERNEL_ERR_NONE)
        return r;
    t_atom_long sx = 0, sy = 0;
    // Only the corner is converted; width and height stay as the view gave them. A view without
    // this method leaves the corner in the view's own coordinates.
    if (method m = object_getmethod(view, gensym("canvastoscreen"))) {
        vyl::native::call_as<void>(m, view, r.x, r.y, &sx, &sy);
        r.x = static_cast<double>(sx);
        r.y = static_cast<double>(sy);
    }
    return r;
}

t_object *first_view(t_colorwell *x)
{
    t_object *patcher = jbox_get_patcher(as_object(x));
    return patcher ? jpatcher_get_firstview(patcher) : nullptr;
}

// Puts the shared panel to work for this well. The proxy is made on first use and kept for later
// calls until the panel leaves it or the popup closes. A null colour means the fill's plain
// colour; when no proxy can be made, nothing changes on screen.
void colorwell_picker(t_colorwell *x, long mode, t_jrgba *colour)
{
    free_left_proxy(x);
    if (!x->proxy)
        x->proxy = colorproxy_new(colorwell_changecallback, x);
    if (!x->proxy)
        return;
    colorproxy_enable(x->proxy, colour ? colour : &x->fill.color, mode);
    draw_pressed(x, true);
}

void colorwell_updatecolor(t_colorwell *x, t_jrgba *colour)
{
    if (x->component) {
        // The component draws fills from a copy of its own, so a change to x->fill has to be
        // handed over.
        x->component->setFill(x->fill);
        x->component->repaint();
    }
    notify_clients(x, "colorchange", &x->fill);
    colorwell_picker(x, 0, colour);
}

// Shows a fill and, as the caller chooses, keeps it and tells the clients. With store at 0 the
// component gets the new fill while "get" still returns the old one.
void colorwell_set(t_colorwell *x, t_fillspec *fill, long store, long notify)
{
    if (!fill)
        return;
    if (x->component) {
        x->component->setFill(*fill);
        // This just marks the component for painting. The plain colour is read from x->fill when
        // painting happens, by which time the store below is done.
        x->component->repaint();
    }
    if (store) {
        x->fill = *fill;
        jbox_redraw(&x->box);
    }
    // Sent after the store, so a client that answers by asking for the fill gets the new one.
    if (notify)
        notify_clients(x, "colorchanged");
}

void colorwell_get(t_colorwell *x, t_fillspec *out)
{
    if (out)
        *out = x->fill;
}

// Lets another object send a message in the well's name to the well's clients.
void colorwell_colornotify(t_colorwell *x, t_symbol *message)
{
    if (message)
        object_notify(as_object(x), message, nullptr);
}

void colorwell_vis(t_colorwell *x, t_object *view)
{
    // A view already attached is left alone, so it is not attached twice. The well follows one
    // view at a time, and a new one replaces the last.
    if (!view || x->view == view)
        return;
    if (x->view)
        object_detach_byptr(x, x->view);
    x->view = view;
    // Being attached is what brings the view's "attr_modified" and "free" to colorwell_notify,
    // where the popup is moved and x->view cleared.
    object_attach_byptr_register(x, view, gensym("nobox"));
}

void colorwell_invis(t_colorwell *x, t_object *view)
{
    // Another view going away must not cut the tie to the one being followed.
    if (!view || view != x->view)
        return;
    object_detach_byptr(x, view);
    x->view = nullptr;
}

void colorwell_newpatcherview(t_colorwell *x, t_object *view)
{
    if (!view || !zgetfn(view, gensym("setcontainedcomponent")))
        return;
    auto *component = new ColorWellComponent(x);
    // Tells after the call whether the component still exists; the plain pointer could not.
    juce::Component::SafePointer<ColorWellComponent> kept(component);
    x->component = component;
    // A view that shows no such box deletes it at once.
    object_method(view, gensym("setcontainedcomponent"), x, component);
    if (!kept)
        x->component = nullptr;
}

/* The view deletes the component soon: it must not reach the box then. */
void colorwell_freepatcherview(t_colorwell *x, t_object *)
{
    if (x->component)
        x->component->forgetBox();
    x->component = nullptr;
}

t_symbol *attribute_name(void *attr)
{
    // Null when the notice carries no attribute. It then equals none of the names compared with
    // it, so callers need no check.
    return attr ? static_cast<t_symbol *>(object_method(attr, gensym("getname"))) : nullptr;
}

/* The open popup follows the box when the view moves or scrolls. */
void follow_view(t_colorwell *x, t_object *view)
{
    // The caller has made sure that x->popup is set; it is used below without a check.
    t_rect r = {0, 0, 0, 0};
    if (jbox_get_rect_for_view(as_object(x), view, &r) != KERNEL_ERR_NONE || r.x == x->lastviewrect.x)
        return;
    x->lastviewrect = r;
    t_rect screen = colorwell_globalrect(x, view);
    object_method(x->popup, gensym("updateviewrect"), &screen);
}

// Brings the component up to date after one of the well's own attributes changed. The parts of a
// fill are copied again and a new preview name loads its drawing; for other attributes a repaint
// is enough.
void refresh_component(t_colorwell *x, t_symbol *name)
{
    if (!x->component)
        return;
    static const char *const fillnames[] = {"filltype", "angle", "proportion", "color1", "color2"};
    for (const char *n : fillnames)
        if (name == gensym(n))
            x->component->setFill(x->fill);
    if (name == gensym("preview"))
        x->component->getPreview();
    x->component->repaint();
}

// Hears the popup, the view and the well itself, told apart by sender. Whatever is handled here,
// the message still goes on to jbox_notify, which gives the result.
t_atom_long colorwell_notify(t_colorwell *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    if (msg == gensym("free")) {
        draw_pressed(x, false);
        if (sender && sender == x->popup)
            popup_gone(x);
        // The view is on its way out, so its pointer is just dropped; keeping it would have later
        // calls use a freed object.
        if (sender && sender == x->view)
            x->view = nullptr;
    } else if (msg == gensym("popuphiding")) {
        popup_gone(x);
        draw_pressed(x, false);
        jbox_redraw(&x->box);
    } else if (msg == gensym("attr_modified")) {
        t_symbol *name = attribute_name(data);
        if (sender == x)
            refresh_component(x, name);
        // The view's changes matter here while a popup is open, since there is otherwise nothing
        // to move. A change of the well's own "color" in that time is passed on to the clients as
        // "colorchanged".
        if (x->popup && sender && sender != x && (name == gensym("rect") || name == gensym("visiblecanvasrect")))
            follow_view(x, static_cast<t_object *>(sender));
        else if (x->popup && sender == x && name == gensym("color"))
            notify_clients(x, "colorchanged");
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

t_kernel_err preview_set(t_colorwell *x, t_object *, long argc, t_atom *argv)
{
    // Anything but a symbol, including no arguments, gives the symbol for no name, so the field
    // does not become null.
    x->preview = argc > 0 && argv && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : gensym("");
    return KERNEL_ERR_NONE;
}

// Makes a well from a box dictionary and returns null without one. The defaults are written first
// and the dictionary's attributes after them, so saved values win and missing ones keep the
// default. jbox_ready comes once the attributes are in place.
void *colorwell_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_colorwell *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->colorattrname = gensym("color");
    x->popupoffset = 4;
    x->preview = x->dragrole = x->captiontext = x->stylemapname = gensym("");
    x->enable = 1;
    x->fill.color = x->fill.color1 = {0, 0, 0, 1};
    x->fill.color2 = x->bgcolor = x->pickercolor = {1, 1, 1, 1};
    x->fill.angle = 270;
    x->fill.proportion = 0.5;
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // The caption is optional: without its class x->caption stays unset, and colorwell_showcaption
    // and colorwell_hidecaption do nothing.
    if (class_findbyname(gensym("nobox"), gensym("caption")))
        x->caption = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("caption"), 0, nullptr));
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

// Takes the well apart while its box still works, with jbox_free last. The proxies go first
// because they hold the well as their callback's argument.
void colorwell_free(t_colorwell *x)
{
    free_proxy(x);
    if (x->view)
        object_detach_byptr(x, x->view);
    x->view = nullptr;
    if (t_object *popup = x->popup) {
        // Forgotten and detached before it is freed, so the popup's "free" notice does not come
        // back to a well that is half gone.
        x->popup = nullptr;
        object_detach_byptr(x, popup);
        object_free(popup);
    }
    if (x->caption)
        object_free(x->caption);
    if (x->component)
        x->component->forgetBox();
    jbox_free(&x->box);
}

// Binds an attribute straight to a field of the record. Type and offset must match the field, as
// values are written there directly unless a setter is given.
void add_attr(t_class *c, const char *name, const char *type, long offset, method set = nullptr)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, set, offset));
}

// A colour is handled as four float64 values in a row, the layout of t_jrgba. The "paint" mark has
// the box redrawn when the colour changes.
void add_colour(t_class *c, const char *name, long offset)
{
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, nullptr, 0, offset));
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
}

void add_methods(t_class *c)
{
    class_addmethod(c, as_method(colorwell_popup), "showpopup", 0);
    // The methods marked ATOMTYPE_CANT take raw pointers or belong to the box protocol, so they
    // cannot be called by a message typed in a patcher. "showpopup" and the two caption methods
    // take no arguments and can be.
    class_addmethod(c, as_method(colorwell_picker), "picker", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorwell_updatecolor), "updatecolor", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorwell_set), "set", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorwell_get), "get", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorwell_colornotify), "colornotify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorwell_showcaption), "showcaption", 0);
    class_addmethod(c, as_method(colorwell_hidecaption), "hidecaption", 0);
    class_addmethod(c, as_method(colorwell_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorwell_vis), "patcherview_vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorwell_invis), "patcherview_invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorwell_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(colorwell_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
}

void add_attributes(t_class *c)
{
    // "label" is the colour attribute's name under a second name.
    add_attr(c, "colorattrname", "symbol", offsetof(t_colorwell, colorattrname));
    add_attr(c, "label", "symbol", offsetof(t_colorwell, colorattrname));
    add_attr(c, "popupoffset", "long", offsetof(t_colorwell, popupoffset));
    add_attr(c, "preview", "symbol", offsetof(t_colorwell, preview), as_method(preview_set));
    add_colour(c, "bgcolor", offsetof(t_colorwell, bgcolor));
    add_colour(c, "pickercolor", offsetof(t_colorwell, pickercolor));
    add_attr(c, "filltype", "char", offsetof(t_colorwell, fill.type));
    add_attr(c, "angle", "float64", offsetof(t_colorwell, fill.angle));
    add_attr(c, "proportion", "float64", offsetof(t_colorwell, fill.proportion));
    add_colour(c, "color1", offsetof(t_colorwell, fill.color1));
    add_colour(c, "color2", offsetof(t_colorwell, fill.color2));
    add_colour(c, "color", offsetof(t_colorwell, fill.color));
    add_attr(c, "dragrole", "symbol", offsetof(t_colorwell, dragrole));
    add_attr(c, "draggable", "char", offsetof(t_colorwell, draggable));
    add_attr(c, "isfillattr", "char", offsetof(t_colorwell, isfillattr));
    add_attr(c, "captiontext", "symbol", offsetof(t_colorwell, captiontext));
    add_attr(c, "captionview", "object", offsetof(t_colorwell, captionview));
    add_attr(c, "popup", "object", offsetof(t_colorwell, popup));
    add_attr(c, "stylemapname", "symbol", offsetof(t_colorwell, stylemapname));
    add_attr(c, "popupclosetime", "float64", offsetof(t_colorwell, popupclosetime));
    add_attr(c, "enable", "char", offsetof(t_colorwell, enable));
    // The colours already have this mark from add_colour.
    for (const char *painted : {"filltype", "angle", "proportion", "enable"})
        class_attr_addattr_parse(c, painted, "paint", gensym("long"), 0, "1");
    // What a document keeps of a well; the popup, the picker's colour and
    // the views are the run's own.
    for (const char *saved : {"colorattrname", "popupoffset", "preview", "bgcolor", "filltype", "angle", "proportion",
                              "color1", "color2", "color", "dragrole", "draggable", "isfillattr", "captiontext",
                              "stylemapname", "enable"})
        class_attr_addattr_parse(c, saved, "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
}

} // namespace

bool colorwell_popupmayopen(const t_colorwell *x, uint32_t now)
{
    if (x->popupclosetime == 0)
        return true;
    // The time is kept as a double and narrowed by way of 64 bits, because converting a double too
    // large for 32 bits directly is undefined.
    const auto closed = static_cast<uint32_t>(static_cast<uint64_t>(x->popupclosetime));
    // Unsigned subtraction gives the right distance across the wrap: closed at 4294967200 and now
    // at 300 are 396 ms apart, so the popup stays shut; at 500 they are 596 apart and it may open.
    // Exactly 500 is still too soon.
    return static_cast<uint32_t>(now - closed) > 500;
}

// Works as a toggle: with a popup open it closes it and stops there, otherwise it makes one and
// shows it. The 500 ms wait is not checked here but by the component before it calls.
void colorwell_popup(t_colorwell *x)
{
    if (t_object *popup = x->popup) {
        object_free(popup); // its goodbye forgets it here
        // Covers a popup that went without its notice reaching the well. The freed pointer is
        // compared, not followed.
        if (x->popup == popup)
            popup_gone(x);
        return;
    }
    t_atom args[3];
    atom_setobj(args, x);
    atom_setlong(args + 1, x->popupoffset);
    atom_setlong(args + 2, x->isfillattr ? 11 : 3);
    auto *popup = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("colorpopup"), 3, args));
    if (!popup)
        return;
    t_object *view = first_view(x);
    // A well in a user's patcher has no caption view of its own.
    t_object *ownerview = x->captionview ? x->captionview : view;
    t_rect screen = colorwell_globalrect(x, view);
    // Recorded and attached before it is shown, because the popup may close during "show";
    // colorwell_notify recognises it by x->popup and could not clean up otherwise.
    x->popup = popup;
    object_attach_byptr_register(x, popup, gensym("nobox"));
    object_method(popup, gensym("show"), view, ownerview, &screen);
    // popup_gone has already run in that case, so announcing the popup or drawing the well pressed
    // would leave a state that nothing ends.
    if (x->popup != popup)
        return; // it went while showing
    notify_clients(x, "popupshowing");
    draw_pressed(x, true);
}

void colorwell_showcaption(t_colorwell *x)
{
    // Nothing is shown without a caption object or without text.
    if (!x->caption || !x->captiontext || !*x->captiontext->s_name)
        return;
    t_object *view = x->captionview ? x->captionview : x->view;
    t_rect box = {0, 0, 0, 0}, viewrect = {0, 0, 0, 0};
    jbox_get_patching_rect(as_object(x), &box);
    if (view)
        object_attr_get_rect(view, gensym("rect"), &viewrect);
    // The box's place is moved by the view's corner, and the height is what remains of the view
    // from the top of the box: a view 300 high with the box at 40 leaves 260.
    t_rect where = {box.x + viewrect.x, box.y + viewrect.y, box.width, viewrect.height - box.y};
    t_jrgba background = {1, 1, 1, 1};
    jcolor_getcolor(gensym("formatpalette_background"), &background, nullptr);
    object_method(x->caption, gensym("show"), view, &where, x->captiontext, nullptr, &background,
                  reinterpret_cast<void *>(1), reinterpret_cast<void *>(1));
}

void colorwell_hidecaption(t_colorwell *x)
{
    if (x->caption)
        object_method(x->caption, gensym("hide"));
}

void colorwell_initclass(void)
{
    // Further calls do nothing, so the class is registered once.
    if (s_class)
        return;
    t_class *c = class_new("colorwell", as_method(colorwell_new), as_method(colorwell_free), sizeof(t_colorwell),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY; // made only from a box dictionary
    // The common box methods and attributes go in first; the class's own follow, and
    // "patching_rect", which add_attributes gives a default, has to exist by then.
    jbox_initclass(c, 0);
    add_methods(c);
    add_attributes(c);
    class_register(gensym("box"), c);
    s_class = c;
}
