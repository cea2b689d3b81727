/*
 * The toolkit's document window behind every window object (see
 * top_level_window.h).  On X11 the menu bar lives in the window, the
 * unsaved mark is a "*" before the title, the window system's frame is
 * what the peer reports (nothing where it reports none), and a floating
 * window stays on top.
 */
#include "top_level_window.h"

#include "focus_handover.h"
#include "x11_transient.h"

#include <cmath>

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_geometry.h"
#include "vyl/class.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/frame_geometry.h"
#include "vyl/internal/types.h"

namespace vyl::app {
namespace {

juce::MenuBarModel *s_menuBarModel = nullptr;
juce::KeyListener *s_shortcuts = nullptr;
bool s_menuBarsHidden = false; // "hidemenubar"

void update_all_menu_bars()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto *window = dynamic_cast<VylTopLevelWindow *>(juce::TopLevelWindow::getTopLevelWindow(i)))
            window->updateUserWantsMenu();
}

/* The menu bar in a window stands in for the system's own, which the
   application's look-and-feel does not draw: it keeps the toolkit's light
   text on a dark bar.  The toolkit's bar is a translucent gradient, which
   shows whatever lies under it; nothing of the window's is painted there,
   so it is laid on black, as on the window's first paint (a later paint of
   a single menu title otherwise showed through it what the window's paint
   buffer last held, such as the toolbar below). */
class MenuBarLook : public juce::LookAndFeel_V4, private juce::DeletedAtShutdown {
public:
    void drawMenuBarBackground(juce::Graphics &g, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent &bar) override
    {
        g.fillAll(juce::Colours::black);
        juce::LookAndFeel_V4::drawMenuBarBackground(g, width, height, isMouseOverBar, bar);
    }
};

juce::LookAndFeel &menu_bar_look()
{
    static MenuBarLook *look = new MenuBarLook();
    return *look;
}

constexpr int k_dropShadow = 0x100, k_floating = 0x800, k_plainBorder = 0x1000, k_hud = 0x2000;

int pixel(double v)
{
    return static_cast<int>(std::lround(v + 1.5e-8));
}

t_rect to_rect(juce::Rectangle<int> r)
{
    return {static_cast<double>(r.getX()), static_cast<double>(r.getY()), static_cast<double>(r.getWidth()),
            static_cast<double>(r.getHeight())};
}

juce::Rectangle<int> to_rectangle(const t_rect &r)
{
    return {pixel(r.x), pixel(r.y), pixel(r.width), pixel(r.height)};
}

juce::Colour to_colour(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(c.red), static_cast<float>(c.green),
                                       static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

juce::Component *component_from(t_object *owner, const char *message)
{
    void *found = nullptr;
    if (owner && object_getmethod(owner, gensym(message)) != as_method(method_false))
        object_method(owner, gensym(message), &found);
    return static_cast<juce::Component *>(found);
}

} // namespace

/* ---- The bounds constrainer ---- */

PatcherBoundsConstrainer::PatcherBoundsConstrainer(t_object *owner) : frame(component_from(owner, "getframecomponent"))
{}

void PatcherBoundsConstrainer::checkBounds(juce::Rectangle<int> &bounds, const juce::Rectangle<int> &previous,
                                           const juce::Rectangle<int> &limits, bool stretchingTop, bool stretchingLeft,
                                           bool stretchingBottom, bool stretchingRight)
{
    auto *geometry = dynamic_cast<vyl::editor::FrameGeometry *>(frame.getComponent());
    if (!geometry) {
        ComponentBoundsConstrainer::checkBounds(bounds, previous, limits, stretchingTop, stretchingLeft,
                                                stretchingBottom, stretchingRight);
        return;
    }
    if (!frame->getPeer())
        return;
    auto *window = frame->findParentComponentOfClass<VylTopLevelWindow>();
    if (!window)
        return;
    // The bounds here are the window's own, without the window system's
    // frame, which X11 keeps outside them.
    juce::Rectangle<int> canvas = to_rectangle(geometry->getPatcherComponentBoundsForPatcherFrameComponentBounds(
        to_rect(window->getContentComponentBoundsForBounds(bounds))));
    const auto clampHeight = [&](int h) { return juce::jlimit(getMinimumHeight(), getMaximumHeight(), h); };
    const auto clampWidth = [&](int w) { return juce::jlimit(getMinimumWidth(), getMaximumWidth(), w); };
    if (stretchingTop)
        canvas.setTop(canvas.getBottom() - clampHeight(canvas.getHeight()));
    if (stretchingLeft)
        canvas.setLeft(canvas.getRight() - clampWidth(canvas.getWidth()));
    if (stretchingBottom)
        canvas.setHeight(clampHeight(canvas.getHeight()));
    if (stretchingRight)
        canvas.setWidth(clampWidth(canvas.getWidth()));
    bounds = window->getBoundsForContentComponentBounds(
        to_rectangle(geometry->getBoundsForPatcherComponentBounds(to_rect(canvas))));
}

