/*
 * Desktop drawing surfaces: the component on the desktop, the messages it
 * sends its owner (mouse, hit test, paint), its fades, and the small
 * object that learns of the owner's end so that the surface ends with it.
 */
#include <cmath>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/desktopui.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

// Puts a toolkit component on the desktop for an owner object and offers it to C callers, whose
// t_jdesktopui handle is the component pointer itself. Toolkit events enter through the
// component's overrides and leave as calls to methods looked up by name on the owner. setShown
// starts a fade by storing an end time, the timer turns the time left into an opacity, and paint
// applies it. The clock in s_now is shared by the surfaces. A link object attached to the owner
// deletes the surface when the owner is freed, which also ends the handle.
uint32_t toolkit_now()
{
    return juce::Time::getMillisecondCounter();
}

uint32_t (*s_now)() = toolkit_now;

constexpr int kFadePeriodMs = 33;

/* The owner's end, told to the surface: a client attached to the owner. */
struct t_owner_link {
    t_object ob;
    void *obex;
    DesktopUIComponent *ui;
};

t_class *s_link_class = nullptr;

void *link_new()
{
    return object_alloc(s_link_class);
}

// Acts on the owner's free message alone. The surface is deleted here, so code that still holds
// its handle must neither use nor destroy it once the owner has gone.
void link_notify(t_owner_link *x, t_symbol *, t_symbol *msg, void *, void *)
{
    if (msg != _sym_(free) || !x->ui)
        return;
    DesktopUIComponent *ui = x->ui;
    // Cleared before the delete, so that another free notice reaching the link meanwhile returns
    // at the test above.
    x->ui = nullptr;
    ui->forgetOwner();
    delete ui;
}

// Answers null for a surface without an owner, which then lives until jdesktopui_destroy. The link
// class is registered once, when the first owned surface is made.
t_owner_link *attach_to(t_object *owner, DesktopUIComponent *ui)
{
    if (!owner)
        return nullptr;
    if (!s_link_class) {
        s_link_class = class_new("jdesktopui_link", as_method(link_new), nullptr, sizeof(t_owner_link), nullptr, 0);
        class_obexoffset_set(s_link_class, offsetof(t_owner_link, obex));
        class_addmethod(s_link_class, as_method(link_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), s_link_class);
    }
    auto *link = static_cast<t_owner_link *>(object_new(_sym_(nobox), gensym("jdesktopui_link")));
    if (!link)
        return nullptr;
    // Set before the attachment, because link_notify ignores a link that has no surface.
    link->ui = ui;
    object_attach_byptr_register(link, owner, _sym_(nobox));
    return link;
}

long modifiers_of(const juce::MouseEvent &e)
{
    return vyl_modifiers_from_juce_modifier_keys(e.mods.getRawFlags(), 0);
}

// Infinite and NaN values become 0, since lround has no defined result for them. Halves go away
// from zero: 2.5 gives 3 and -2.5 gives -3.
int rounded(double v)
{
    return static_cast<int>(std::lround(std::isfinite(v) ? v : 0));
}

juce::Rectangle<int> rounded(const t_rect &r)
{
    return {rounded(r.x), rounded(r.y), rounded(r.width), rounded(r.height)};
}

/* The owner's own method of the name, or null when it has none (the
   lookup answers method_false for a missing one). */
method owner_method(t_object *owner, const char *name)
{
    method m = owner ? object_getmethod(owner, gensym(name)) : nullptr;
    return m == as_method(method_false) ? nullptr : m;
}

DesktopUIComponent *ui_of(t_jdesktopui *x)
{
    return reinterpret_cast<DesktopUIComponent *>(x);
}

} // namespace

DesktopUIComponent::DesktopUIComponent(t_object *owner_object, t_jdesktopui_flags ui_flags)
    : owner(owner_object), flags(ui_flags)
{
    // Done before addToDesktop, which reads the opaque flag when it decides whether the new window
    // can be see-through.
    setOpaque(false);
    addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    link = reinterpret_cast<t_object *>(attach_to(owner, this));
}

