/*
 * The desktop's alerts: a modal alert window of the toolkit with up to
 * three buttons and their keys, run in a nested loop so that the caller
 * gets its answer at once.  An alert for a window is placed over that
 * window and kept in front of it, which stands for a sheet here.  The text
 * dialog asks for a line of text the same way.
 */
#include "native_alerts.h"

#include "focus_handover.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/jdialog.h"
#include "vyl/memory.h"
#include "vyl/translation.h"

namespace vyl::app {
namespace {

constexpr long k_textdialog_secure = 2;
constexpr long k_textdialog_nofield = 4;
constexpr long k_textdialog_nocancel = 8;
constexpr long k_textdialog_yesno = 16;
constexpr long k_textdialog_suppression = 32;

/* The alert's answer, once its loop ends.  The loop gives the focus back
   to what had it before, unless the window system has focused another
   window meanwhile: the alert then goes with the focus. */
int answer_of(juce::AlertWindow &alert)
{
    const int pressed = alert.runModalLoop();
    focus_handover_window_going(alert);
    return pressed;
}

juce::String text(const char *utf8)
{
    return juce::String::fromUTF8(utf8 ? utf8 : "");
}

/* The toolkit component whose native window this is, or null. */
juce::Component *component_of(void *syswind)
{
    if (!syswind)
        return nullptr;
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (juce::ComponentPeer *peer = juce::ComponentPeer::getPeer(i))
            if (peer->getNativeHandle() == syswind)
                return &peer->getComponent();
    return nullptr;
}

/* Buttons answer their place among the buttons shown, from 1. */
void add_button(juce::AlertWindow &alert, const char *label)
{
    if (label && *label)
        alert.addButton(text(label), alert.getNumButtons() + 1);
}

/* The alert's buttons are its only button children, in the order added. */
void enable_buttons(juce::AlertWindow &alert, std::initializer_list<bool> enabled)
{
    auto flag = enabled.begin();
    for (juce::Component *child : alert.getChildren())
        if (auto *button = dynamic_cast<juce::Button *>(child); button && flag != enabled.end())
            button->setEnabled(*flag++);
}

void set_cursor_visible(int visible)
{
    if (visible)
        juce::Desktop::getInstance().getMainMouseSource().showMouseCursor(juce::MouseCursor::NormalCursor);
    else
        juce::Desktop::getInstance().getMainMouseSource().hideCursor();
}

/* The shell's text question: no suppression box behind it. */
long text_question(const char *message, const char *text, long flags, char **result)
{
    return cocoa_utils_textdialog(message, text, nullptr, flags, result, nullptr);
}

/* The keys of an alert's buttons, as the desktop's alerts give them: Return
   presses the first (the default), Escape the one named "Cancel" and
   Command (Ctrl) D the one named "Don't Save"; Tab moves the focus, which
   each button shows as a ring, over the buttons, and Space presses the one
   that has it. */
class Alert : public juce::AlertWindow {
public:
    Alert(const char *message, const char *explanation, juce::Component *over)
        : juce::AlertWindow(vyl::app::text(message), vyl::app::text(explanation), juce::MessageBoxIconType::NoIcon, over)
    {}

    void giveButtonsTheirKeys()
    {
        const juce::String cancel = vyl::app::text(str_tr("Cancel")), dont_save = vyl::app::text(str_tr("Don't Save"));
        bool first = true;
        for (juce::Component *child : getChildren()) {
            auto *button = dynamic_cast<juce::Button *>(child);
            if (!button)
                continue;
            button->setHasFocusOutline(true);
            if (first)
                button->addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
            else if (button->getButtonText() == cancel)
                button->addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
            else if (button->getButtonText() == dont_save)
                button->addShortcut(juce::KeyPress('d', juce::ModifierKeys::commandModifier, 0));
            first = false;
        }
    }

    bool keyPressed(const juce::KeyPress &key) override
    {
        auto *focused = dynamic_cast<juce::Button *>(juce::Component::getCurrentlyFocusedComponent());
        if (key == juce::KeyPress::spaceKey && focused && isParentOf(focused)) {
            if (focused->isEnabled())
                focused->triggerClick();
            return true;
        }
        return juce::AlertWindow::keyPressed(key);
    }
};

} // namespace

int cocoa_utils_advise(void *syswind, const char *message, const char *explanation, const char *button1,
                       const char *button2, const char *button3, char enable1, char enable2, char enable3)
{
    Alert alert(message, explanation, component_of(syswind));
    add_button(alert, button1 && *button1 ? button1 : "OK");
    add_button(alert, button2);
    add_button(alert, button3);
    enable_buttons(alert, {enable1 != 0, (button2 && *button2 ? enable2 : enable3) != 0, enable3 != 0});
    alert.giveButtonsTheirKeys();
    return answer_of(alert);
}

long cocoa_utils_textdialog(const char *message, const char *text, const char *suppressiontitle, long flags,
                            char **result, char *suppressed)
{
    if (result)
        *result = nullptr;
    const bool field = !(flags & k_textdialog_nofield);
    juce::AlertWindow alert(juce::String(), vyl::app::text(message), juce::MessageBoxIconType::NoIcon);
    if (field) {
        alert.addTextEditor("text", vyl::app::text(text), {}, (flags & k_textdialog_secure) != 0);
        if (juce::TextEditor *editor = alert.getTextEditor("text")) {
            editor->setSize(200, 24);
            editor->selectAll();
        }
    } else {
        alert.addTextBlock(vyl::app::text(text));
    }
    std::unique_ptr<juce::ToggleButton> suppression;
    if (flags & k_textdialog_suppression) {
        suppression = std::make_unique<juce::ToggleButton>(suppressiontitle && *suppressiontitle
                                                               ? vyl::app::text(suppressiontitle)
                                                               : juce::String("Do not show again"));
        suppression->setSize(200, 24);
        suppression->setToggleState(suppressed && *suppressed, juce::dontSendNotification);
        alert.addCustomComponent(suppression.get());
    }
    const bool yes_no = (flags & k_textdialog_yesno) != 0;
    alert.addButton(vyl::app::text(str_tr(yes_no ? "Yes" : "OK")), 1, juce::KeyPress(juce::KeyPress::returnKey));
    if (!(flags & k_textdialog_nocancel))
        alert.addButton(vyl::app::text(str_tr("Cancel")), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    if (yes_no)
        alert.addButton(vyl::app::text(str_tr("No")), 2);
    const int pressed = answer_of(alert);
    if (suppressed)
        *suppressed = suppression && suppression->getToggleState() ? 1 : 0;
    if (pressed == 1) {
        if (field && result) {
            const std::string typed = alert.getTextEditorContents("text").toStdString();
            *result = sysmem_newptrclear(static_cast<long>(typed.size() + 1));
            if (*result)
                std::memcpy(*result, typed.c_str(), typed.size());
        }
        return 1;
    }
    return pressed == 2 ? 2 : 0;
}

void install_native_alerts()
{
    g_appshell_hooks.advise = cocoa_utils_advise;
    g_appshell_hooks.cursor_visible = set_cursor_visible;
    g_jdialog_toolkit.textdialog = text_question;
}

} // namespace vyl::app