/* ---- The window ---- */

VylTopLevelWindow::VylTopLevelWindow(t_jwind *x, t_object *o)
    : juce::DocumentWindow("", juce::Colours::white, juce::DocumentWindow::allButtons, false), jwind(x), owner(o),
      constrainer(o)
{
    savedTitleBarHeight = getTitleBarHeight();
    setWantsKeyboardFocus(false);
    setUsingNativeTitleBar(true);
    setDropShadowEnabled(false);
    juce::ResizableWindow::setResizable(true, false);
    setConstrainer(&constrainer);
    constrainer.setSizeLimits(50, 50, 32768, 32768);
    updateUserWantsMenu();
    t_rect r = {0, 0, 400, 300};
    if (owner)
        object_attr_get_rect(owner, gensym("windowrect"), &r);
    int slot = 127;
    if (r.x == 0 && r.y == 0 && vyl::windows::desktop())
        slot = vyl::windows::cascade_take(vyl::windows::desktop()->mainUserArea(), &r.x, &r.y);
    setBounds(getBoundsForContentComponentBounds({pixel(r.x), pixel(r.y), pixel(r.width), pixel(r.height)}));
    canonicalSlot = slot; // held from here on: placing the window is not a move
    placedAt = placedBefore = getPosition();
    addToDesktop(getDesktopWindowStyleFlags());
    updateTitle();
    updateDirty();
    updateBackgroundColor();
}

VylTopLevelWindow::~VylTopLevelWindow()
{
    cancelPendingUpdate();
    makeInvisible();
    removeFromDesktop();
}

void VylTopLevelWindow::setMenuBarModel(juce::MenuBarModel *model, juce::KeyListener *shortcuts)
{
    s_menuBarModel = model;
    s_shortcuts = shortcuts;
    update_all_menu_bars();
}

void VylTopLevelWindow::setMenuBarsVisible(bool visible)
{
    s_menuBarsHidden = !visible;
    update_all_menu_bars();
}

int VylTopLevelWindow::extraHeight() const
{
    const int menu = getMenuBarComponent() ? getLookAndFeel().getDefaultMenuBarHeight() : 0;
    return getTitleBarHeight() + menu;
}

juce::Rectangle<int> VylTopLevelWindow::getContentComponentBoundsForBounds(juce::Rectangle<int> b) const
{
    const int extra = extraHeight();
    return {b.getX(), b.getY() + extra, b.getWidth(), juce::jmax(0, b.getHeight() - extra)};
}

juce::Rectangle<int> VylTopLevelWindow::getBoundsForContentComponentBounds(juce::Rectangle<int> c) const
{
    const int extra = extraHeight();
    return {c.getX(), c.getY() - extra, c.getWidth(), juce::jmax(0, c.getHeight() + extra)};
}

juce::Component *VylTopLevelWindow::ownerComponent()
{
    return component_from(owner, "getcomponent");
}

void VylTopLevelWindow::releaseSlot()
{
    if (canonicalSlot == 127)
        return;
    vyl::windows::cascade_release(canonicalSlot);
    canonicalSlot = 127;
}

/* ---- Showing ---- */

void VylTopLevelWindow::makeVisible()
{
    if (owner) {
        if (juce::Component *content = ownerComponent()) {
            content->setSize(getWidth(), juce::jmax(0, getHeight() - extraHeight()));
            setContentNonOwned(content, false);
        }
    }
    setVisible(true);
    toFront(true);
    setBroughtToFrontOnMouseClick(!g_vyl_activelock);
}

void VylTopLevelWindow::updateComponent()
{
    if (juce::Component *content = ownerComponent())
        setContentNonOwned(content, false);
}

void VylTopLevelWindow::makeInvisible()
{
    focus_handover_window_going(*this);
    setVisible(false);
    jwind_checkactive(jwind);
    clearContentComponent();
    releaseSlot();
}

/* The window manager framing a new window moves it by its frame, which
   is no move of the window's.  The manager may frame the window where it
   was placed just before the window's own last adjustment (the menu bar
   coming), so both places count.  Until the manager has told the frame's
   size, the window has no frame a person could drag it by: a move then is
   the manager's too. */
