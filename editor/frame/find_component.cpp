/*
 * The find bar's children, layout, painting and the messages its controls
 * send to the find master.
 */
#include "find_component.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/jpatcher.h"
#include "vyl/translation.h"

namespace vyl::editor {
namespace {

// Runs the find bar: a search field, text buttons, a close button and two clickable result labels,
// whose events become messages to a find master object. The bar does no searching itself; the
// master reads the text with getFindText and puts its findings back through the result setters.
// Without a master, clicks and typing send nothing. Layout is redone from resized() both when the
// bar changes size and when a result text changes, because the labels are as wide as their text.
juce::String translated(const char *text)
{
    return juce::String::fromUTF8(str_tr(text));
}

juce::String system_font_name()
{
    return juce::String::fromUTF8(systemfontsym()->s_name);
}

/* The field width for the room left beside the buttons. */
int field_width(int avail)
{
    // The steps meet without a jump: 752 / 3 is already 250, and 300 / 3 is 100.
    if (avail >= 753)
        return 250;
    if (avail >= 300)
        return avail / 3;
    return 100;
}

} // namespace

FindComponentLabel::FindComponentLabel(const juce::String &name, const juce::String &text, FindComponent *owner)
    : juce::Label(name, text), owner(owner)
{
    setFont(juce::Font(system_font_name(), 14.0f, juce::Font::plain));
    setColour(juce::Label::textColourId, jcolor_named("vylwindow_posttext"));
}

// The owner may be null, in which case the label ignores clicks.
void FindComponentLabel::mouseDown(const juce::MouseEvent &)
{
    if (owner)
        owner->findComponentLabelClicked(this);
}

void FindComponentLabel::changeWidthToFitText(int height)
{
    // The height is set first because the width below depends on it; a negative height keeps the
    // current one. Text 80 pixels wide at height 20 gives 80 + 20 + 6 = 106, and empty text gives
    // 26.
    if (height >= 0)
        setSize(juce::jmax(1, getWidth()), height);
    const juce::String text = getText();
    setSize((text.isEmpty() ? 0 : getFont().getStringWidth(text)) + getHeight() + 6, getHeight());
}

FindComponent::FindComponent(bool selectAllVisible) : selectAllVisible(selectAllVisible)
{
    findField = std::make_unique<ClearableTextEditor>(false);
    const juce::Colour text = jcolor_named("toolbar_searchbar_text");
    findField->setBackgroundColour(jcolor_named("toolbar_searchbar_background"));
    findField->setTextColour(text);
    findField->setHighlightBackgroundColour(jcolor_named("toolbar_searchbar_hilite"));
    findField->setEmptyTextColour(jcolor_named("toolbar_searchbar_emptytext"));
    findField->setMagnifyingGlassColour(text);
    findField->setHasClearButton(true);
    findField->setHasMagnifyingGlass(false);
    addAndMakeVisible(*findField);
    // The bar listens to the inner editor directly for typing, Return and Escape, beside the
    // field's own listener that tracks its clear button.
    findField->getEditor()->addListener(this);
    findField->addClearableTextEditorListener(this);
    findField->setMargins(5, 1);

    // Only the visible label is translated; getButton goes by the English words.
    auto link = [this, text](const char *label) {
        auto button = std::make_unique<UnderlinedButton>(translated(label));
        button->setColour(juce::HyperlinkButton::textColourId, text);
        button->addListener(this);
        return button;
    };
    selectAllButton = link("Select All");
    prevButton = link("Prev");
    nextButton = link("Next");
    doneButton = std::make_unique<CloseButton>("Done");
    doneButton->addListener(this);

    result1Label = std::make_unique<FindComponentLabel>(translated("TopResults"), juce::String(), this);
    result2Label = std::make_unique<FindComponentLabel>(translated("SubpatcherResults"), juce::String(), this);
    // The underline sets the second label apart from the first, whose font stays as the label
    // class made it.
    juce::Font underlined = result2Label->getFont();
    underlined.setUnderline(true);
    result2Label->setFont(underlined);

    addAndMakeVisible(*result1Label);
    addAndMakeVisible(*result2Label);
    findField->setVisible(true);
    if (selectAllVisible)
        addAndMakeVisible(*selectAllButton);
    addAndMakeVisible(*prevButton);
    addAndMakeVisible(*nextButton);
    addAndMakeVisible(*doneButton);
    // Has to come after the children are made: the new height triggers resized(), which uses them
    // without null tests.
    setBounds(0, 0, 0, barHeight);
}

FindComponent::~FindComponent()
{
    // The listener goes while the editor still exists. The children are then released in the
    // reverse order of their creation.
    findField->getEditor()->removeListener(this);
    result2Label.reset();
    result1Label.reset();
    doneButton.reset();
    nextButton.reset();
    prevButton.reset();
    selectAllButton.reset();
    findField.reset();
}

// The button is added to or taken out of the bar but stays owned, so it can return later. Asking
// for the current state does nothing.
void FindComponent::setSelectAllVisible(bool visible)
{
    if (visible && !selectAllVisible)
        addAndMakeVisible(*selectAllButton);
    else if (!visible && selectAllVisible)
        removeChildComponent(selectAllButton.get());
    selectAllVisible = visible;
}

void FindComponent::activateFind(bool activate)
{
    // Only activation has an effect; false leaves the focus where it is.
    if (!activate)
        return;
    juce::TextEditor *field = findField->getEditor();
    // With the old text selected, typing replaces it.
    field->setHighlightedRegion({0, field->getTotalNumChars()});
    field->grabKeyboardFocus();
}

juce::String FindComponent::getFindText() const
{
    return findField->getEditor()->getText();
}

void FindComponent::setFindText(const juce::String &text)
{
    // No notification is sent, so setting the text from code does not come back to the master as
    // "findtextchanged".
    findField->getEditor()->setText(text, false);
}

void FindComponent::setFindResult1Text(const juce::String &text)
{
    result1Label->setText(text, juce::dontSendNotification);
    // The new text changes the label's width but not the bar's size, so the layout is run by hand.
    resized();
}

void FindComponent::setFindResult2Text(const juce::String &text)
{
    result2Label->setText(text, juce::dontSendNotification);
    resized();
}

// The close button and the field are left out, so the bar can still be dismissed and the text
// edited.
void FindComponent::setFindEnablement(bool enabled)
{
    for (juce::Button *b : {static_cast<juce::Button *>(selectAllButton.get()), static_cast<juce::Button *>(nextButton.get()),
                            static_cast<juce::Button *>(prevButton.get())})
        b->setEnabled(enabled);
}

juce::Button &FindComponent::getButton(const juce::String &name)
{
    if (name == "Select All")
        return *selectAllButton;
    if (name == "Prev")
        return *prevButton;
    if (name == "Next")
        return *nextButton;
    // A name that matches none of the others also gets the close button.
    return *doneButton;
}

void FindComponent::tell(const char *message)
{
    if (findMaster)
        object_method(findMaster, gensym(message));
}

/* The labels report their lower-left corner on the screen, as doubles:
   the master's method is called directly with them. */
void FindComponent::findComponentLabelClicked(FindComponentLabel *label)
{
    if (!findMaster)
        return;
    // A label other than the first counts as the second.
    t_symbol *message = gensym(label == result1Label.get() ? "findresults1clicked" : "findresults2clicked");
    method m = object_method_direct_getmethod(findMaster, message);
    void *receiver = object_method_direct_getobject(findMaster, message);
    if (!m || !receiver)
        return;
    const juce::Point<int> corner = label->localPointToGlobal(juce::Point<int>(0, label->getHeight()));
    // The call carries its own signature, so the master's methods for both messages must take
    // exactly a receiver and two doubles.
    vyl::native::call_as<void>(m, receiver, static_cast<double>(corner.x), static_cast<double>(corner.y));
}

void FindComponent::resized()
{
    const int w = getWidth(), h = getHeight() - 6;
    const juce::Font font(system_font_name(), 14.0f, juce::Font::bold);
    for (UnderlinedButton *b : {selectAllButton.get(), nextButton.get(), prevButton.get()}) {
        b->setFont(font, false, juce::Justification::centredLeft);
        // The height is set before the text decides the width; the 6 is only a starting value.
        b->setSize(6, h);
        b->changeWidthToFitText();
    }
    doneButton->setSize(13, 13);
    // The buttons count at their fitted widths, so this has to follow the loop. In a bar 600 wide
    // with text buttons of 70, 35 and 35 and the close button's 13, 407 remains and the field gets
    // 135.
    const int avail =
        w - selectAllButton->getWidth() - nextButton->getWidth() - prevButton->getWidth() - doneButton->getWidth() - 40;
    const int fieldWidth = field_width(avail);
    findField->setSize(fieldWidth, h);
    result1Label->changeWidthToFitText(h);
    result2Label->changeWidthToFitText(h);
    // Centres the 13-pixel button: half the height less 6.5, cut to a whole pixel, so a bar 26
    // high gives 6.
    doneButton->setTopLeftPosition(w - 5 - doneButton->getWidth(), static_cast<int>(getHeight() / 2.0 - 6.5));
    findField->setTopLeftPosition(5, 3);
    // The text buttons follow with gaps of 5 pixels. With the field at 135 and widths of 70 and
    // 35, they start at 145, 220 and 260.
    selectAllButton->setTopLeftPosition(fieldWidth + 10, 3);
    prevButton->setTopLeftPosition(fieldWidth + selectAllButton->getWidth() + 15, 3);
    nextButton->setTopLeftPosition(fieldWidth + selectAllButton->getWidth() + prevButton->getWidth() + 20, 3);
    result2Label->setTopLeftPosition(w - 5 - result2Label->getWidth(), 2);
    // Placed from the second label's left edge, so that label must be positioned first.
    result1Label->setTopLeftPosition(result2Label->getX() - result1Label->getWidth(), 2);
}

void FindComponent::paint(juce::Graphics &g)
{
    // Under a different look and feel the bar paints no background of its own.
    if (auto *look = dynamic_cast<VylLookAndFeel *>(&getLookAndFeel())) {
        g.reduceClipRegion(getLocalBounds());
        look->paintBarBackground(g, getWidth(), getHeight(), false, false);
    }
}

// Buttons are told apart by pointer, so translated labels do not matter.
void FindComponent::buttonClicked(juce::Button *button)
{
    if (button == doneButton.get())
        tell("finddoneclicked");
    else if (button == selectAllButton.get())
        tell("findselectallclicked");
    else if (button == nextButton.get())
        tell("findnextclicked");
    else if (button == prevButton.get())
        tell("findprevclicked");
}

// Also reached through the field's clear button, which empties the editor with notification on.
void FindComponent::textEditorTextChanged(juce::TextEditor &)
{
    tell("findtextchanged");
}

void FindComponent::textEditorReturnKeyPressed(juce::TextEditor &)
{
    tell("findreturnkeypressed");
}

// Escape sends the same message as the close button.
void FindComponent::textEditorEscapeKeyPressed(juce::TextEditor &)
{
    tell("finddoneclicked");
}

} // namespace vyl::editor
