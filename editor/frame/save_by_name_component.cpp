/*
 * The save-by-name prompt: asking, the result, the fade, its place next to
 * the toolbar item of the owner's command, and what it tells its owner.
 */
#include "save_by_name_component.h"

#include "patcher_frame_component.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatcher.h"
#include "vyl/translation.h"

namespace vyl::editor {
namespace {

// The colour stays transparent if the lookup does not set it.
juce::Colour named(const char *name)
{
    juce::Colour colour = juce::Colours::transparentBlack;
    jcolor_getjucecolor(gensym(name), colour);
    return colour;
}

juce::Font system_font(float points, int style)
{
    return juce::Font(juce::String::fromUTF8(systemfontsym()->s_name), points, style);
}

/* Room for the proposed name. */
constexpr size_t k_name_size = 4096;

} // namespace

// The prompt starts hidden and without an owner's text; activate(true) fills and shows it. The
// browser button is added invisible, since it appears only after some saves.
SaveByNameComponent::SaveByNameComponent(PatcherFrameComponent *frame)
    : frame(frame), viewInBrowserButton(juce::String::fromUTF8(str_tr("View in Browser")))
{
    field.setHasMagnifyingGlass(false);
    field.setHasClearButton(true);
    field.getEditor()->addListener(this);
    addAndMakeVisible(field);
    viewInBrowserButton.setFont(system_font(14.0f, juce::Font::bold), false, juce::Justification::centredLeft);
    viewInBrowserButton.addListener(this);
    viewInBrowserButton.changeWidthToFitText();
    viewInBrowserButton.setColour(juce::HyperlinkButton::textColourId, named("favicolor"));
    addChildComponent(viewInBrowserButton);
    // Events from the field and the button are heard as well, so mouseInside stays right while the
    // pointer is over a child.
    addMouseListener(this, true);
    setVisible(false);
}

// An owner still set here has not yet been sent "cleanup"; fade() clears the pointer after sending
// it, so it does not go out twice.
SaveByNameComponent::~SaveByNameComponent()
{
    stopFollowingFrame();
    if (owner)
        object_method(owner, gensym("cleanup"));
    field.getEditor()->removeListener(this);
}

void SaveByNameComponent::setOwner(t_object *newOwner)
{
    owner = newOwner;
    // The default of 1 stands if the owner does not answer "getcount". A count of 2 or more makes
    // the browser button appear after a save.
    count = 1;
    if (owner)
        object_method(owner, gensym("getcount"), &count);
}

juce::String SaveByNameComponent::fieldText() const
{
    return field.getEditor()->getText();
}

// The text is passed as a bare UTF-8 pointer that belongs to the string, so an owner that wants it
// later must copy it during the call.
void SaveByNameComponent::tellOwner(const char *selector, const juce::String &text)
{
    if (owner)
        object_method(owner, gensym(selector), const_cast<char *>(text.toRawUTF8()));
}

juce::String SaveByNameComponent::ownerString(const char *selector) const
{
    const char *text = owner ? static_cast<const char *>(object_method(owner, gensym(selector))) : nullptr;
    return text ? juce::String::fromUTF8(text) : juce::String();
}

// May be called repeatedly: the flag makes sure that only a registration made in activate(true) is
// undone.
void SaveByNameComponent::stopFollowingFrame()
{
    if (followingFrame && frame)
        frame->removeComponentListener(this);
    followingFrame = false;
}

// Turning on resets the state, asks the owner for a name and takes the focus. Turning off leaves
// the overlay visible with its result text and starts the timer that leads to fade(); the owner is
// kept until then, because it supplies the success text.
void SaveByNameComponent::activate(bool on)
{
    if (!on) {
        // Set first: hiding the field takes its focus, which must not end
        // the prompt a second time.
        finished = true;
        stopFollowingFrame();
        field.setVisible(false);
        startTimer(cancelled ? cancelledTimeMs : successTimeMs);
        if (count >= 2 && !cancelled) {
            viewInBrowserButton.setVisible(true);
            // Called by hand, since resized() places only visible children and the overlay's size
            // has not changed.
            resized();
        }
        repaint();
        if (owner)
            object_method(owner, gensym("disappeartime"),
                          reinterpret_cast<void *>(t_atom_long(juce::Time::currentTimeMillis())));
        return;
    }
    // An earlier fade may have left the overlay transparent.
    setAlpha(1.0f);
    if (frame)
        frame->addAndMakeVisible(this);
    toFront(false);
    juce::TextEditor *editor = field.getEditor();
    editor->setColour(juce::TextEditor::backgroundColourId, named("toolbar_searchbar_background"));
    field.setBackgroundColour(named("toolbar_searchbar_background"));
    field.setTextColour(named("toolbar_searchbar_text"));
    field.setHighlightBackgroundColour(named("toolbar_searchbar_hilite"));
    // Starts as an empty string, so an owner that writes nothing gives an empty field. The owner
    // must stay within k_name_size bytes, including the final zero.
    char name[k_name_size] = "";
    if (owner)
        object_method(owner, gensym("gettext"), name);
    editor->setText(juce::String::fromUTF8(name), false);
    layout();
    field.setVisible(true);
    viewInBrowserButton.setVisible(false);
    editor->selectAll();
    // Cleared before the focus is taken, because textEditorFocusLost reads these flags to decide
    // whether losing it means a cancel.
    finished = returnPressed = cancelled = fadePending = false;
    editor->grabKeyboardFocus();
    if (frame && !followingFrame) {
        frame->addComponentListener(this);
        followingFrame = true;
    }
}

// Puts the overlay just right of the command's toolbar item, as high as the item and along the
// frame's bottom edge. Without an owner, a frame or an item for the command, the old bounds stay.
void SaveByNameComponent::layout()
{
    if (!owner || !frame)
        return;
    t_symbol *command = nullptr;
    object_method(owner, gensym("getcmd"), &command);
    juce::Component *item = command ? frame->getToolbarItemForCommand(command) : nullptr;
    if (!item)
        return;
    const int h = item->getHeight();
    const juce::Point<int> screen(item->getScreenX() + item->getWidth(), frame->getScreenY() + frame->getHeight() - h);
    juce::Point<int> at = frame->getLocalPoint(nullptr, screen);
    // Shifts the overlay left when it would pass the frame's right edge. In a frame 1000 wide, a
    // width of 300 starting at 900 would move to 700.
    if (at.x + width > frame->getWidth())
        at.x = frame->getWidth() - width;
    setBounds(at.x, at.y, width, h);
}

// Ends the prompt for the owner as soon as the fade starts. The owner may free itself in
// "cleanup", as a projectsave does, so the pointer must be dropped right after.
void SaveByNameComponent::fade()
{
    juce::Desktop::getInstance().getAnimator().fadeOut(this, fadeTimeMs);
    if (owner)
        object_method(owner, gensym("cleanup"));
    owner = nullptr;
}

// Asking and success take their words from the owner; only the cancelled text is fixed here.
juce::String SaveByNameComponent::textForPhase() const
{
    if (!finished)
        return ownerString("savebynamedescriptionstring");
    return cancelled ? juce::String::fromUTF8(str_tr("Save cancelled")) : ownerString("savebynamesuccessstring");
}

void SaveByNameComponent::paint(juce::Graphics &g)
{
    g.fillAll(named("toolbar_overlay_background"));
    g.setColour(named("vylwindow_posttext"));
    g.setFont(system_font(14.0f, juce::Font::plain));
    g.drawText(textForPhase(), textX, 0, 100, getHeight(), juce::Justification::centredLeft, true);
}

// The left third is kept for the text and the field takes the rest, less 18 at the right. At a
// width of 600 the field starts at 200 and is 382 wide.
void SaveByNameComponent::resized()
{
    const int third = getWidth() / 3;
    textX = 18;
    if (field.isVisible())
        field.setBounds(third, 6, getWidth() - third - 18, getHeight() - 12);
    if (viewInBrowserButton.isVisible())
        viewInBrowserButton.setBounds(third + 50, 6, getWidth() - third - 18, getHeight() - 12);
}

void SaveByNameComponent::mouseEnter(const juce::MouseEvent &)
{
    mouseInside = true;
}

/* Moving onto a child is no leaving: only a point outside the overlay is. */
void SaveByNameComponent::mouseExit(const juce::MouseEvent &e)
{
    if (getLocalBounds().contains(e.getEventRelativeTo(this).getPosition()))
        return;
    mouseInside = false;
    // The timer had already run out while the pointer was inside, so the fade it put off happens
    // now.
    if (fadePending)
        fade();
}

// The owner gets the name while the field still holds it. returnPressed is set before
// activate(false), whose hiding of the field takes the focus away; otherwise that loss could count
// as a cancel.
void SaveByNameComponent::textEditorReturnKeyPressed(juce::TextEditor &)
{
    tellOwner("savebynamereturnkey", fieldText());
    returnPressed = true;
    activate(false);
}

// Escape takes the same path as a lost focus, so the owner hears "savebynamefocuslost" and the
// prompt is cancelled.
void SaveByNameComponent::textEditorEscapeKeyPressed(juce::TextEditor &editor)
{
    textEditorFocusLost(editor);
}

void SaveByNameComponent::textEditorFocusLost(juce::TextEditor &)
{
    // Sent before the test below, so the owner also hears of a focus loss that follows Return or
    // comes after the prompt has ended.
    tellOwner("savebynamefocuslost", fieldText());
    if (returnPressed || cancelled || finished)
        return;
    // Must be set before activate(false), which picks the display time by it and leaves the
    // browser button hidden.
    cancelled = true;
    activate(false);
}

void SaveByNameComponent::buttonClicked(juce::Button *)
{
    // Has to come before fade(), which lets go of the owner.
    if (owner)
        object_method(owner, gensym("editclicked"));
    fade();
}

void SaveByNameComponent::timerCallback()
{
    stopTimer();
    // While the pointer is inside, the result stays readable; mouseExit then starts the fade.
    if (mouseInside)
        fadePending = true;
    else
        fade();
}

// The overlay is placed from the frame's size and the item's position, so it is placed again
// whenever the frame changes.
void SaveByNameComponent::componentMovedOrResized(juce::Component &, bool, bool)
{
    layout();
}

} // namespace vyl::editor
