// A real alert of the desktop under a display: its buttons are pressed
// while it runs its modal loop, and the alert functions answer as the
// button's place says.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "native_alerts.h"
#include "vyl/internal/alerts.h"
#include "vyl/internal/appshell_hooks.h"

namespace {

juce::AlertWindow *showing_alert()
{
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto *alert = dynamic_cast<juce::AlertWindow *>(juce::TopLevelWindow::getTopLevelWindow(i)))
            return alert;
    return nullptr;
}

/* Presses the alert's button with this text once the alert shows. */
void press_when_shown(const juce::String &label)
{
    juce::Timer::callAfterDelay(50, [label] {
        juce::AlertWindow *alert = showing_alert();
        if (!alert || !alert->isShowing())
            return press_when_shown(label);
        for (juce::Component *child : alert->getChildren())
            if (auto *button = dynamic_cast<juce::Button *>(child); button && button->getButtonText() == label)
                button->triggerClick();
    });
}

TEST(Alerts, TheSecondButtonOfARealAlertAnswersThree)
{
    juce::MessageManager::getInstance();
    vyl::app::install_native_alerts();
    press_when_shown("Second");
    EXPECT_EQ(advise_explain("A question", "with an explanation", "First", "Second", "Third"), 3);
    press_when_shown("Third");
    EXPECT_EQ(advise_explain("A question", "", "First", "Second", "Third"), 2);
    g_appshell_hooks.advise = nullptr;
    g_appshell_hooks.cursor_visible = nullptr;
}

} // namespace
