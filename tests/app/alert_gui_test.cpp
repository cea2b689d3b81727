// A real alert and text dialog of the desktop under a display: their
// buttons are pressed while they run their modal loops, and they answer
// as the button pressed says.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "native_alerts.h"
#include "vyl/internal/alerts.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/jdialog.h"
#include "vyl/memory.h"

namespace {

// Searches the top-level windows from the last index down and answers the first alert found, or
// null when there is none.
juce::AlertWindow *showing_alert()
{
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto *alert = dynamic_cast<juce::AlertWindow *>(juce::TopLevelWindow::getTopLevelWindow(i)))
            return alert;
    return nullptr;
}

/* Once the alert shows: lets the test look at it and change it, then
   presses its button with this text. */
void press_when_shown(const juce::String &label, std::function<void(juce::AlertWindow &)> before = {})
{
    // Returns at once; the timer fires later, inside the modal loop of the dialog the test opens
    // next. So it must be called before that dialog. The label and callback are copied because
    // this call has ended by then.
    juce::Timer::callAfterDelay(50, [label, before] {
        juce::AlertWindow *alert = showing_alert();
        // Not on screen yet: arms a new 50 ms timer and looks again.
        if (!alert || !alert->isShowing())
            return press_when_shown(label, before);
        // Runs before the press, while the alert and its fields still exist. Callbacks may capture
        // the test's locals by reference, since the test is still blocked in the dialog call.
        if (before)
            before(*alert);
        // triggerClick posts the click instead of handling it on the spot, so the alert is not
        // closed in the middle of this loop.
        for (juce::Component *child : alert->getChildren())
            if (auto *button = dynamic_cast<juce::Button *>(child); button && button->getButtonText() == label)
                button->triggerClick();
    });
}

// A toggle button is a Button too, so the suppression check box has to be left out explicitly. The
// texts come in child order.
std::vector<juce::String> button_texts(juce::AlertWindow &alert)
{
    std::vector<juce::String> found;
    for (juce::Component *child : alert.getChildren())
        if (auto *button = dynamic_cast<juce::Button *>(child); button && !dynamic_cast<juce::ToggleButton *>(child))
            found.push_back(button->getButtonText());
    return found;
}

TEST(Alerts, TheSecondButtonOfARealAlertAnswersThree)
{
    juce::MessageManager::getInstance();
    vyl::app::install_native_alerts();
    press_when_shown("Second");
    // The answers do not follow the button order: the second button gives 3 and the third gives 2.
    EXPECT_EQ(advise_explain("A question", "with an explanation", "First", "Second", "Third"), 3);
    press_when_shown("Third");
    EXPECT_EQ(advise_explain("A question", "", "First", "Second", "Third"), 2);
    // The hooks are process-wide, so they are cleared to keep the real dialogs out of later tests.
    g_appshell_hooks.advise = nullptr;
    g_appshell_hooks.cursor_visible = nullptr;
    g_jdialog_toolkit.textdialog = nullptr;
}

TEST(TextDialog, FlagsChooseTheFieldButtonsAndSuppression)
{
    juce::MessageManager::getInstance();
    // A non-null marker that is never dereferenced: the null check after the call then proves that
    // the dialog wrote to result.
    char *result = reinterpret_cast<char *>(1);
    std::vector<juce::String> buttons;
    // The texts are copied while the alert is open, as it is gone once the call returns.
    press_when_shown("No", [&](juce::AlertWindow &a) { buttons = button_texts(a); });
    EXPECT_EQ(vyl::app::cocoa_utils_textdialog("Name?", "x", nullptr, 16, &result, nullptr), 2);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(buttons, (std::vector<juce::String>{"Yes", "Cancel", "No"}));

    bool hidden = false;
    press_when_shown("OK", [&](juce::AlertWindow &a) {
        juce::TextEditor *field = a.getTextEditor("text");
        hidden = field && field->getPasswordCharacter() != 0;
        field->setText("s3cret");
    });
    // With flags 2 the field masks what is typed, yet the answer carries the plain text.
    EXPECT_EQ(vyl::app::cocoa_utils_textdialog("Password?", "", nullptr, 2, &result, nullptr), 1);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "s3cret");
    EXPECT_TRUE(hidden);
    // The returned text belongs to the caller, who frees it with sysmem_freeptr.
    sysmem_freeptr(result);

    // Starts as true, so the check below fails if the callback never ran.
    bool has_field = true;
    press_when_shown("OK", [&](juce::AlertWindow &a) {
        has_field = a.getTextEditor("text") != nullptr;
        buttons = button_texts(a);
    });
    EXPECT_EQ(vyl::app::cocoa_utils_textdialog("Note", "just text", nullptr, 4 | 8, &result, nullptr), 1);
    EXPECT_FALSE(has_field);
    EXPECT_EQ(result, nullptr) << "no field, no text";
    EXPECT_EQ(buttons, std::vector<juce::String>{"OK"});

    char suppressed = 0;
    // The box is ticked without a notification, so the dialog has to read its state when it ends
    // rather than wait for a change callback.
    press_when_shown("OK", [](juce::AlertWindow &a) {
        for (juce::Component *child : a.getChildren())
            if (auto *box = dynamic_cast<juce::ToggleButton *>(child))
                box->setToggleState(true, juce::dontSendNotification);
    });
    // Passes no result pointer, which the dialog must accept here.
    EXPECT_EQ(vyl::app::cocoa_utils_textdialog("Again?", "", "Do not ask", 32, nullptr, &suppressed), 1);
    EXPECT_EQ(suppressed, 1);
}

// Goes through jdialog_showtext instead of calling the dialog directly, so the native alerts must
// be installed first. It expects the same answers: 2 and no text for No, 1 and the typed text for
// OK.
TEST(TextDialog, TheShellsTextQuestionRunsTheRealDialog)
{
    juce::MessageManager::getInstance();
    vyl::app::install_native_alerts();
    char *result = reinterpret_cast<char *>(1);
    press_when_shown("No");
    EXPECT_EQ(jdialog_showtext("Keep it?", "x", 16, &result), 2);
    EXPECT_EQ(result, nullptr);
    press_when_shown("OK", [](juce::AlertWindow &a) { a.getTextEditor("text")->setText("typed"); });
    EXPECT_EQ(jdialog_showtext("Name?", "", 0, &result), 1);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "typed");
    sysmem_freeptr(result);
    g_appshell_hooks.advise = nullptr;
    g_appshell_hooks.cursor_visible = nullptr;
    g_jdialog_toolkit.textdialog = nullptr;
}

} // namespace
