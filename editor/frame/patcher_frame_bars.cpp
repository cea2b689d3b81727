/*
 * The frame's bars below the top toolbar (find bar, message bar and the
 * format palette slot), what a click on the message bar does, and the
 * click screen.
 */
#include <algorithm>

#include "../canvas/patcher_component.h"
#include "patcher_frame_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/object_reveal.h"

namespace vyl::editor {

namespace {

constexpr int kFindSlideMs = 150;
constexpr int kMessageSlideMs = 250;

// The shown flag changes when a slide starts, not when it ends, so these heights go straight to
// their final value and the layout does not follow the animation.
int shown_height(const PatcherFrameBarContainerComponent &c)
{
    return c.getBarComponent() && c.isShown() ? c.getHeight() : 0;
}

bool holds_focus(const juce::Component &c)
{
    return c.hasKeyboardFocus(true);
}

// Null both for a null object and for one without a "#P" entry, so callers need a single test.
t_object *patcher_of(t_object *x)
{
    t_object *patcher = nullptr;
    return x && object_obex_lookup(x, gensym("#P"), &patcher) == KERNEL_ERR_NONE ? patcher : nullptr;
}

} // namespace


void PatcherFrameComponent::setFindVisible(bool show, bool selectAll)
{
    if (!findContainer->getBarComponent())
        return;
    // Read before the calls below, which can move the focus.
    bool hadFocus = findBar.hasKeyboardFocus(true);
    findBar.setSelectAllVisible(selectAll);
    // Also made visible when hiding, so that the bar can be seen sliding out.
    findBar.setVisible(true);
    findBar.activateFind(show);
    findContainer->animateBar(show, kFindSlideMs);
    // The canvas gets the keyboard back only if the find bar had it. Hiding the bar while the user
    // types elsewhere leaves the focus alone.
    if (!show && hadFocus && patcherComponent)
        patcherComponent->grabKeyboardFocus();
    // Comes after animateBar, which updates the flag that the bar heights are computed from.
    layout();
}

int PatcherFrameComponent::getHeightOfAllTopBars() const
{
    return shown_height(*findContainer) + shown_height(*messageContainer) + shown_height(*paletteSlot);
}

int PatcherFrameComponent::getHeightOfTopBarsThatCurrentlyConsumePatcherSpace() const
{
    const PatcherToolbarComponent *top = getPatcherToolbarComponent(PatcherToolbarComponent::top);
    // Under a top toolbar that is in use but not pinned, only the message bar pushes the canvas
    // down. With the find and message bars both shown at 26 pixels, this gives 26, against 52 when
    // the toolbar is pinned.
    if (top && toolbarMode != PatcherToolbarComponent::noToolbars && !top->isPinned())
        return shown_height(*messageContainer); // the others lie over the canvas
    return getHeightOfAllTopBars();
}

int PatcherFrameComponent::getHeightOfTopBarsThatShouldHideWithTheTopPatcherToolbar() const
{
    return shown_height(*paletteSlot);
}

bool PatcherFrameComponent::anyTopBarsHaveFocus() const
{
    return holds_focus(*findContainer) || holds_focus(*paletteSlot) || holds_focus(*messageContainer);
}

juce::Rectangle<int> PatcherFrameComponent::getBoundsForPatcherAndVisibleBars() const
{
    using P = PatcherToolbarComponent;
    juce::Component *area = getComponentForPatcher();
    juce::Rectangle<int> r = area ? area->getBounds() : juce::Rectangle<int>();
    int above = extent(P::top) + getHeightOfTopBarsThatCurrentlyConsumePatcherSpace();
    // Grows the canvas area outwards by the toolbars and bars around it. An area at (40, 78) of
    // 600 by 400, with 40 on the left, 78 above, 26 below and nothing on the right, gives (0, 0)
    // and 640 by 504.
    return {r.getX() - extent(P::left), r.getY() - above,
            std::max(0, r.getWidth() + extent(P::left) + extent(P::right)),
            std::max(0, r.getHeight() + above + extent(P::bottom))};
}

void PatcherFrameComponent::updateObtrusiveErrors()
{
    t_object *patcher = patcher_of(view);
    if (!patcher)
        return;
    vyl::patcher::ObtrusiveError error;
    // The result is not tested: a message that comes back empty makes setMessage return true,
    // which slides the bar away. The same index 0 is used for clicks, clearing and links, so that
    // they act on the entry shown here.
    vyl::patcher::get_obtrusive_error(patcher, 0, error);
    juce::String title = error.object ? juce::String::fromUTF8(object_classname(error.object)->s_name) : "";
    juce::String label; // the box's own "Don't show again"
    bool hide = messageBar.setMessage(title, juce::String::fromUTF8(error.message.c_str()),
                                      juce::String::fromUTF8(error.linktext.c_str()),
                                      juce::String::fromUTF8(error.hyperlink.c_str()), error.dontshowid, label);
    // Animates only on a change, since animateBar ignores a request for the state it already has.
    // A new message in an open bar just replaces the text.
    if (messageBar.getHeight() > 0)
        messageContainer->animateBar(!hide, kMessageSlideMs);
    layout();
}

void PatcherFrameComponent::messageBarClicked(MessageBarComponent *)
{
    // Fetched again at the click instead of being kept from the last update, so the object shown
    // is the one the patcher reports now.
    vyl::patcher::ObtrusiveError error;
    t_object *patcher = patcher_of(view);
    if (!patcher || !vyl::patcher::get_obtrusive_error(patcher, 0, error) || !error.object)
        return;
    t_object *own = patcher_of(error.object);
    if (!own)
        return;
    // An object elsewhere is shown the way every layer shows one: its
    // patcher's window opened and the box highlighted.
    if (own == patcher)
        object_tinge(view, 1, &error.object, nullptr);
    else if (g_kernel_hooks.object_show)
        g_kernel_hooks.object_show(1, &error.object, 1);
}

// Clears only the patcher's entry; the bar keeps its contents until updateObtrusiveErrors reads
// the patcher again.
void PatcherFrameComponent::messageBarClearButtonClicked(MessageBarComponent *)
{
    if (t_object *patcher = patcher_of(view))
        jpatcher_clear_obtrusiveerror(patcher, 0);
}

/* The link button opens web addresses itself: only the application's own
   "vyl:" links are the patcher's to handle. */
void PatcherFrameComponent::messageBarLinkButtonClicked(MessageBarComponent *bar, juce::Button *button)
{
    VylHyperlinkButton *link = bar ? bar->getLinkButton() : nullptr;
    if (!link || button != link)
        return;
    const juce::String &address = bar->getLinkAddress();
    if (address.startsWith("vyl:"))
        jpatcher_obtrusiveerror_linkclicked(patcher_of(view), 0, address.toRawUTF8());
}

void PatcherFrameComponent::addClickScreen(t_object *owner, juce::BorderSize<int> borders)
{
    // Stored first because sizeClickScreen reads them, there and at each later call. A second call
    // replaces the standing screen.
    clickScreenBorders = borders;
    clickScreen = std::make_unique<PatcherFrameClickScreenComponent>(owner);
    sizeClickScreen();
    addAndMakeVisible(*clickScreen);
    // Raised above the frame's other children without taking the keyboard focus.
    clickScreen->toFront(false);
    setAlwaysOnTop(true);
}

void PatcherFrameComponent::removeClickScreen()
{
    // The frame stays always on top: whether to clear that again is open.
    clickScreen.reset();
}

void PatcherFrameComponent::sizeClickScreen()
{
    if (!clickScreen)
        return;
    using P = PatcherToolbarComponent;
    // A border only says whether its side is left free; the amount comes from the toolbar's size,
    // not the border's number. The top bars are always left uncovered. In a frame of 800 by 600
    // with left and top borders set, toolbars of 40 and 26 and one 26-pixel bar shown, the screen
    // lies at (40, 52) and measures 760 by 548.
    juce::Rectangle<int> r = getLocalBounds();
    if (clickScreenBorders.getLeft())
        r.removeFromLeft(getPatcherToolbarComponent(P::left)->getWidth());
    if (clickScreenBorders.getTop())
        r.removeFromTop(getPatcherToolbarComponent(P::top)->getHeight());
    if (clickScreenBorders.getRight())
        r.removeFromRight(getPatcherToolbarComponent(P::right)->getWidth());
    if (clickScreenBorders.getBottom())
        r.removeFromBottom(getPatcherToolbarComponent(P::bottom)->getHeight());
    r.removeFromTop(getHeightOfAllTopBars());
    clickScreen->setBounds(r);
}

} // namespace vyl::editor
