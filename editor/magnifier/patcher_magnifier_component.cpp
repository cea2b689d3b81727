/*
 * The magnifier's lens window (patcher_magnifier_component.h): what it
 * magnifies, how the lens view follows the target view, its shape, its
 * painting, its moves and its settings menu.
 */
#include "patcher_magnifier_component.h"

#include <algorithm>
#include <cmath>

#include "../canvas/patcher_component.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/jgeometry.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/symbol.h"
#include "vyl/memory.h"
#include "vyl/translation.h"
#include "vyl/internal/jgraphics_juce.h"

namespace vyl::editor {

namespace {

// Where the lens was last shown; 0 until it is first hidden.
juce::Point<int> s_lastPosition;
// A copy from one view to the other makes the other notify in turn.
bool s_synchronizing = false;

// The view writes its component through the pointer. The result is null for a null view, for one
// that leaves the pointer alone and for a component of another class.
PatcherComponent *canvas_of(t_object *view)
{
    juce::Component *found = nullptr;
    if (view)
        object_method(view, gensym("patchercomponent"), &found);
    return dynamic_cast<PatcherComponent *>(found);
}

} // namespace

PatcherMagnifierComponent::PatcherMagnifierComponent(t_object *magnifierObject)
    : synchronizedAttributes{gensym("presentation"), gensym("locked"), gensym("selectedboxes"),
                             gensym("selectedlines")},
      magnifier(magnifierObject), settingsButton(std::make_unique<SettingsButtonComponent>(*this)),
      lens(std::make_unique<ClippedToPathComponent>())
{
    addAndMakeVisible(*lens);
    addAndMakeVisible(*settingsButton);
    setAlwaysOnTop(true);
    // Comes last because setting the size runs resized, which places the lens and the button and
    // so needs both to exist.
    setBounds(100, 100, 200, 200);
}

// Hiding first takes this component off the desktop's list of global mouse listeners, which would
// otherwise keep a dead pointer. The second freePatcherview then finds no view left to free.
PatcherMagnifierComponent::~PatcherMagnifierComponent()
{
    if (isOnDesktop())
        toggle();
    freePatcherview();
}

void PatcherMagnifierComponent::forgetLastPosition()
{
    s_lastPosition = {};
}

// Hiding frees the lens view and drops the target, so showing again starts from whatever lies at
// the current position.
void PatcherMagnifierComponent::toggle()
{
    auto &desktop = juce::Desktop::getInstance();
    if (isOnDesktop()) {
        // Read while the window is still on the desktop, for positionMagnifier to use at the next
        // showing.
        s_lastPosition = getScreenPosition();
        desktop.removeGlobalMouseListener(this);
        removeFromDesktop();
        setVisible(false);
        freePatcherview();
        dropTarget();
        return;
    }
    setVisible(true);
    positionMagnifier();
    // Borderless, floating and never activated: the window manager leaves
    // it alone and the keyboard stays with the patcher windows.
    addToDesktop(juce::ComponentPeer::windowIgnoresKeyPresses | juce::ComponentPeer::windowIsTemporary);
    // Brings in mouse events from other components of the program, which is how mouseMove and
    // mouseDrag follow the pointer outside the lens. Paired with the removal above.
    desktop.addGlobalMouseListener(this);
    updateWithCurrentPosition();
}

void PatcherMagnifierComponent::positionMagnifier()
{
    if (s_lastPosition.x != 0 && s_lastPosition.y != 0) {
        setTopLeftPosition(s_lastPosition);
        return;
    }
    if (const juce::Displays::Display *display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        setCentrePosition(display->totalArea.getCentre());
}

void PatcherMagnifierComponent::setMagnifyMode(int mode)
{
    // Also turns away the 0 that the settings menu gives when it is dismissed without a choice.
    if (mode == magnifyMode || mode < underCursor || mode > underMagnifier)
        return;
    magnifyMode = mode;
    updateWithCurrentPosition();
}

// Option is read from the event itself, so in that mode the lens stays on its last spot until the
// pointer moves with the key down.
bool PatcherMagnifierComponent::followsThePointer(const juce::MouseEvent &e) const
{
    return magnifyMode == underCursor || (magnifyMode == underCursorWithOption && e.mods.isAltDown());
}

void PatcherMagnifierComponent::updateWithCurrentPosition()
{
    // This mode looks at what lies beneath the lens's middle: a 200 by 200 lens at (100, 100) uses
    // screen point (200, 200).
    if (magnifyMode == underMagnifier)
        updateWithScreenPosition(localPointToGlobal(juce::Point<int>(getWidth() / 2, getHeight() / 2)));
    else
        updateWithScreenPosition(juce::Desktop::getMousePosition());
}

// Goes through the desktop windows from the last, which is the front one, to the first. The lens
// window and the holder are skipped: both lie over the point being looked at and would hide what
// is below.
juce::Component *PatcherMagnifierComponent::findComponentAt(const juce::Point<int> &screenPosition)
{
    auto &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *window = desktop.getComponent(i);
        if (!window || window == this || window == lens.get() || !window->isVisible() ||
            lens->isComponentContentComponentOrHolderComponent(window))
            continue;
        if (!window->getScreenBounds().contains(screenPosition))
            continue;
        juce::Component *hit = window->getComponentAt(window->getLocalPoint(nullptr, screenPosition));
        // A window with no component at the point still counts as the hit, so windows behind it
        // are not reached through it.
        return hit ? hit : window;
    }
    return nullptr;
}

// A view without an owner may be magnified. An owner that lacks the method refuses by that alone,
// and one that has it decides; allowed stays 0 if it writes nothing.
bool PatcherMagnifierComponent::allowsMagnifying(t_object *view) const
{
    t_object *owner = object_attr_getobj(view, gensym("owner"));
    if (!owner)
        return true;
    if (!zgetfn(owner, gensym("allowmagnifier")))
        return false;
    long allowed = 0;
    object_method(owner, gensym("allowmagnifier"), &allowed);
    return allowed != 0;
}

// Makes the canvas at the point the target, or only recentres when it is the target already. Where
// no usable canvas is found it returns early, and the last target stays in the lens.
void PatcherMagnifierComponent::updateWithScreenPosition(juce::Point<int> screenPosition)
{
    juce::Component *hit = findComponentAt(screenPosition);
    if (!hit)
        return;
    if (hit == targetComponent) {
        centerMagnifierOnPosition(screenPosition);
        return;
    }
    // The outermost canvas: a patcher shown inside a box is part of its own.
    PatcherComponent *canvas = nullptr;
    // The walk goes on to the top and overwrites canvas at each match, so the last one found is
    // the outermost.
    for (juce::Component *c = hit; c; c = c->getParentComponent())
        if (auto *found = dynamic_cast<PatcherComponent *>(c))
            canvas = found;
    if (!canvas)
        return;
    if (canvas == targetComponent) {
        centerMagnifierOnPosition(screenPosition);
        return;
    }
    t_object *view = canvas->getPatcherView();
    // The lens's own view is refused, as it would be magnifying itself.
    if (!view || view == floatingView || !allowsMagnifying(view))
        return;
    // Both are set before createPatcherview, which reads targetView. If no view can be made, the
    // centring and synchronizing below return early because floatingView is null.
    targetComponent = canvas;
    targetView = view;
    createPatcherview();
    centerMagnifierOnPosition(screenPosition);
    synchronizeAttributes();
    repaint();
}

// Opens a second view on the target's patcher and puts its canvas in the lens, replacing any
// earlier lens view.
void PatcherMagnifierComponent::createPatcherview()
{
    freePatcherview();
    t_atom args[2];
    atom_setobj(args, patcherview_get_patcher(targetView));
    atom_setsym(args + 1, gensym(""));
    floatingView = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
    PatcherComponent *canvas = canvas_of(floatingView);
    // Without a canvas there is nothing to show, so the view is freed here, before the lens or the
    // magnifier object has heard of it.
    if (!canvas) {
        if (floatingView)
            object_free(floatingView);
        floatingView = nullptr;
        return;
    }
    canvas->getViewport()->setConstrainViewPosition(false);
    object_attr_setlong(floatingView, gensym("enablehscroll"), 0);
    object_attr_setlong(floatingView, gensym("enablevscroll"), 0);
    lens->setContentComponent(canvas);
    canvas->setWantsKeyboardFocus(false);
    patcherview_set_visible(floatingView, 1);
    // These writes make the magnifier object listen to both views; from here on their changes
    // arrive in viewChanged and viewFreed.
    object_attr_setobj(magnifier, gensym("patcherview"), targetView);
    object_attr_setobj(magnifier, gensym("floatingpatcherview"), floatingView);
}

void PatcherMagnifierComponent::centerMagnifierOnPosition(juce::Point<int> screenPosition)
{
    if (!floatingView || !targetComponent)
        return;
    const int W = getWidth(), H = getHeight();
    t_rect target = {};
    patcherview_get_rect(targetView, &target);
    // Half a lens of margin on each side, so that a point on the patcher's edge can still be
    // centred. A 600 by 400 target under a 200 by 200 lens gives {-100, -100, 800, 600}.
    double span[4] = {-W / 2.0, -H / 2.0, target.width + W, target.height + H};
    object_attr_setdouble_array(floatingView, gensym("minimumviewspan"), 4, span);
    double cx = 0, cy = 0;
    targetComponent->screenToCanvas(screenPosition.x, screenPosition.y, cx, cy);
    const int w2 = W / 2, h2 = H / 2;
    // Half the lens's size each way, centred on the point, which is where the enlargement comes
    // from. A 200 by 200 lens at canvas point (300, 200) asks for {250, 150, 100, 100}.
    double visible[4] = {cx - w2 / 2, cy - h2 / 2, double(w2), double(h2)};
    object_attr_setdouble_array(floatingView, gensym("visiblecanvasrect"), 4, visible);
    lens->repaint();
}

// Can be called with no lens view. The target is left as it is; callers that are done with it also
// call dropTarget.
void PatcherMagnifierComponent::freePatcherview()
{
    // Cleared first, so the magnifier object has stopped listening before the view is freed.
    if (magnifier) {
        object_attr_setobj(magnifier, gensym("patcherview"), nullptr);
        object_attr_setobj(magnifier, gensym("floatingpatcherview"), nullptr);
    }
    if (floatingView) {
        // The lens does not own its content and would keep a pointer to a deleted canvas.
        lens->setContentComponent(nullptr);
        t_object *view = floatingView;
        // Nulled before the free, so a call that comes back during it finds no view to free again.
        floatingView = nullptr;
        object_free(view);
    }
}

// With no target, paint darkens the lens.
void PatcherMagnifierComponent::dropTarget()
{
    targetComponent = nullptr;
    targetView = nullptr;
    repaint();
}

void PatcherMagnifierComponent::viewChanged(t_object *sender, t_symbol *attribute)
{
    // A target that is hidden is let go as if it had been freed. Other attributes go on to
    // synchronizeAttr, in the direction given by the sender.
    if (attribute == gensym("visible") && sender == targetView) {
        if (!patcherview_get_visible(targetView)) {
            freePatcherview();
            dropTarget();
        }
        return;
    }
    synchronizeAttr(attribute, sender == targetView);
}

void PatcherMagnifierComponent::viewFreed(t_object *sender)
{
    if (sender == floatingView) {
        // Freed by someone else: it only has to leave the lens.
        lens->setContentComponent(nullptr);
        // Keeps freePatcherview from freeing it a second time. When the target is the one freed,
        // this branch is skipped and the lens view is freed there as usual.
        floatingView = nullptr;
    }
    freePatcherview();
    dropTarget();
}

// Copies one listed attribute between the views. The write makes the receiving view notify, which
// leads back here through viewChanged, and the flag stops that second copy.
void PatcherMagnifierComponent::synchronizeAttr(t_symbol *name, bool fromTarget)
{
    if (s_synchronizing || !targetView || !floatingView ||
        std::find(synchronizedAttributes.begin(), synchronizedAttributes.end(), name) == synchronizedAttributes.end())
        return;
    s_synchronizing = true;
    t_object *from = fromTarget ? targetView : floatingView;
    t_object *to = fromTarget ? floatingView : targetView;
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(from, name, &count, &atoms) == KERNEL_ERR_NONE)
        object_attr_setvalueof(to, name, count, atoms);
    // The value was read into a null pointer, so the atoms were allocated for this call and are
    // released here, even if the read failed.
    if (atoms)
        sysmem_freeptr(atoms);
    s_synchronizing = false;
}