DesktopUIComponent::~DesktopUIComponent()
{
    stopTimer();
    if (auto *l = reinterpret_cast<t_owner_link *>(link)) {
        // Cleared first, so that a notice sent during the detach or the free cannot delete this
        // surface a second time.
        l->ui = nullptr;
        if (owner)
            object_detach_byptr(l, owner);
        object_free(l);
    }
}

// Changes the clock for the fades of all surfaces at once, as s_now is one static pointer; null
// brings back the toolkit's clock.
void DesktopUIComponent::setClock(uint32_t (*now)())
{
    s_now = now ? now : toolkit_now;
}

// The owner's method receives the surface, the modifiers and the position inside the surface as
// two doubles. When the lookup finds no method, the event is dropped.
void DesktopUIComponent::sendMouse(const char *selector, const juce::MouseEvent &e)
{
    if (!owner)
        return;
    t_symbol *s = gensym(selector);
    if (method m = object_method_direct_getmethod(owner, s))
        vyl::native::call_as<void>(m, object_method_direct_getobject(owner, s), static_cast<void *>(this), modifiers_of(e),
                          static_cast<double>(e.position.x), static_cast<double>(e.position.y));
}

void DesktopUIComponent::mouseMove(const juce::MouseEvent &e)
{
    sendMouse("mousemove", e);
}

void DesktopUIComponent::mouseEnter(const juce::MouseEvent &e)
{
    sendMouse("mouseenter", e);
}

void DesktopUIComponent::mouseExit(const juce::MouseEvent &e)
{
    sendMouse("mouseleave", e);
}

void DesktopUIComponent::mouseDown(const juce::MouseEvent &e)
{
    sendMouse("mousedown", e);
}

void DesktopUIComponent::mouseDrag(const juce::MouseEvent &e)
{
    sendMouse("mousedrag", e);
}

void DesktopUIComponent::mouseUp(const juce::MouseEvent &e)
{
    sendMouse("mouseup", e);
}

void DesktopUIComponent::mouseDoubleClick(const juce::MouseEvent &e)
{
    sendMouse("mousedoubleclick", e);
}

void DesktopUIComponent::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel)
{
    if (!owner)
        return;
    t_symbol *s = gensym("mousewheel");
    if (method m = object_method_direct_getmethod(owner, s))
        vyl::native::call_as<void>(m, object_method_direct_getobject(owner, s), static_cast<void *>(this), modifiers_of(e),
                          static_cast<double>(e.position.x), static_cast<double>(e.position.y),
                          static_cast<double>(wheel.deltaX), static_cast<double>(wheel.deltaY));
}

// Without a hittest method on the owner the toolkit's own test decides; otherwise a nonzero answer
// claims the point.
bool DesktopUIComponent::hitTest(int x, int y)
{
    method m = owner_method(owner, "hittest");
    if (!m)
        return juce::Component::hitTest(x, y);
    return vyl::native::call_as<long>(m, static_cast<void *>(owner), static_cast<void *>(this), static_cast<long>(x),
                             static_cast<long>(y)) != 0;
}

// The drawing context lives just for this call: it is made before the owner's paint method runs,
// then destroyed and set back to null.
void DesktopUIComponent::paint(juce::Graphics &g)
{
    paintContext = jgraphics_create_internal(g, {}, getWidth(), getHeight());
    if (method m = owner_method(owner, "paint")) {
        g.setOpacity(opacity);
        vyl::native::call_as<void>(m, static_cast<void *>(owner), static_cast<void *>(this));
    }
    jgraphics_destroy(paintContext);
    paintContext = nullptr;
}

void DesktopUIComponent::setFadeTimes(int32_t in, int32_t out)
{
    fadeInTime = in;
    fadeOutTime = out;
}

