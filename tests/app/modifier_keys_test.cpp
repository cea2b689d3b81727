// The one table between the toolkit's modifier flags and the system's bits
// (Ctrl is Command, Super is Control, Alt is Option, or Option and Control
// swapped by the preference "optionkey"), the key codes and key characters
// both ways, the edit commands' ids, and the keys held as CmdKeyDown,
// ShiftKeyDown and jkeyboard_getcurrentmodifiers tell them.
#include <gtest/gtest.h>

#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

// Checks the pure conversion functions by table, then the code that reads global state through
// them. Flags and bits are tested in each direction separately, because the two conversions are
// not exact inverses. The fixture puts "optionkey" back to Alt around each test, and the swap test
// reruns a few of the same conversions under Super. The last test sets the held keys by hand and
// reads them back through the public calls.
constexpr long kShift = MODIFIERKEYS_SHIFT, kCtrl = MODIFIERKEYS_CONTROL, kAlt = MODIFIERKEYS_ALT,
               kSuper = MODIFIERKEYS_SUPER, kCaps = MODIFIERKEYS_CAPSLOCK, kLeft = MODIFIERKEYS_LEFTBUTTON,
               kRight = MODIFIERKEYS_RIGHTBUTTON, kMiddle = MODIFIERKEYS_MIDDLEBUTTON;

// The option-key preference and the held modifiers outlive a test, so both are reset here. Tables
// that expect Super to be Control would fail if a Super setting leaked in.
class ModifierKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        set_option_key("Alt");
    }
    void TearDown() override
    {
        set_option_key("Alt");
        modifierkeys_setheld(0);
    }
    static void set_option_key(const char *name)
    {
        preferences_setsym("optionkey", gensym(name));
    }
};

