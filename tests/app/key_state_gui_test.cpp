// The key state asked of the X server: keys and the left button held with
// xdotool read as down while held and up after, and the old modifier mask
// of Shift with Option.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "x11_key_state.h"
#include "vyl/internal/keystate.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/legacycalls.h"

namespace {

void xdotool(const std::string &arguments)
{
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

template <typename Check>
bool within_two_seconds(Check check)
{
    for (int k = 0; k < 100; ++k) {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

long server_modifiers()
{
    return juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags();
}

} // namespace

TEST(KeyState, KeysAndTheLeftButtonReadAsTheServerHoldsThem)
{
    vyl::app::install_key_state();
    struct Case {
        const char *key;
        long code;
    };
    for (const Case &c : {Case{"a", 'a'}, Case{"period", '.'}, Case{"Escape", KEYCODE_ESCAPE},
                          Case{"Left", KEYCODE_LEFTARROW}}) {
        EXPECT_EQ(IsKeyDown(c.code), 0) << c.key;
        xdotool(std::string("keydown ") + c.key);
        EXPECT_TRUE(within_two_seconds([&] { return IsKeyDown(c.code) == 1; })) << c.key;
        xdotool(std::string("keyup ") + c.key);
        EXPECT_TRUE(within_two_seconds([&] { return IsKeyDown(c.code) == 0; })) << c.key;
    }
    xdotool("mousedown 1");
    EXPECT_TRUE(within_two_seconds([] { return IsLeftMouseButtonDown() == 1; }));
    xdotool("mouseup 1");
    EXPECT_TRUE(within_two_seconds([] { return IsLeftMouseButtonDown() == 0; }));
    // No window of this program is active: Ctrl+period is not the stop key.
    xdotool("keydown ctrl+period");
    EXPECT_EQ(CmdPeriodDown(), 0);
    xdotool("keyup ctrl+period");
    keystate_setreader(nullptr);
    EXPECT_EQ(IsKeyDown('a'), 0);
}

TEST(KeyState, ShiftWithOptionIsTheOldMask2560)
{
    juce::MessageManager::getInstance();
    modifierkeys_setreader(server_modifiers);
    xdotool("keydown shift alt");
    EXPECT_TRUE(within_two_seconds([] { return CurrentOptionKeysDown() == 2560; })) << CurrentOptionKeysDown();
    EXPECT_EQ(OptionKeyDown(), 1);
    EXPECT_EQ(CtrlKeyDown(), 0);
    xdotool("keyup shift alt");
    EXPECT_TRUE(within_two_seconds([] { return CurrentOptionKeysDown() == 0; }));
    modifierkeys_setreader(nullptr);
}