// A fade time of zero or less switches visibility at once. Otherwise this only sets the target and
// the end time, and timerCallback does the rest.
void DesktopUIComponent::setShown(bool shown)
{
    if (shown && fadeInTime <= 0) {
        setVisible(true);
        return;
    }
    if (!shown && fadeOutTime <= 0) {
        setVisible(false);
        return;
    }
    if (shown) {
        fadeTarget = 1;
        float share = 1;
        if (isVisible()) {
            if (opacity == 1.0f)
                return;
            // A fade-in that starts from a partly faded surface takes the remaining share of the
            // time: at opacity 0.25 with 400 ms, share is 0.75 and the end lies 300 ms ahead,
            // where timerCallback computes 1 - 300/400 = 0.25 and so continues without a jump.
            share = opacity > 0 && opacity < 1 ? 1 - opacity : 1;
            repaint();
        } else {
            // Zeroed before the surface is shown, so that it does not flash at its earlier
            // opacity.
            opacity = 0;
            setVisible(true);
        }
        fadeEnd = s_now() + static_cast<uint32_t>(fadeInTime * share);
    } else {
        fadeTarget = 0;
        fadeEnd = s_now() + static_cast<uint32_t>(fadeOutTime);
        repaint();
    }
    startTimer(kFadePeriodMs);
}

void DesktopUIComponent::timerCallback()
{
    const uint32_t now = s_now();
    // The counter wraps: the signed difference says which side of the end we are.
    const int32_t left = static_cast<int32_t>(fadeEnd - now);
    // Past the end, left is negative; holding it at 0 makes the last value exactly 1 or 0, which
    // the equality tests on opacity need.
    const double remaining = left > 0 ? left : 0;
    if (fadeTarget == 1)
        opacity = fadeInTime > 0 ? static_cast<float>(1 - remaining / fadeInTime) : 1.0f;
    else
        opacity = fadeOutTime > 0 ? static_cast<float>(remaining / fadeOutTime) : 0.0f;
    // A finished fade-out hides the surface here, not in setShown, so it stays visible while it
    // fades.
    if (opacity == 0.0f) {
        setVisible(false);
        stopTimer();
        return;
    }
    repaint();
}

t_jdesktopui *jdesktopui_new(t_object *owner, t_jdesktopui_flags flags, t_rect *rect)
{
    auto *ui = new DesktopUIComponent(owner, flags);
    if (rect)
        ui->setBounds(rounded(*rect));
    return reinterpret_cast<t_jdesktopui *>(ui);
}

// A null handle does nothing, as delete ignores it.
void jdesktopui_destroy(t_jdesktopui *x)
{
    delete ui_of(x);
}

void jdesktopui_setvisible(t_jdesktopui *x, long visible)
{
    if (x)
        ui_of(x)->setShown(visible != 0);
}

void jdesktopui_setalwaysontop(t_jdesktopui *x, long flag)
{
    if (x)
        ui_of(x)->setAlwaysOnTop(flag != 0);
}

void jdesktopui_setrect(t_jdesktopui *x, t_rect *rect)
{
    if (x && rect)
        ui_of(x)->setBounds(rounded(*rect));
}

void jdesktopui_getrect(t_jdesktopui *x, t_rect *rect)
{
    if (!rect)
        return;
    *rect = {0, 0, 0, 0};
    if (!x)
        return;
    const juce::Rectangle<int> b = ui_of(x)->getBounds();
    *rect = {static_cast<double>(b.getX()), static_cast<double>(b.getY()), static_cast<double>(b.getWidth()),
             static_cast<double>(b.getHeight())};
}

void jdesktopui_setposition(t_jdesktopui *x, double left, double top)
{
    if (x)
        ui_of(x)->setTopLeftPosition(rounded(left), rounded(top));
}

void jdesktopui_setfadetimes(t_jdesktopui *x, int fade_in_ms, int fade_out_ms)
{
    if (x)
        ui_of(x)->setFadeTimes(fade_in_ms, fade_out_ms);
}

// The pointer must not be kept after the owner's paint method returns, because paint() then
// destroys the context.
t_jgraphics *jdesktopui_get_jgraphics(t_jdesktopui *x)
{
    return x ? ui_of(x)->context() : nullptr;
}

void jdesktopui_redraw(t_jdesktopui *x)
{
    if (x)
        ui_of(x)->repaint();
}

// The rectangle is in the surface's own coordinates, unlike the one for jdesktopui_setrect, which
// places the surface on the desktop.
void jdesktopui_redrawrect(t_jdesktopui *x, t_rect *rect)
{
    if (x && rect)
        ui_of(x)->repaint(rounded(*rect));
}