// Always from the target, so a new lens view takes on the state of the window it shows.
void PatcherMagnifierComponent::synchronizeAttributes()
{
    for (t_symbol *name : synchronizedAttributes)
        synchronizeAttr(name, true);
}

void PatcherMagnifierComponent::resized()
{
    const float w = float(getWidth()), h = float(getHeight());
    lens->setBounds(getLocalBounds());
    lensPath.clear();
    lensPath.addEllipse(5.0f, 5.0f, w - 10.0f, h - 10.0f);
    lens->setClippingPath(lensPath);
    // The corner outside the circle's lower right quarter.
    gripPath.clear();
    // Angles run clockwise from the top, so this goes from three o'clock to six. At 200 by 200 the
    // arc runs from (195, 100) to (100, 195), and the line then reaches the corner at (195, 195).
    gripPath.addCentredArc(w / 2, h / 2, (w - 10.0f) / 2, (h - 10.0f) / 2, 0.0f, juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::pi, true);
    gripPath.lineTo(w - 5.0f, h - 5.0f);
    gripPath.closeSubPath();
    const double a = getWidth() / 2.0, b = getHeight() / 2.0;
    // The gap between circle and corner along the diagonal; s is its horizontal part. At 200 by
    // 200, d is about 41.4 and s is 29, so the button is 14 by 14 at (171, 171).
    const double d = std::sqrt(a * a + b * b) - a;
    const int s = int(std::lround(std::sqrt(d * d / 2)));
    settingsButton->setBounds(getWidth() - s, getHeight() - s, s / 2, s / 2);
}

