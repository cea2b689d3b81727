// Under a display: the keys held reach the toolkit's flags and the system's
// bits (xdotool holds Super and toggles Caps Lock), real key presses with
// Ctrl, Super and Alt give the system's characters, the toolkit's key
// codes are the ones the conversions know, and a window's repaints asked
// for by events every 5 ms reach the screen at most every 33 ms, one paint
// for the many areas of one event, and a part of a window uncovered by a
// window closed in a task is painted with no further event.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_window.h"
#include "toolkit_application.h"
#include "vyl/internal/modifierkeys.h"

namespace {

using vyl::tests::TestWindow;

void xdotool(const std::string &arguments)
{
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

class KeysAndRepaints : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        window = std::make_unique<TestWindow>(40, 40);
        ASSERT_TRUE(dispatch_until([this] { return !window->paint_times.empty(); }));
        window->toFront(true);
        window->grabKeyboardFocus();
        dispatch_until([this] { return window->hasKeyboardFocus(false); });
        auto centre = window->getScreenBounds().getCentre();
        xdotool("mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y));
    }
    void TearDown() override
    {
        window.reset();
        ToolkitApplication::TearDown();
    }

    /* The key press a real key gives the window. */
    juce::KeyPress press(const std::string &keys)
    {
        size_t before = window->keys.size();
        xdotool("key " + keys);
        EXPECT_TRUE(dispatch_until([&] { return window->keys.size() > before; })) << keys;
        return window->keys.empty() ? juce::KeyPress() : window->keys.back();
    }

    std::unique_ptr<TestWindow> window;
};

TEST_F(KeysAndRepaints, SuperAndCapsLockReachTheFlags)
{
    // The toolkit's flags as plain numbers, so this builds on a toolkit
    // without the flags too.
    auto realtime = [](long flag) {
        return (juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags() & flag) != 0;
    };
    auto current = [](long flag) { return (juce::ModifierKeys::currentModifiers.getRawFlags() & flag) != 0; };
    xdotool("keydown super");
    EXPECT_TRUE(dispatch_until([&] { return realtime(MODIFIERKEYS_SUPER); }));
    EXPECT_EQ(jkeyboard_getcurrentmodifiers() & MODIFIER_CONTROL, MODIFIER_CONTROL);
    xdotool("keyup super");
    EXPECT_TRUE(dispatch_until([&] { return !realtime(MODIFIERKEYS_SUPER); }));
    EXPECT_EQ(jkeyboard_getcurrentmodifiers() & MODIFIER_CONTROL, 0);

    xdotool("key Caps_Lock");
    EXPECT_TRUE(dispatch_until([&] { return current(MODIFIERKEYS_CAPSLOCK); }));
    EXPECT_EQ(jkeyboard_getcurrentmodifiers() & MODIFIER_CAPSLOCK, MODIFIER_CAPSLOCK);
    auto shortcut = press("ctrl+s");
    EXPECT_TRUE(shortcut == juce::KeyPress('s', juce::ModifierKeys::ctrlModifier, 0))
        << "caps lock does not stop a shortcut matching";
    xdotool("key Caps_Lock");
    EXPECT_TRUE(dispatch_until([&] { return !current(MODIFIERKEYS_CAPSLOCK); }));
    EXPECT_EQ(jkeyboard_getcurrentmodifiers() & MODIFIER_CAPSLOCK, 0);
}

TEST_F(KeysAndRepaints, RealKeyPressesGiveTheSystemsCharacters)
{
    const struct {
        const char *keys;
        long keycode, modifiers, character;
    } cases[] = {
        {"shift+a", 'a', MODIFIER_SHIFT, 'A'},
        {"ctrl+a", 'a', MODIFIER_COMMAND, 'a'},
        {"super+a", 'a', MODIFIER_CONTROL | MODIFIER_CONTEXTUAL, 1},
        {"super+bracketleft", '[', MODIFIER_CONTROL | MODIFIER_CONTEXTUAL, 27},
        {"super+alt+a", 'a', MODIFIER_CONTROL | MODIFIER_OPTION | MODIFIER_CONTEXTUAL, 'a'},
        {"F12", KEYCODE_F1 - 11, 0, 16},
        {"Left", KEYCODE_LEFTARROW, 0, 28},
        {"Delete", KEYCODE_DELETE, 0, 127},
    };
    for (const auto &c : cases) {
        juce::KeyPress k = press(c.keys);
        long flags = k.getModifiers().getRawFlags();
        EXPECT_EQ(vyl_keycode_from_juce_keycode(k.getKeyCode()), c.keycode) << c.keys;
        EXPECT_EQ(vyl_modifiers_from_juce_modifier_keys(flags, 0), c.modifiers) << c.keys;
        EXPECT_EQ(vyl_character_from_juce_keypress(k.getKeyCode(), flags, k.getTextCharacter()), c.character) << c.keys;
    }
}

TEST_F(KeysAndRepaints, TheToolkitsKeyCodesAreTheOnesTheConversionsKnow)
{
    const struct {
        int toolkit;
        long system;
    } cases[] = {
        {juce::KeyPress::spaceKey, KEYCODE_SPACE},
        {juce::KeyPress::escapeKey, KEYCODE_ESCAPE},
        {juce::KeyPress::returnKey, KEYCODE_RETURN},
        {juce::KeyPress::tabKey, KEYCODE_TAB},
        {juce::KeyPress::deleteKey, KEYCODE_DELETE},
        {juce::KeyPress::backspaceKey, KEYCODE_BACKSPACE},
        {juce::KeyPress::insertKey, KEYCODE_INSERT},
        {juce::KeyPress::upKey, KEYCODE_UPARROW},
        {juce::KeyPress::downKey, KEYCODE_DOWNARROW},
        {juce::KeyPress::leftKey, KEYCODE_LEFTARROW},
        {juce::KeyPress::rightKey, KEYCODE_RIGHTARROW},
        {juce::KeyPress::pageUpKey, KEYCODE_PAGEUP},
        {juce::KeyPress::pageDownKey, KEYCODE_PAGEDOWN},
        {juce::KeyPress::homeKey, KEYCODE_HOME},
        {juce::KeyPress::endKey, KEYCODE_END},
        {juce::KeyPress::F1Key, KEYCODE_F1},
        {juce::KeyPress::F12Key, KEYCODE_F1 - 11},
        {juce::KeyPress::F16Key, KEYCODE_F1 - 15},
        {juce::KeyPress::numberPad0, KEYCODE_NUMPAD0},
        {juce::KeyPress::numberPad9, KEYCODE_NUMPAD0 - 9},
        {juce::KeyPress::numberPadAdd, KEYCODE_NUMPADADD},
        {juce::KeyPress::numberPadSubtract, KEYCODE_NUMPADSUBTRACT},
        {juce::KeyPress::numberPadMultiply, KEYCODE_NUMPADMULTIPLY},
        {juce::KeyPress::numberPadDivide, KEYCODE_NUMPADDIVIDE},
        {juce::KeyPress::numberPadSeparator, KEYCODE_NUMPADSEPARATOR},
        {juce::KeyPress::numberPadDecimalPoint, KEYCODE_NUMPADDECIMAL},
        {juce::KeyPress::numberPadEquals, KEYCODE_NUMPADEQUALS},
        {juce::KeyPress::numberPadDelete, KEYCODE_NUMPADDELETE},
        {juce::KeyPress::playKey, KEYCODE_PLAY},
        {juce::KeyPress::stopKey, KEYCODE_STOP},
        {juce::KeyPress::fastForwardKey, KEYCODE_FASTFORWARD},
        {juce::KeyPress::rewindKey, KEYCODE_REWIND},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(vyl_keycode_from_juce_keycode(c.toolkit), c.system) << c.system;
        EXPECT_EQ(juce_keycode_from_vyl_keycode(c.system), c.toolkit) << c.system;
    }
    EXPECT_EQ(jmenu_jucecommandid(gensym("cut")), juce::StandardApplicationCommandIDs::cut);
    EXPECT_EQ(jmenu_jucecommandid(gensym("redo")), juce::StandardApplicationCommandIDs::redo);
}

TEST_F(KeysAndRepaints, EventsEvery5MsArePaintedAtMostEvery33Ms)
{
    int area = 0;
    window->on_mouse_move = [&] {
        for (int k = 0; k < 10; ++k) // ten areas in one event
            window->repaint(((area + k) % 10) * 20, 0, 10, 10);
        ++area;
    };
    size_t first = window->paint_times.size();
    auto start = juce::Time::getMillisecondCounter();
    for (int step = 0; step < 20; ++step) { // 100 ms
        window->mouse({static_cast<float>(10 + step), 20.0f});
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    std::vector<juce::uint32> times(window->paint_times.begin() + static_cast<long>(first), window->paint_times.end());
    ASSERT_GE(times.size(), 2u);
    EXPECT_LE(times.size(), 5u) << "about one paint every 33 ms for 100 ms of events";
    for (size_t k = 1; k < times.size(); ++k)
        EXPECT_GE(times[k] - times[k - 1], 30u) << "paint " << k;
    EXPECT_GE(times.back() - start, 95u) << "the last event's areas are painted too";
}

// A window closed by a task of the message queue (as a popup menu closes
// after its item was chosen) uncovers part of the window below: the server's
// exposure reaches the process while the closing waits for the server, so it
// is read before the loop looks at the connection again, and the uncovered
// part is painted at once, with no other event to wake the loop.
TEST_F(KeysAndRepaints, APartUncoveredByAWindowClosedInATaskIsPaintedAtOnce)
{
    auto cover = std::make_unique<TestWindow>(50, 50, 60, 40); // away from the pointer
    ASSERT_TRUE(dispatch_until([&] { return !cover->paint_times.empty(); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    size_t before = window->paint_times.size();
    juce::MessageManager::callAsync([&] { cover.reset(); });
    ASSERT_TRUE(dispatch_until([&] { return cover == nullptr; }));
    EXPECT_TRUE(dispatch_until([&] { return window->paint_times.size() > before; }))
        << "the uncovered part waited for another event";
}

} // namespace