void VylTopLevelWindow::moved()
{
    juce::DocumentWindow::moved();
    const juce::Point<int> at = getPosition();
    auto *peer = getPeer();
    if (!peer || !peer->getFrameSizeIfPresent()) {
        placedAt = at;
        return;
    }
    const vyl::windows::Frame f = frame();
    const juce::Point<int> framed(f.left, f.top);
    for (const juce::Point<int> placed : {placedAt, placedBefore})
        if (at == placed || at == placed + framed)
            return;
    releaseSlot();
}

/* ---- Title, unsaved mark, background ---- */

void VylTopLevelWindow::applyTitle()
{
    t_symbol *title = owner ? object_attr_getsym(owner, gensym("title")) : nullptr;
    const juce::String text = juce::String::fromUTF8(title ? title->s_name : "");
    g_vyl_inside_titleset = 1;
    setName(dirtyMark ? "*" + text : text);
    g_vyl_inside_titleset = 0;
}

void VylTopLevelWindow::updateTitle()
{
    applyTitle();
}

void VylTopLevelWindow::updateDirty()
{
    const bool dirty = owner && object_attr_getchar(owner, gensym("dirty"));
    if (dirty == dirtyMark)
        return;
    dirtyMark = dirty;
    applyTitle();
}

bool VylTopLevelWindow::canHaveTransparentBackground()
{
    if (plainBorder || isFullScreen() || (!isOnDesktop() && reallyFullScreen))
        return true;
    return owner && object_attr_getchar(owner, gensym("enabletransparentbgwithtitlebar"));
}

juce::Colour VylTopLevelWindow::getOwnerBackgroundColor()
{
    t_jrgba c = {1, 1, 1, 1};
    if (!owner || object_attr_getcolor(owner, gensym("bgcolor"), &c) != KERNEL_ERR_NONE)
        c = hud ? t_jrgba{0.15, 0.15, 0.15, 0.9} : t_jrgba{1, 1, 1, 1};
    juce::Colour colour = to_colour(c);
    return canHaveTransparentBackground() ? colour : colour.withAlpha(1.0f);
}

void VylTopLevelWindow::updateBackgroundColor()
{
    const juce::Colour colour = getOwnerBackgroundColor();
    if (colour.isOpaque() == isOpaque())
        setBackgroundColour(colour);
    else
        recreateDesktopWindow();
}

void VylTopLevelWindow::handleAsyncUpdate()
{
    updateBackgroundColor();
}

/* ---- Rebuilding the native window ---- */

int VylTopLevelWindow::getDesktopWindowStyleFlags() const
{
    int flags = juce::DocumentWindow::getDesktopWindowStyleFlags();
    if (isOpaque())
        flags |= k_dropShadow;
    if (floating)
        flags |= k_floating;
    if (plainBorder)
        flags |= k_plainBorder;
    if (hud)
        flags |= k_hud;
    return flags;
}

void VylTopLevelWindow::recreateDesktopWindow()
{
    if (!isOnDesktop())
        return;
    if (recreateDisabled) {
        recreatePending = true;
        return;
    }
    const bool wasVisible = isVisible();
    if (owner)
        object_method(owner, gensym("recreate_invis"));
    setVisible(false);
    if (isFullScreen())
        setFullScreen(false);
    removeFromDesktop();
    const juce::Colour colour = getOwnerBackgroundColor();
    setBackgroundColour(colour);
    setOpaque(colour.isOpaque());
    const bool titled = !plainBorder && !isFullScreen();
    setUsingNativeTitleBar(titled);
    setTitleBarHeight(titled ? savedTitleBarHeight : 0);
    int buttons = 0;
    if (titled) {
        buttons |= hasMinimiseButton ? juce::DocumentWindow::minimiseButton : 0;
        buttons |= hasZoomButton && juce::ResizableWindow::isResizable() ? juce::DocumentWindow::maximiseButton : 0;
        buttons |= hasCloseButton ? juce::DocumentWindow::closeButton : 0;
    }
    setTitleBarButtonsRequired(buttons, false);
    addToDesktop(getDesktopWindowStyleFlags());
    setAlwaysOnTop(floating);
    set_transient_for(nativeHandle(), floating ? activeDocumentWindow() : nullptr);
    if (reallyFullScreen)
        setFullScreen(true);
    if (wasVisible) {
        setVisible(true);
        toFront(true);
    }
    if (owner)
        object_method(owner, gensym("recreate_vis"));
}

/* The native window of the active window that does not float, which a
   floating one stays over. */
void *VylTopLevelWindow::activeDocumentWindow()
{
    t_object *app = gensym("vyl")->s_thing;
    t_jwind *active =
        vyl::windows::jwind_of(app ? object_attr_getobj(app, gensym("activenonfloatingwindow")) : nullptr);
    return active && active != jwind ? jwind_getsyswind(active) : nullptr;
}

