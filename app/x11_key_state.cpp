/*
 * The key-state reader over the X server: a key by its system code is
 * looked up as its X key symbol and asked of the server's key map
 * (XQueryKeymap), the left button of the pointer's state (XQueryPointer).
 * The reader keeps a connection of its own, so that it answers on any
 * thread without the toolkit's; it is opened at the first question.
 */
#include "x11_key_state.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cctype>
#include <mutex>

#include "vyl/internal/keystate.h"
#include "vyl/internal/modifierkeys.h"

namespace vyl::app {

namespace {

constexpr long kExtendedKey = 0x10000000;

std::mutex s_keys_mutex;
Display *s_display = nullptr;
bool s_opened = false;

Display *display_locked()
{
    if (!s_opened) {
        s_opened = true;
        s_display = XOpenDisplay(nullptr);
    }
    return s_display;
}

/* The toolkit's code is the character of a printable key, else the low
   byte of its X key symbol with the extended flag. */
KeySym keysym_of(long system_code)
{
    const long toolkit = juce_keycode_from_vyl_keycode(system_code);
    // Return, Escape, Tab and Backspace come as their control characters.
    if ((toolkit & kExtendedKey) || (toolkit > 0 && toolkit < 0x20))
        return 0xff00 | (toolkit & 0xff);
    return toolkit > 0 && toolkit < 0x100 ? static_cast<KeySym>(std::tolower(static_cast<int>(toolkit))) : NoSymbol;
}

long key_down(long system_code)
{
    const KeySym sym = keysym_of(system_code);
    std::lock_guard<std::mutex> lock(s_keys_mutex);
    Display *display = display_locked();
    if (!display || sym == NoSymbol)
        return 0;
    const KeyCode code = XKeysymToKeycode(display, sym);
    char keys[32] = {};
    if (!code || !XQueryKeymap(display, keys))
        return 0;
    return (keys[code / 8] & (1 << (code % 8))) ? 1 : 0;
}

long left_button_down()
{
    std::lock_guard<std::mutex> lock(s_keys_mutex);
    Display *display = display_locked();
    if (!display)
        return 0;
    Window root = 0, child = 0;
    int rootx = 0, rooty = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootx, &rooty, &x, &y, &mask);
    return (mask & Button1Mask) ? 1 : 0;
}

/* A window of ours has the keyboard focus; asked on the toolkit's thread
   only. */
long application_active()
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return 0;
    auto &desktop = juce::Desktop::getInstance();
    for (int k = 0; k < desktop.getNumComponents(); ++k)
        if (juce::ComponentPeer *peer = desktop.getComponent(k)->getPeer(); peer && peer->isFocused())
            return 1;
    return 0;
}

} // namespace

void install_key_state()
{
    t_keystate_reader reader{};
    reader.key_down = key_down;
    reader.left_button_down = left_button_down;
    reader.application_active = application_active;
    keystate_setreader(&reader);
}

} // namespace vyl::app