// Super alone yields two bits, Control and Contextual. Autorepeat arrives as a separate argument,
// since the toolkit flags do not carry it.
TEST_F(ModifierKeys, ToolkitFlagsBecomeTheSystemsBits)
{
    const struct {
        long flags, autorepeat, bits;
    } cases[] = {
        {kShift, 0, MODIFIER_SHIFT},
        {kCtrl, 0, MODIFIER_COMMAND},
        {kAlt, 0, MODIFIER_OPTION},
        {kSuper, 0, MODIFIER_CONTROL | MODIFIER_CONTEXTUAL},
        {kRight, 0, 160},
        {kSuper | kLeft, 0, 148},
        {kCtrl | kLeft, 0, 17},
        {kMiddle, 0, MODIFIER_MIDDLEBUTTON},
        {kCaps, 0, MODIFIER_CAPSLOCK},
        {kCtrl | kShift, 1, MODIFIER_COMMAND | MODIFIER_SHIFT | MODIFIER_AUTOREPEAT},
        {0, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vyl_modifiers_from_juce_modifier_keys(c.flags, c.autorepeat), c.bits) << c.flags;
}

// Contextual by itself widens to right button plus Super, so a round trip can gain flags. Caps
// lock and autorepeat are dropped on the way back, leaving 0.
TEST_F(ModifierKeys, TheSystemsBitsBecomeToolkitFlags)
{
    const struct {
        long bits, flags;
    } cases[] = {
        {MODIFIER_CONTEXTUAL, kRight | kSuper},
        {MODIFIER_COMMAND | MODIFIER_LEFTBUTTON, kCtrl | kLeft},
        {MODIFIER_SHIFT | MODIFIER_OPTION, kShift | kAlt},
        {MODIFIER_CONTROL | MODIFIER_MIDDLEBUTTON, kSuper | kMiddle},
        {MODIFIER_CAPSLOCK | MODIFIER_AUTOREPEAT, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(juce_modifiers_from_vyl_modifiers(c.bits), c.flags) << c.bits;
}

TEST_F(ModifierKeys, KeyCodesBothWays)
{
    // Function keys count downwards from KEYCODE_F1, so F13 lies 12 below it. The toolkit's own
    // code is obtained by converting, then the table expects it to return as -29.
    const long f13 = juce_keycode_from_vyl_keycode(KEYCODE_F1 - 12);
    const struct {
        long toolkit, system;
    } cases[] = {{'A', 'a'},
                 {'z', 'z'},
                 {'1', '1'},
                 {'[', '['},
                 {' ', KEYCODE_SPACE},
                 {0x0d, KEYCODE_RETURN},
                 {0x1b, KEYCODE_ESCAPE},
                 {0x08, KEYCODE_BACKSPACE},
                 {0x09, KEYCODE_TAB},
                 {f13, -29},
                 {0x12345, 0x12345}};
    // Letters are lowered in this direction, 'A' becoming 'a', and a code with no entry, such as
    // 0x12345, passes through as it is.
    for (const auto &c : cases)
        EXPECT_EQ(vyl_keycode_from_juce_keycode(c.toolkit), c.system) << c.toolkit;

    // Negative codes outside the table, and 0, come back unchanged.
    EXPECT_EQ(juce_keycode_from_vyl_keycode(-55), -55);
    EXPECT_EQ(juce_keycode_from_vyl_keycode(KEYCODE_SPACE), ' ');
    EXPECT_EQ(juce_keycode_from_vyl_keycode(-1), -1);
    EXPECT_EQ(juce_keycode_from_vyl_keycode(0), 0);
    EXPECT_EQ(juce_keycode_from_vyl_keycode('a'), 'a') << "a lower-case letter is not raised";
    EXPECT_EQ(juce_keycode_from_vyl_keycode('A'), 'A');
    // Codes descend, so the loop runs from Space down to Rewind inclusive. The inequality matters:
    // an unmapped code passes through both ways and would satisfy the round trip on its own.
    for (long code = KEYCODE_SPACE; code >= KEYCODE_REWIND; --code) {
        long toolkit = juce_keycode_from_vyl_keycode(code);
        EXPECT_NE(toolkit, code) << code << " is a special key";
        EXPECT_EQ(vyl_keycode_from_juce_keycode(toolkit), code) << code;
    }
}

// With Super held, the expected characters equal the low five bits of the key: 'a' is 97 and gives
// 1, '[' is 91 and gives 27. Adding Alt turns this off, and Return stays 13. Ctrl takes the
// character from the key code, not the text, so a text of 1 still answers 'a'. F1 and F12 share
// 16, while F13 has no character and gives 0.
TEST_F(ModifierKeys, KeyCharacters)
{
    auto key = [](long system_code) { return juce_keycode_from_vyl_keycode(system_code); };
    const struct {
        const char *what;
        long keycode, flags, text, character;
    } cases[] = {
        {"Shift-A", 'A', kShift, 'A', 'A'},
        {"Super+A", 'a', kSuper, 'a', 1},
        {"Super+Shift+A", 'A', kSuper | kShift, 'A', 1},
        {"Super+[", '[', kSuper, '[', 27},
        {"Super+Alt+A", 'a', kSuper | kAlt, 'a', 'a'},
        {"Ctrl+A, which X types as 1", 'a', kCtrl, 1, 'a'},
        {"Ctrl+Return", 0x0d, kCtrl, 0x0d, 0x0d},
        {"Super+Return", 0x0d, kSuper, 0x0d, 0x0d},
        {"F13", key(-29), 0, 0, 0},
        {"F1", key(KEYCODE_F1), 0, 0, 16},
        {"F12", key(KEYCODE_F1 - 11), 0, 0, 16},
        {"left arrow", key(KEYCODE_LEFTARROW), 0, 0, 28},
        {"down arrow", key(KEYCODE_DOWNARROW), 0, 0, 31},
        {"page down", key(KEYCODE_PAGEDOWN), 0, 0, 12},
        {"home", key(KEYCODE_HOME), 0, 0, 1},
        {"end", key(KEYCODE_END), 0, 0, 4},
        {"forward delete", key(KEYCODE_DELETE), 0, 0x7f, 127},
        {"a plain letter", 'q', 0, 'q', 'q'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vyl_character_from_juce_keypress(c.keycode, c.flags, c.text), c.character) << c.what;

    // Navigation characters stand for keys without text, so they become 0. The value 1 is both
    // Home's and Super+A's character, and going back cannot tell them apart.
    for (long navigation : {28, 29, 30, 31, 11, 12, 1, 4, 16, 127})
        EXPECT_EQ(juce_textcharacter_from_vyl_character(navigation), 0) << navigation;
    // Escape (27) and Return (13) are control characters too, yet they are kept.
    for (long plain : {long('a'), 27L, 13L, 0x20acL})
        EXPECT_EQ(juce_textcharacter_from_vyl_character(plain), plain) << plain;
}

// Names match by exact case, so "Cut" gets 0, as do "clear" and a null symbol.
TEST_F(ModifierKeys, EditCommandIds)
{
    const struct {
        const char *name;
        long id;
    } cases[] = {{"cut", 4099},  {"copy", 4100}, {"paste", 4101}, {"selectall", 4102},
                 {"undo", 4104}, {"redo", 4105}, {"clear", 0},    {"Cut", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(jmenu_jucecommandid(gensym(c.name)), c.id) << c.name;
    EXPECT_EQ(jmenu_jucecommandid(nullptr), 0);
}

TEST_F(ModifierKeys, OptionKeySuperSwapsAltAndSuper)
{
    EXPECT_EQ(preferences_getsym("optionkey"), gensym("Alt"));
    set_option_key("Super");
    EXPECT_EQ(preferences_getsym("optionkey"), gensym("Super"));
    EXPECT_EQ(vyl_modifiers_from_juce_modifier_keys(kSuper, 0), MODIFIER_OPTION);
    // Alt plus the left button now gives 148, the value Super plus the left button gives under the
    // default setting.
    EXPECT_EQ(vyl_modifiers_from_juce_modifier_keys(kAlt | kLeft, 0), 148);
    EXPECT_EQ(juce_modifiers_from_vyl_modifiers(MODIFIER_CONTEXTUAL), kRight | kAlt);
    EXPECT_EQ(vyl_character_from_juce_keypress('a', kAlt, 'a'), 1);
    EXPECT_EQ(vyl_character_from_juce_keypress('a', kSuper, 'a'), 'a');

    // A refused value leaves the previous choice standing instead of falling back to Alt. The
    // match is case-sensitive, and storing a number is refused as well.
    for (const char *ignored : {"Meta", "", "super"}) {
        set_option_key(ignored);
        EXPECT_EQ(preferences_getsym("optionkey"), gensym("Super")) << '"' << ignored << "\" is not a choice";
    }
    preferences_setlong("optionkey", 1);
    EXPECT_EQ(preferences_getsym("optionkey"), gensym("Super"));
    set_option_key("Alt");
    EXPECT_EQ(vyl_modifiers_from_juce_modifier_keys(kAlt, 0), MODIFIER_OPTION);
}

// Only Ctrl counts as the command key: Super reports Control bits and leaves CmdKeyDown at 0. Caps
// lock does not count as Shift.
TEST_F(ModifierKeys, TheKeysHeldReadThroughTheTable)
{
    const struct {
        long held, cmd, shift, bits;
    } cases[] = {
        {kCtrl, 1, 0, MODIFIER_COMMAND},
        {kSuper, 0, 0, MODIFIER_CONTROL | MODIFIER_CONTEXTUAL},
        {kShift | kAlt, 0, 1, MODIFIER_SHIFT | MODIFIER_OPTION},
        {kCaps, 0, 0, MODIFIER_CAPSLOCK},
    };
    for (const auto &c : cases) {
        modifierkeys_setheld(c.held);
        EXPECT_EQ(CmdKeyDown(), c.cmd) << c.held;
        EXPECT_EQ(ShiftKeyDown(), c.shift) << c.held;
        EXPECT_EQ(jkeyboard_getcurrentmodifiers(), c.bits) << c.held;
    }
}

} // namespace
