/*
 * The desktop's alerts: a modal alert window of the toolkit with up to
 * three buttons, run in a nested loop so that the caller gets its answer
 * at once.  An alert for a window is placed over that window and kept in
 * front of it, which stands for a sheet here.
 */
#include "native_alerts.h"

#include <initializer_list>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/appshell_hooks.h"

namespace vyl::app {
namespace {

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

} // namespace

int cocoa_utils_advise(void *syswind, const char *message, const char *explanation, const char *button1,
                       const char *button2, const char *button3, char enable1, char enable2, char enable3)
{
    juce::AlertWindow alert(text(message), text(explanation), juce::MessageBoxIconType::NoIcon, component_of(syswind));
    add_button(alert, button1 && *button1 ? button1 : "OK");
    add_button(alert, button2);
    add_button(alert, button3);
    enable_buttons(alert, {enable1 != 0, (button2 && *button2 ? enable2 : enable3) != 0, enable3 != 0});
    return alert.runModalLoop();
}

void install_native_alerts()
{
    g_appshell_hooks.advise = cocoa_utils_advise;
    g_appshell_hooks.cursor_visible = set_cursor_visible;
}

} // namespace vyl::app