void VylTopLevelWindow::recreateIfChanged(bool &flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    recreateDesktopWindow();
}

bool VylTopLevelWindow::refusesWhileModal()
{
    juce::Component *modal = juce::Component::getCurrentlyModalComponent();
    if (!modal || !isCurrentlyBlockedByAnotherModalComponent())
        return false;
    modal->inputAttemptWhenModal();
    return true;
}

void VylTopLevelWindow::setRecreateDisabled(bool disabled)
{
    recreateDisabled = disabled;
    if (!disabled && recreatePending) {
        recreatePending = false;
        recreateDesktopWindow();
    }
}

/* ---- The frame's flags ---- */

bool VylTopLevelWindow::isResizable()
{
    return juce::ResizableWindow::isResizable();
}

void VylTopLevelWindow::setResizable(bool on)
{
    juce::ResizableWindow::setResizable(on, false);
}

bool VylTopLevelWindow::hasPlainBorder()
{
    return plainBorder;
}

void VylTopLevelWindow::setPlainBorder(bool on)
{
    recreateIfChanged(plainBorder, on);
}

bool VylTopLevelWindow::hasButton(vyl::windows::Button button)
{
    switch (button) {
    case vyl::windows::Button::zoom: return hasZoomButton;
    case vyl::windows::Button::minimise: return hasMinimiseButton;
    case vyl::windows::Button::close: break;
    }
    return hasCloseButton;
}

/* The window object stores the flag and rebuilds, whether it changed or not. */
void VylTopLevelWindow::setButton(vyl::windows::Button button, bool on)
{
    (button == vyl::windows::Button::zoom       ? hasZoomButton
     : button == vyl::windows::Button::minimise ? hasMinimiseButton
                                                : hasCloseButton) = on;
    recreateDesktopWindow();
}

bool VylTopLevelWindow::isFloating()
{
    return floating;
}

void VylTopLevelWindow::setFloating(bool on)
{
    recreateIfChanged(floating, on);
}

bool VylTopLevelWindow::isHud()
{
    return hud;
}

void VylTopLevelWindow::setHud(bool on)
{
    hud = on;
    recreateDesktopWindow();
}

bool VylTopLevelWindow::isFullScreen()
{
    auto *p = getPeer();
    return (p && p->isFullScreen()) || juce::Desktop::getInstance().getKioskModeComponent() == this;
}

void VylTopLevelWindow::setReallyFullScreen(bool on)
{
    reallyFullScreen = on;
    if (auto *p = getPeer())
        p->setFullScreen(on);
    if (on != fullScreenShown) {
        fullScreenShown = on;
        jwind_fullscreen_changed(jwind, on ? 1 : 0);
    }
}

bool VylTopLevelWindow::isMinimised()
{
    return juce::ResizableWindow::isMinimised();
}

void VylTopLevelWindow::setMinimised(bool on)
{
    juce::ResizableWindow::setMinimised(on);
}

/* X11 has no zoom apart from the full screen: maximising is what the
   window system does with a titled window made full screen. */
bool VylTopLevelWindow::setMaximised(bool on)
{
    auto *p = getPeer();
    if (!p)
        return false;
    p->setFullScreen(on);
    return true;
}

void VylTopLevelWindow::zoom()
{
    if (auto *p = getPeer())
        p->setFullScreen(!p->isFullScreen());
}

void VylTopLevelWindow::setTopmost(bool on)
{
    setAlwaysOnTop(on);
}

/* ---- Geometry ---- */

t_rect VylTopLevelWindow::contentRect()
{
    if (juce::Component *content = getContentComponent())
        return to_rect(content->getBounds() + getPosition());
    return to_rect(getBounds());
}

void VylTopLevelWindow::setContentRect(int x, int y, int width, int height)
{
    setBounds(getBoundsForContentComponentBounds({x, y, width, height}));
}

t_pt VylTopLevelWindow::position()
{
    return {static_cast<double>(getX()), static_cast<double>(getY())};
}

vyl::windows::Frame VylTopLevelWindow::frame()
{
    auto *p = getPeer();
    const auto size = p ? p->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize{};
    if (!size)
        return {};
    return {size->getTop(), size->getLeft(), size->getBottom(), size->getRight()};
}

vyl::windows::Limits VylTopLevelWindow::limits()
{
    return {constrainer.getMinimumWidth(), constrainer.getMinimumHeight(), constrainer.getMaximumWidth(),
            constrainer.getMaximumHeight()};
}

