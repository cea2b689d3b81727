/*
 * The patcher toolbar: its items from the active view's toolbar id, the
 * patcher's pinning, sliding a dynamic toolbar in and out, its painting
 * and the pin tab's place, and the edit menu that adds or removes items.
 */
#include "patcher_toolbar_component.h"
#include "../toolbar/toolbar_colours.h"

#include <algorithm>

#include "../toolbar/patcher_toolbar_item_component.h"
#include "../toolbar/patcher_toolbar_item_factory.h"
#include "patcher_frame_component.h"
#include "vyl/attr_args.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/obex.h"
#include "vyl/attribute.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/translation.h"

namespace vyl::editor {

namespace {

/* The side's bit in "toolbars_unpinned_last_save". */
int unpinned_bit(int position)
{
    // Indexed in the order of the names in getPinnedPatcherAttributeName: bottom 8, top 2, left 1,
    // right 4. A position outside 0 to 3 gives 0, which no mask can match, so it reads as pinned.
    static const int bits[4] = {8, 2, 1, 4};
    return position >= 0 && position < 4 ? bits[position] : 0;
}

} // namespace

PatcherToolbarComponent::PatcherToolbarComponent(PatcherFrameComponent *f, int side)
    : frame(f), toolbarName(gensym("")), position(side)
{
    // Only the thickness is fixed here; the length stays 0 until the toolbar is laid out.
    if (isHorizontal()) {
        setBounds(0, 0, 0, thickness);
    } else {
        setVertical(true);
        setBounds(0, 0, thickness, 0);
    }
    setMouseClickGrabsKeyboardFocus(true);
    setWantsKeyboardFocus(false);
    setInterceptsMouseClicks(true, true);
    setStyle(juce::Toolbar::iconsOnly);
    // The items have to exist before the pin state is set at the end, because setToolbarPinned
    // ignores a toolbar without items. That call does not notify the frame, as the state comes
    // from the patcher and is no change.
    toolbarChanged();
    patcherComponentMouseListener = std::make_unique<PatcherToolbarPatcherComponentMouseListener>(*this);
    editorMouseListener = std::make_unique<PatcherToolbarEditorMouseListener>(*this);
    addMouseListener(editorMouseListener.get(), true);
    setToolbarPinned(getPatcherToolbarPinnedAttribute(), false);
}

PatcherToolbarComponent::~PatcherToolbarComponent()
{
    pin.reset();
    // The listeners are detached before they are deleted, and the items are cleared before the
    // factory that made them goes.
    removeMouseListener(editorMouseListener.get());
    patcherComponentMouseListener.reset();
    editorMouseListener.reset();
    clear();
    factory.reset();
}

t_object *PatcherToolbarComponent::getActivePatcherview() const
{
    return frame ? frame->getActivePatcherview() : nullptr;
}

PatcherToolbarComponent::PatcherToolbarMode PatcherToolbarComponent::getFrameMode() const
{
    return frame ? frame->getToolbarMode() : alwaysShown;
}

t_object *PatcherToolbarComponent::patcher() const
{
    t_object *p = nullptr;
    // Uses the frame's own view and not the active tab's: pinning belongs to the window's patcher,
    // while toolbarChanged takes the items from the active view.
    t_object *view = frame ? frame->view : nullptr;
    return view && object_obex_lookup(view, gensym("#P"), &p) == KERNEL_ERR_NONE ? p : nullptr;
}

void PatcherToolbarComponent::toolbarChanged()
{
    ++rebuilds;
    t_object *view = getActivePatcherview();
    t_symbol *id = view ? object_attr_getsym(view, gensym("toolbarid")) : nullptr;
    toolbarName = id ? id : gensym("");
    pin.reset();
    clear();
    // init returns at once while a factory exists, so this reset is what makes it build the new
    // items.
    factory.reset();
    init();
}

void PatcherToolbarComponent::init()
{
    if (factory)
        return;
    factory = std::make_unique<PatcherToolbarItemFactory>(this, toolbarName, position);
    addDefaultItems(*factory);
    // A toolbar without items gets no pin tab. The pin is brought to the front after the items are
    // added, so that they do not cover it.
    if (getNumItems() > 0) {
        if (!pin) {
            pin = std::make_unique<PatcherToolbarPinComponent>(*this);
            addAndMakeVisible(*pin);
        }
        pin->toFront(false);
    } else {
        pin.reset();
    }
    for (int i = 0; i < getNumItems(); ++i)
        if (juce::ToolbarItemComponent *item = getItemComponent(i)) {
            // Gives the items the same focus flags as the toolbar itself.
            item->setMouseClickGrabsKeyboardFocus(true);
            item->setWantsKeyboardFocus(false);
        }
    positionPin();
}

void PatcherToolbarComponent::updateToolbar()
{
    ++refreshes;
    if (factory)
        factory->updateToolbar();
}

void PatcherToolbarComponent::updateTimer()
{
    t_object *p = patcher();
    const bool inTransaction = p && jpatchercontroller_insidetransaction(jpatcher_get_controller(p)) != 0;
    // Nothing to do while the toolbar is visible in an active window with no transaction open.
    // Otherwise a dynamic toolbar is asked to slide out, and the items are refreshed unless the
    // patcher is inside a transaction.
    if (isVisible() && isWindowActive() && !inTransaction)
        return;
    if (!inTransaction && factory)
        factory->updateToolbar();
    hideDynamicToolbar(true);
}

PatcherToolbarItemComponent *PatcherToolbarComponent::getToolbarItemComponent(t_symbol *name) const
{
    for (int i = 0; i < getNumItems(); ++i)
        if (auto *item = dynamic_cast<PatcherToolbarItemComponent *>(getItemComponent(i)); item && item->getName() == name)
            return item;
    return nullptr;
}

juce::Component *PatcherToolbarComponent::getItemForCommand(t_symbol *name) const
{
    return name ? getToolbarItemComponent(name) : nullptr;
}

void PatcherToolbarComponent::setToolbarPinned(bool pinIt, bool notifyFrame)
{
    // An unchanged state is ignored, so a repeated call neither stops an animation nor notifies
    // the frame again.
    if (pinIt == pinned || getNumItems() == 0)
        return;
    if (frame)
        frame->cancelCurrentWindowAnimation();
    // Pinning also marks the toolbar as showing, and unpinning as hidden. The bounds are not
    // touched here.
    pinned = showing = pinIt;
    if (notifyFrame && frame)
        frame->notifyToolbarPinChanged(this);
}

void PatcherToolbarComponent::setAllToolbarsPinned(bool pinIt)
{
    if (!frame)
        return;
    for (int side = 0; side < 4; ++side)
        if (PatcherToolbarComponent *t = frame->getPatcherToolbarComponent(side))
            t->setToolbarPinned(pinIt, true);
}

void PatcherToolbarComponent::showDynamicToolbar(bool animate)
{
    if (showing || !isVisible() || !isWindowActive())
        return;
    showing = true;
    updateToolbarBounds(animate ? animationMs : 0);
}

void PatcherToolbarComponent::hideDynamicToolbar(bool animate)
{
    // Hiding is refused when the frame always shows its toolbars, when the toolbar is pinned in
    // dynamic mode, or while a lock is held. In the remaining modes the pin does not hold it in
    // place.
    if (!showing || getFrameMode() == alwaysShown || (getFrameMode() == dynamic && pinned) || lockCount != 0)
        return;
    showing = false;
    updateToolbarBounds(animate ? animationMs : 0);
}

void PatcherToolbarComponent::updateToolbarBounds(int durationMs)
{
    const juce::Rectangle<int> target = getBoundsForDynamicLayout();
    // The last two numbers are the start and end speeds: the slide sets off fast and slows to a
    // stop. A duration below 1 ms moves the toolbar at once.
    if (durationMs >= 1)
        juce::Desktop::getInstance().getAnimator().animateComponent(this, target, 1.0f, durationMs, false, 3.0, 0.0);
    else
        setBounds(target);
}

juce::Rectangle<int> PatcherToolbarComponent::getBoundsForDynamicLayout() const
{
    if (!frame)
        return getBounds();
    const juce::Rectangle<int> b = frame->getBoundsForPatcherAndVisibleBars();
    // The thickness is the toolbar's present one, so sliding changes its place but not its depth.
    // With an area ending at y 600 and a thickness of 30, a bottom toolbar sits at 570 when
    // showing and at 600, just past the edge, when hidden.
    const int t = isHorizontal() ? getHeight() : getWidth();
    switch (position) {
    case bottom: return {b.getX(), b.getBottom() - (showing ? t : 0), b.getWidth(), t};
    case top:
        return showing ? juce::Rectangle<int>(b.getX(), b.getY(), b.getWidth(), t)
                       : juce::Rectangle<int>(b.getX(),
                                              b.getY() - t - frame->getHeightOfTopBarsThatShouldHideWithTheTopPatcherToolbar(),
                                              b.getWidth(), t);
    case left: return {b.getX() - (showing ? 0 : t), b.getY(), t, b.getHeight()};
    default: return {b.getRight() - (showing ? t : 0), b.getY(), t, b.getHeight()};
    }
}

bool PatcherToolbarComponent::shouldToolbarBeShowing() const
{
    // A toolbar without items takes no room in any mode.
    if (getNumItems() == 0)
        return false;
    switch (getFrameMode()) {
    case noToolbars: return false;
    case alwaysShown: return true;
    default: return pinned;
    }
}

int PatcherToolbarComponent::lockDynamicToolbar(bool lock)
{
    // Locks nest: after two locks and one unlock the count is 1 and the toolbar still may not
    // hide. Surplus unlocks stop at 0, so they cannot cancel a later lock.
    lockCount = lock ? lockCount + 1 : std::max(0, lockCount - 1);
    return lockCount;
}

bool PatcherToolbarComponent::isWindowActive() const
{
    const juce::TopLevelWindow *window = findParentComponentOfClass<juce::TopLevelWindow>();
    if (!window)
        window = dynamic_cast<const juce::TopLevelWindow *>(getTopLevelComponent());
    // A toolbar that is in no window counts as inactive, so showDynamicToolbar does nothing for
    // it.
    return window && window->isActiveWindow();
}

bool PatcherToolbarComponent::captionWouldBeOverTabs() const
{
    if (position != top || !frame)
        return false;
    return frame->getTabbedComponent() != nullptr || frame->isFindVisible() || frame->isFormatPaletteVisible();
}

void PatcherToolbarComponent::setMouseOverToolbar(bool over)
{
    if (over == mouseOverToolbar)
        return;
    mouseOverToolbar = over;
    repaint();
    if (pin)
        pin->repaint();
}

t_symbol *PatcherToolbarComponent::getPinnedPatcherAttributeName() const
{
    static const char *names[4] = {"bottomtoolbarpinned", "toptoolbarpinned", "lefttoolbarpinned",
                                   "righttoolbarpinned"};
    return gensym(position >= 0 && position < 4 ? names[position] : "");
}

bool PatcherToolbarComponent::getPatcherToolbarPinnedAttribute() const
{
    t_object *p = patcher();
    if (!p)
        return true;
    const char value = object_attr_getchar(p, getPinnedPatcherAttributeName());
    // 1 means pinned and 2 unpinned; another value means the patcher has no explicit choice, and
    // the state of the last save decides. Without a patcher the toolbar counts as pinned.
    if (value == 1 || value == 2)
        return value == 1;
    return getPatcherToolbarPinnedLastSave(p);
}

bool PatcherToolbarComponent::getPatcherToolbarPinnedLastSave(t_object *p) const
{
    const long mask = p ? object_attr_getchar(p, gensym("toolbars_unpinned_last_save")) : 0;
    // The mask holds the unpinned sides, so a clear bit means pinned. A mask of 10 is 8 + 2:
    // bottom and top are unpinned, left and right pinned.
    return (mask & unpinned_bit(position)) == 0;
}

int PatcherToolbarComponent::findMidpointSpaceBetweenIcons() const
{
    const bool across = isHorizontal();
    const int m = across ? getWidth() / 2 : getHeight() / 2;
    const juce::Point<int> at = across ? juce::Point<int>(m, getHeight() / 2) : juce::Point<int>(getWidth() / 2, m);
    juce::Component *child = const_cast<PatcherToolbarComponent *>(this)->getComponentAt(at);
    // The hit may be deep inside an item, so this climbs to the toolbar's direct child, whose
    // edges are the ones that count.
    while (child && child->getParentComponent() != this)
        child = child->getParentComponent();
    // The pin itself may lie at the midpoint; it is treated as free space, or it would be placed
    // by its own position.
    if (!child || child == this || child == pin.get())
        return m;
    if (auto *item = dynamic_cast<juce::ToolbarItemComponent *>(child)) {
        if (item->getItemId() == PatcherToolbarItemFactory::flexibleSpacerId)
            return m;
        if (item->getItemId() == PatcherToolbarItemFactory::fixedSpacerId)
            return across ? child->getBounds().getCentreX() : child->getBounds().getCentreY();
    }
    const int s = across ? child->getX() : child->getY();
    const int e = across ? child->getRight() : child->getBottom();
    // Picks the nearer edge of the item in the middle. In a width of 400 the midpoint is 200; an
    // item from 180 to 230 is 20 from its start and 30 from its end, so the answer is 180. A tie
    // goes to the end.
    return m - s < e - m ? s : e;
}

void PatcherToolbarComponent::positionPin()
{
    if (!pin)
        return;
    // The pin is 14 long and 7 deep, so taking off 7 centres it on the gap: a gap at 180 puts it
    // from 173 to 187. It sits on the edge that faces the middle of the frame.
    const int d = findMidpointSpaceBetweenIcons() - 7;
    switch (position) {
    case bottom: pin->setBounds(d, 0, 14, 7); break;
    case top: pin->setBounds(d, getHeight() - 7, 14, 7); break;
    case left: pin->setBounds(getWidth() - 7, d, 7, 14); break;
    default: pin->setBounds(0, d, 7, 14); break;
    }
}

void PatcherToolbarComponent::paint(juce::Graphics &g)
{
    const bool active = isWindowActive();
    // Painting is where a change of window activation is noticed. The new state is stored first,
    // so the refresh and the possible slide-out run once for each change and not at each repaint.
    if (active != lastWindowActive) {
        lastWindowActive = active;
        updateTimer();
        if (factory)
            factory->updateToolbar();
    }
    g.fillAll(toolbar_colour(active ? "toolbar_background_active" : "toolbar_background_inactive"));
}

void PatcherToolbarComponent::resized()
{
    // The sizing in the constructor can arrive here before toolbarChanged has made a factory, so
    // one is made on demand.
    if (!factory)
        init();
    // The items are refreshed before the base class lays them out, and the pin is placed last
    // because its position depends on where they ended up.
    factory->updateToolbar();
    juce::Toolbar::resized();
    positionPin();
}

void PatcherToolbarComponent::moved()
{
    juce::Toolbar::moved();
    positionPin();
}

} // namespace vyl::editor
