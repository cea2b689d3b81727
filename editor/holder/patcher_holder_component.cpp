/*
 * The patcher holder's window (patcher_holder_component.h).  The canvas
 * stays the view's: the window shows it as content it does not own.
 */
#include "patcher_holder_component.h"

#include <cmath>

#include "../canvas/patcher_component.h"
#include "patcher_click_screen.h"

#include "vyl/atom.h"
#include "vyl/jgeometry.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/patcherview.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Shows a view's canvas in a floating modal window under a click screen, and decides when that
// window goes away. The constructor fetches the canvas from the view and the options from the
// handler; vis shows the window and hideHolder takes it down. Input outside the window, lost focus
// and the click screen all end in dismiss, which tells the handler, hides the view and the window,
// and then notifies a target. canvas_of yields null without a view or for a component of another
// type; the window then has neither content nor click screen.
PatcherComponent *canvas_of(t_object *view)
{
    juce::Component *found = nullptr;
    if (view)
        object_method(view, gensym("patchercomponent"), &found);
    return dynamic_cast<PatcherComponent *>(found);
}

int rounded(double v)
{
    return static_cast<int>(std::lround(v));
}

} // namespace

JPatcherHolderComponent::JPatcherHolderComponent(t_object *patcherView, t_object *contextObject,
                                                 t_object *handlerObject)
    : RoundedResizableWindow("PatcherHolder", juce::Colours::white.withAlpha(0.4f), false), view(patcherView),
      context(contextObject), handler(handlerObject)
{
    if (PatcherComponent *canvas = canvas_of(view)) {
        clickscreen = std::make_unique<PatcherClickScreen>(context, *this, handler, view, *canvas);
        // False keeps the window from resizing itself to the canvas; the canvas follows the
        // window's size instead.
        setContentNonOwned(canvas, false);
    }
    setAlwaysOnTop(true);
    setWantsKeyboardFocus(true);
    // Called here because this class's getDesktopWindowStyleFlags is in force now; a virtual call
    // from a base constructor would not reach it.
    addToDesktop(getDesktopWindowStyleFlags());
    askHandler();
}

JPatcherHolderComponent::~JPatcherHolderComponent()
{
    if (isCurrentlyModal(false))
        exitModalState(0);
    // The click screen is a child and listener of the canvas, so it detaches itself before the
    // window lets go of the canvas.
    clickscreen.reset();
    clearContentComponent();
    // The constrainer is a member and is destroyed before the base window, which must not keep a
    // pointer to it.
    setConstrainer(nullptr);
}

void JPatcherHolderComponent::askHandler()
{
    if (!handler)
        return;
    // Stays 0 if the handler does not set it, which means no constrainer and a fixed size.
    long options = 0;
    object_method(handler, gensym("holderoptions"), &options);
    if (options & option_constrainer) {
        holderConstrainer = std::make_unique<juce::ComponentBoundsConstrainer>();
        setConstrainer(holderConstrainer.get());
    }
    setResizable((options & option_resizable) != 0, (options & option_resizable) != 0);
    // An x still at -1 means the handler set no limits. Otherwise x and y are the minimum size,
    // width and height the maximum: 200, 150, 800, 600 allows widths from 200 to 800 and heights
    // from 150 to 600.
    t_rect limits = {-1, 0, 0, 0};
    object_method(handler, gensym("resizelimits"), &limits);
    if (limits.x == -1)
        return;
    const int minW = rounded(limits.x), minH = rounded(limits.y), maxW = rounded(limits.width),
              maxH = rounded(limits.height);
    // JUCE's setResizeLimits is meant for the window's default constrainer, so one created above
    // gets the limits directly.
    if (holderConstrainer)
        holderConstrainer->setSizeLimits(minW, minH, maxW, maxH);
    else
        setResizeLimits(minW, minH, maxW, maxH);
}

int JPatcherHolderComponent::getDesktopWindowStyleFlags() const
{
    return RoundedResizableWindow::getDesktopWindowStyleFlags() &
           ~(juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow);
}

juce::Colour JPatcherHolderComponent::getBackgroundColor()
{
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    t_jrgba c = {};
    if (!patcher || jpatcher_get_bgcolor(patcher, &c) != KERNEL_ERR_NONE)
        return juce::Colours::black.withAlpha(0.5f);
    return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

bool JPatcherHolderComponent::keyPressed(const juce::KeyPress &key)
{
    return clickscreen && clickscreen->keyPressed(key);
}

void JPatcherHolderComponent::vis()
{
    if (clickscreen)
        clickscreen->resetTracking();
    // Needed at each showing, because hideHolder takes the window off the desktop.
    addToDesktop(getDesktopWindowStyleFlags());
    setVisible(true);
    toFront(true);
    grabKeyboardFocus();
    // While the window is modal, clicks on the application's other components arrive in
    // inputAttemptWhenModal, which dismisses it.
    enterModalState(true);
}

void JPatcherHolderComponent::hideHolder()
{
    if (isCurrentlyModal(false))
        exitModalState(0);
    setVisible(false);
    if (isOnDesktop())
        removeFromDesktop();
}

void JPatcherHolderComponent::dismiss(t_object *target)
{
    // The steps below can change the focus or run code that calls dismiss again; the flag makes
    // such nested calls return at once.
    if (dismissing)
        return;
    dismissing = true;
    // The messages below may delete this holder, after which its members must not be read.
    juce::Component::SafePointer<juce::Component> alive(this);
    if (isCurrentlyModal(false))
        exitModalState(0);
    if (handler) {
        t_atom args[2];
        atom_setobj(args, context);
        atom_setobj(args + 1, view);
        t_atom ignored;
        object_method_typed(handler, gensym("invisaction"), 2, args, &ignored);
    }
    if (alive && view)
        patcherview_set_visible(view, 0);
    if (alive)
        hideHolder();
    // Sent after the holder is hidden, and even if it was deleted, since target is a parameter and
    // not a member.
    if (target)
        object_method(target, gensym("showtarget"));
    if (alive)
        dismissing = false;
}

void JPatcherHolderComponent::inputAttemptWhenModal()
{
    dismiss(context);
}

void JPatcherHolderComponent::focusOfChildComponentChanged(FocusChangeType)
{
    // Focus moving between the window's own children is no reason to close, and neither is a
    // change while it is hidden or being dismissed.
    if (!dismissing && isVisible() && isOnDesktop() && !hasKeyboardFocus(true))
        dismiss(context);
}

juce::Rectangle<int> JPatcherHolderComponent::getCanvasArea()
{
    return getBorderThickness().subtractedFrom(getBounds());
}

void JPatcherHolderComponent::setCanvasArea(juce::Rectangle<int> area)
{
    const juce::BorderSize<int> border = getBorderThickness();
    // The inverse of getCanvasArea: with a border of 4, an area of 400 by 300 at 100, 100 gives a
    // window of 408 by 308 at 96, 96.
    setBounds(border.addedTo(area));
}

void JPatcherHolderComponent::fixAspectRatio(int width, int height)
{
    // Applies only if the handler asked for a constrainer; a zero height would divide by zero. 400
    // by 300 fixes the ratio at about 1.33.
    if (holderConstrainer && height != 0)
        holderConstrainer->setFixedAspectRatio(double(width) / double(height));
}

} // namespace vyl::editor