void PatcherMagnifierComponent::paint(juce::Graphics &g)
{
    const juce::Colour colour = jcolor_named("formatpalette_background");
    g.setColour(colour);
    g.strokePath(lensPath, juce::PathStrokeType(borderThickness));
    g.fillPath(gripPath);
    g.strokePath(gripPath, juce::PathStrokeType(borderThickness));
    // Drawn beneath the lens child, whose image is transparent while it has no content, so the
    // dark disc shows through.
    if (!targetComponent) {
        g.setColour(juce::Colours::black.withAlpha(0.4f));
        g.fillPath(lensPath);
    }
}

void PatcherMagnifierComponent::mouseMove(const juce::MouseEvent &e)
{
    // The event may belong to any component of the program, so its screen position is used and not
    // its local one.
    if (followsThePointer(e))
        updateWithScreenPosition(e.getScreenPosition());
}

// The stroked outline widens the grip a little, so a press just beside its edge still takes hold.
bool PatcherMagnifierComponent::onLensOrGrip(juce::Point<float> at) const
{
    juce::Path nearGrip;
    juce::PathStrokeType(2.0f).createStrokedPath(nearGrip, gripPath);
    return lensPath.contains(at) || gripPath.contains(at) || nearGrip.contains(at);
}

void PatcherMagnifierComponent::mouseDown(const juce::MouseEvent &e)
{
    // Presses elsewhere arrive here too through the global listener, and their positions are
    // relative to other components; the first test keeps them from starting a move.
    if (e.eventComponent == this && onLensOrGrip(e.position)) {
        dragStartPosition = getScreenPosition();
        ignoreDrag = false;
    } else {
        ignoreDrag = true;
    }
}

void PatcherMagnifierComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (menuShowing)
        return;
    // A drag in another component does not move the lens window, but the view follows it as it
    // follows a plain move.
    if (e.eventComponent != this) {
        if (followsThePointer(e))
            updateWithScreenPosition(e.getScreenPosition());
        return;
    }
    if (ignoreDrag)
        return;
    // Start plus total travel in screen coordinates, so the window's own movement does not feed
    // back. Started at (300, 200), pressed at (350, 260) and now at (370, 250), it goes to (320,
    // 190).
    setTopLeftPosition(dragStartPosition + (e.getScreenPosition() - e.getMouseDownScreenPosition()));
    // Here the spot being magnified moves with the lens, so each step looks again.
    if (magnifyMode == underMagnifier)
        updateWithCurrentPosition();
}

void PatcherMagnifierComponent::settingsButtonClicked()
{
    if (menuShowing)
        return;
    // Blocks a second menu and lens drags until the callback runs.
    menuShowing = true;
    juce::PopupMenu menu;
    const char *const items[] = {"Magnify Under Cursor", "Magnify Under Cursor (Option Down)",
                                 "Magnify Under Magnifier"};
    // The mode doubles as the item's id and, less one, as its index in the list, so the texts must
    // stay in the order of the modes.
    for (int mode = underCursor; mode <= underMagnifier; ++mode)
        menu.addItem(mode, str_tr(items[mode - 1]), true, mode == magnifyMode);
    // The menu returns at once and the choice comes later, when the lens may already be deleted;
    // the pointer is then null.
    juce::Component::SafePointer<PatcherMagnifierComponent> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(settingsButton->getScreenBounds()),
                       [self](int chosen) {
                           if (!self)
                               return;
                           // Reset for a dismissed menu as well, or the lens could no longer be
                           // dragged.
                           self->menuShowing = false;
                           self->setMagnifyMode(chosen);
                       });
}

} // namespace vyl::editor