void VylTopLevelWindow::setLimits(const vyl::windows::Limits &l)
{
    constrainer.setSizeLimits(l.min_width, l.min_height, l.max_width, l.max_height);
}

void VylTopLevelWindow::moveIfOffDisplay()
{
    if (!getPeer() || isFullScreen())
        return;
    const vyl::windows::Frame f = frame();
    const int h = f.top == 0 && !plainBorder ? 20 : f.top;
    const t_rect strip = {static_cast<double>(getX() - f.left), static_cast<double>(getY() - h),
                          static_cast<double>(getWidth() + f.left + f.right), static_cast<double>(h)};
    std::vector<t_rect> areas;
    for (const auto &display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back(to_rect(display.userArea));
    const auto shift =
        vyl::windows::offdisplay_shift(strip, to_rect(getBounds()), areas.data(), static_cast<int>(areas.size()));
    if (shift.dx || shift.dy)
        setTopLeftPosition(getX() + shift.dx, getY() + shift.dy);
}

/* ---- Menu bar ---- */

bool VylTopLevelWindow::wantsMenu()
{
    if (s_menuBarsHidden || floating || plainBorder || !object_attr_getchar(jwind, gensym("userwantsmenu")))
        return false;
    return !isFullScreen();
}

void VylTopLevelWindow::updateUserWantsMenu()
{
    juce::MenuBarModel *wanted = wantsMenu() ? s_menuBarModel : nullptr;
    if (shownShortcuts)
        removeKeyListener(shownShortcuts);
    shownShortcuts = wanted ? s_shortcuts : nullptr;
    if (shownShortcuts)
        addKeyListener(shownShortcuts);
    if (shownMenuBar == wanted)
        return;
    // The bar comes and goes around the content: the content keeps its
    // place and size, so a window reopened at a saved rectangle is the
    // window that was saved.  A window whose content comes later keeps
    // the room its content will have.
    juce::Component *content = getContentComponent();
    const juce::Rectangle<int> kept = content ? content->getBounds() + getPosition()
                                              : getContentComponentBorder().subtractedFrom(getBounds());
    shownMenuBar = wanted;
    setMenuBar(wanted);
    if (juce::Component *bar = getMenuBarComponent())
        bar->setLookAndFeel(&menu_bar_look());
    if (!kept.isEmpty() && !isFullScreen()) {
        const juce::Rectangle<int> bounds = getBoundsForContentComponentBounds(kept);
        placedBefore = placedAt;
        placedAt += bounds.getPosition() - getPosition(); // the window's own doing: no move that gives up its place
        setBounds(bounds);
    }
}

/* ---- Stacking and activation ---- */

void VylTopLevelWindow::bringToFront()
{
    toFront(true);
}

void VylTopLevelWindow::toBehind(vyl::windows::Window &other)
{
    if (auto *behind = dynamic_cast<VylTopLevelWindow *>(&other))
        juce::Component::toBehind(behind);
}

void VylTopLevelWindow::repaint()
{
    juce::Component::repaint();
}

void VylTopLevelWindow::refreshLook()
{
    sendLookAndFeelChange();
    juce::Component::repaint();
}

void VylTopLevelWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    jwind_activation_changed(jwind, isActiveWindow() ? 1 : 0);
}

/* A key reaches the window itself only while no component has the focus;
   its going down comes before its press, so the press finds the
   component that took the focus meanwhile. */
bool VylTopLevelWindow::keyStateChanged(bool isKeyDown)
{
    if (isKeyDown && !juce::Component::getCurrentlyFocusedComponent())
        focus_handover_key_reached(*this);
    return juce::DocumentWindow::keyStateChanged(isKeyDown);
}

void VylTopLevelWindow::broughtToFront()
{
    juce::DocumentWindow::broughtToFront();
    becomeActiveWindow();
}

void VylTopLevelWindow::becomeActiveWindow()
{
    t_object *app = gensym("vyl")->s_thing;
    if (!app || object_attr_getobj(app, gensym("activewindow")) != vyl::windows::object_of(jwind))
        jwind_activation_changed(jwind, 1);
}

void VylTopLevelWindow::closeButtonPressed()
{
    static t_symbol *const close = gensym("close");
    if (object_getmethod(jwind, close) != as_method(method_false))
        object_method(jwind, close);
}

/* ---- What the window object reads ---- */

void *VylTopLevelWindow::nativeHandle()
{
    auto *p = getPeer();
    return p ? p->getNativeHandle() : nullptr;
}

void *VylTopLevelWindow::peer()
{
    return getPeer();
}

void *VylTopLevelWindow::component()
{
    return static_cast<juce::Component *>(this);
}

} // namespace vyl::app
