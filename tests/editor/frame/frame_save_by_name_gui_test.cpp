// The save-by-name prompt over the bottom of a patcher window: what it
// asks and tells its owner on Return and Escape, the result it shows, the
// "View in Browser" button, its fade and the mouse keeping it; and the
// clearable name field it embeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clearable_text_editor.h"
#include "frame_fixtures.h"
#include "save_by_name_component.h"
#include "save_by_name_owner.h"

namespace {

using namespace frametest;
using vyl::editor::ClearableTextEditor;
using vyl::editor::SaveByNameComponent;

juce::MouseEvent mouse_at(juce::Component *c, juce::Point<float> at)
{
    juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, c,
                            c, now, at, now, 1, false);
}

class FrameSaveByName : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        put_on_desktop({100, 100, 600, 400});
        // The name field takes the keyboard focus only in the focused window.
        frame->toFront(true);
        run_until([this] { return frame->getPeer() && frame->getPeer()->isFocused(); });
    }
    void TearDown() override
    {
        frame.reset(); // the prompt tells its owner before the owner goes
        for (auto *o : owners)
            object_free(o);
        FrameTest::TearDown();
    }
    // The prompt asking for the owner's name, in the place a toolbar item
    // would give it (the toolbars have no items, so it stays where it is).
    SaveByNameComponent &ask(int64_t count)
    {
        owner = editorsupport::save_by_name_owner_new("snip", count);
        owners.push_back(&owner->ob);
        SaveByNameComponent &prompt = frame->getSaveByName();
        prompt.setBounds(0, 366, SaveByNameComponent::width, 34);
        frame->showSaveByName(&owner->ob);
        run_for(30);
        EXPECT_TRUE(prompt.getField().getEditor()->hasKeyboardFocus(false));
        return prompt;
    }
    void key(SaveByNameComponent &prompt, int code)
    {
        prompt.getField().getEditor()->keyPressed(juce::KeyPress(code));
        run_for(50); // the editor tells its listeners from the message loop
    }
    std::vector<std::string> heard_after_asking() const
    {
        std::vector<std::string> all = *owner->heard;
        std::vector<std::string> asked = {"getcount", "gettext", "getcmd"};
        EXPECT_TRUE(all.size() >= asked.size() && std::equal(asked.begin(), asked.end(), all.begin()));
        return {all.begin() + long(std::min(all.size(), asked.size())), all.end()};
    }

    editorsupport::SaveByNameOwner *owner = nullptr;
    std::vector<t_object *> owners;
};

TEST_F(FrameSaveByName, ReturnSavesShowsTheSuccessAndFadesCleaningUpOnce)
{
    SaveByNameComponent &prompt = ask(1);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(juce::Rectangle<int>(0, 366, 310, 34), prompt.getBounds()) << "no toolbar item: it stays";
    juce::TextEditor *field = prompt.getField().getEditor();
    EXPECT_EQ("snip", field->getText().toStdString());
    EXPECT_EQ(juce::Range<int>(0, 4), field->getHighlightedRegion()) << "the whole name selected";
    EXPECT_EQ("Save Snippet", prompt.textForPhase().toStdString());

    field->setText("mine", false);
    key(prompt, juce::KeyPress::returnKey);
    EXPECT_EQ(heard_after_asking(), (std::vector<std::string>{"savebynamereturnkey mine", "savebynamefocuslost mine"}));
    EXPECT_TRUE(prompt.isFinished());
    EXPECT_EQ("Snippet Saved!", prompt.textForPhase().toStdString());
    EXPECT_FALSE(prompt.getField().isVisible());
    EXPECT_FALSE(prompt.getViewInBrowserButton().isVisible()) << "one item: nothing to browse";
    EXPECT_TRUE(prompt.isTimerRunning());
    EXPECT_EQ(1, owner->disappeared);

    prompt.timerCallback(); // the 3 seconds are over, the mouse is elsewhere
    EXPECT_EQ(nullptr, prompt.getOwner());
    settle();
    EXPECT_FALSE(prompt.isVisible());
    frame.reset();
    EXPECT_EQ(1, std::count(owner->heard->begin(), owner->heard->end(), "cleanup"));
}

TEST_F(FrameSaveByName, EscapeCancelsWithoutSavingAndOffersNothingToBrowse)
{
    SaveByNameComponent &prompt = ask(2);
    key(prompt, juce::KeyPress::escapeKey);
    EXPECT_EQ(heard_after_asking(), (std::vector<std::string>{"savebynamefocuslost snip", "savebynamefocuslost snip"}));
    EXPECT_EQ("Save cancelled", prompt.textForPhase().toStdString());
    EXPECT_FALSE(prompt.getViewInBrowserButton().isVisible());
}

TEST_F(FrameSaveByName, ManyItemsOfferTheBrowserAndTheMouseKeepsTheResultShown)
{
    SaveByNameComponent &prompt = ask(2);
    key(prompt, juce::KeyPress::returnKey);
    ASSERT_TRUE(prompt.getViewInBrowserButton().isVisible());
    EXPECT_EQ(310 / 3 + 50, prompt.getViewInBrowserButton().getX());

    prompt.mouseEnter(mouse_at(&prompt, {5, 5}));
    prompt.timerCallback();
    EXPECT_TRUE(prompt.isFadePending());
    EXPECT_EQ(&owner->ob, prompt.getOwner()) << "kept while the mouse is over it";
    prompt.mouseExit(mouse_at(&prompt, {170, 10})); // onto the button: still inside
    EXPECT_EQ(&owner->ob, prompt.getOwner());
    prompt.mouseExit(mouse_at(&prompt, {5, -20}));
    EXPECT_EQ(nullptr, prompt.getOwner()) << "leaving fades it at once";
    EXPECT_EQ(1, std::count(owner->heard->begin(), owner->heard->end(), "cleanup"));
}

TEST_F(FrameSaveByName, TheClearButtonEmptiesTheFieldOnlyWhenReleasedOnIt)
{
    struct Counter : juce::TextEditor::Listener {
        void textEditorTextChanged(juce::TextEditor &) override
        {
            ++changes;
        }
        int changes = 0;
    } counter;
    ClearableTextEditor field(false);
    field.setHasClearButton(true);
    field.setBounds(0, 0, 200, 24);
    field.getEditor()->addListener(&counter);
    EXPECT_FALSE(field.isClearButtonShown());
    field.getEditor()->setText("x", true);
    run_for(20); // the editor tells its listeners from the message loop
    EXPECT_TRUE(field.isClearButtonShown());
    EXPECT_EQ(182, field.getEditor()->getWidth()) << "the button's room is kept";
    const juce::Point<float> disc = field.getClearButtonBounds().getCentre().toFloat();
    const struct {
        juce::Point<float> release;
        const char *text;
    } cases[] = {{disc + juce::Point<float>(0, 20), "x"}, {disc, ""}};
    for (const auto &c : cases) {
        counter.changes = 0;
        field.mouseDown(mouse_at(&field, disc));
        field.mouseUp(mouse_at(&field, c.release));
        run_for(20);
        EXPECT_EQ(c.text, field.getEditor()->getText().toStdString());
        EXPECT_EQ(std::string(c.text).empty() ? 1 : 0, counter.changes);
    }
    EXPECT_FALSE(field.isClearButtonShown());
    field.getEditor()->removeListener(&counter);

    ClearableTextEditor narrow(false);
    narrow.setHasMagnifyingGlass(true);
    narrow.setHasClearButton(true);
    narrow.setBounds(0, 0, 10, 24);
    EXPECT_EQ(0, narrow.getEditor()->getWidth());
}

} // namespace
