/*
 * Key codes and key characters between the toolkit and the system, and the
 * toolkit's ids of the edit commands.  The toolkit's codes are those it
 * gives on Linux: the character for printable keys and for Space, Return,
 * Escape, Tab and Backspace, and the low byte of the X key symbol with an
 * extended-key flag for the others.
 */
#include <cstring>

#include "vyl/internal/modifierkeys.h"

namespace {

constexpr long kExtended = 0x10000000;

constexpr long extended(long low_byte)
{
    return low_byte | kExtended;
}

/* Runs of keys: count toolkit codes up from toolkit_first are the system
   codes down from system_first. */
struct KeyRun {
    long toolkit_first;
    long system_first;
    long count;
};

// The media keys' codes are negative ints in the toolkit.
constexpr long media(unsigned long code)
{
    return static_cast<int>(static_cast<unsigned int>(code) | kExtended);
}

constexpr KeyRun kKeys[] = {
    {' ', KEYCODE_SPACE, 1},
    {0x1b, KEYCODE_ESCAPE, 1},
    {0x0d, KEYCODE_RETURN, 1},
    {0x09, KEYCODE_TAB, 1},
    {extended(0xff), KEYCODE_DELETE, 1},
    {0x08, KEYCODE_BACKSPACE, 1},
    {extended(0x63), KEYCODE_INSERT, 1},
    {extended(0x52), KEYCODE_UPARROW, 1},
    {extended(0x54), KEYCODE_DOWNARROW, 1},
    {extended(0x51), KEYCODE_LEFTARROW, 1},
    {extended(0x53), KEYCODE_RIGHTARROW, 1},
    {extended(0x55), KEYCODE_PAGEUP, 1},
    {extended(0x56), KEYCODE_PAGEDOWN, 1},
    {extended(0x50), KEYCODE_HOME, 1},
    {extended(0x57), KEYCODE_END, 1},
    {extended(0xbe), KEYCODE_F1, 16},
    {extended(0xb0), KEYCODE_NUMPAD0, 10},
    {extended(0xab), KEYCODE_NUMPADADD, 1},
    {extended(0xad), KEYCODE_NUMPADSUBTRACT, 1},
    {extended(0xaa), KEYCODE_NUMPADMULTIPLY, 1},
    {extended(0xaf), KEYCODE_NUMPADDIVIDE, 1},
    {extended(0xac), KEYCODE_NUMPADSEPARATOR, 1},
    {extended(0xae), KEYCODE_NUMPADDECIMAL, 1},
    {extended(0xbd), KEYCODE_NUMPADEQUALS, 1},
    {extended(0x9f), KEYCODE_NUMPADDELETE, 1},
    {media(0xffeeff00), KEYCODE_PLAY, 4}, // play, stop, fast forward, rewind
};

struct KeyRow {
    long key;
    long character;
};

/* The characters of the navigation keys, by the system's key code. */
constexpr KeyRow kNavigation[] = {
    {KEYCODE_LEFTARROW, 28}, {KEYCODE_RIGHTARROW, 29}, {KEYCODE_UPARROW, 30},
    {KEYCODE_DOWNARROW, 31}, {KEYCODE_PAGEUP, 11},     {KEYCODE_PAGEDOWN, 12},
    {KEYCODE_HOME, 1},       {KEYCODE_END, 4},         {KEYCODE_DELETE, 127},
};
constexpr long kFunctionKeyCharacter = 16; // F1 to F12

bool is_function_key_to_f12(long system_code)
{
    return system_code <= KEYCODE_F1 && system_code > KEYCODE_F1 - 12;
}

/* The system's control character of a key code: Control-A is 1,
   Control-[ is 27; -1 when the key has none. */
long control_character(long code)
{
    long c = code >= 'a' && code <= 'z' ? code - 32 - 64 : code - 64;
    return c >= 0 && c <= 31 ? c : -1;
}

bool is_printable_ascii(long code)
{
    return code >= ' ' && code < 127;
}

} // namespace

long vyl_keycode_from_juce_keycode(long code)
{
    if (code >= 'A' && code <= 'Z')
        return code + ('a' - 'A');
    for (const KeyRun &run : kKeys)
        if (code >= run.toolkit_first && code < run.toolkit_first + run.count)
            return run.system_first - (code - run.toolkit_first);
    return code;
}

long juce_keycode_from_vyl_keycode(long code)
{
    for (const KeyRun &run : kKeys)
        if (code <= run.system_first && code > run.system_first - run.count)
            return run.toolkit_first + (run.system_first - code);
    return code;
}

long vyl_character_from_juce_keypress(long keycode, long flags, long textcharacter)
{
    long system_code = vyl_keycode_from_juce_keycode(keycode);
    long character = textcharacter;
    for (const KeyRow &row : kNavigation)
        if (row.key == system_code)
            character = row.character;
    if (is_function_key_to_f12(system_code))
        character = kFunctionKeyCharacter;

    long bits = vyl_modifiers_from_juce_modifier_keys(flags, 0);
    if ((bits & MODIFIER_CONTROL) && !(bits & MODIFIER_OPTION)) {
        long c = control_character(keycode);
        if (c >= 0)
            character = c;
    } else if ((flags & MODIFIERKEYS_CONTROL) && textcharacter < ' ' && is_printable_ascii(keycode)) {
        // X turns a printable key held with its Control key into a control
        // character; that key is Command here, which types the key itself.
        character = keycode;
    }
    return character;
}

long juce_textcharacter_from_vyl_character(long character)
{
    if (character == kFunctionKeyCharacter)
        return 0;
    for (const KeyRow &row : kNavigation)
        if (row.character == character)
            return 0;
    return character;
}

long jmenu_jucecommandid(t_symbol *command)
{
    // The toolkit's standard application command ids.
    static const struct {
        const char *name;
        long id;
    } kCommands[] = {{"cut", 0x1003},       {"copy", 0x1004}, {"paste", 0x1005},
                     {"selectall", 0x1006}, {"undo", 0x1008}, {"redo", 0x1009}};
    if (!command || !command->s_name)
        return 0;
    for (const auto &c : kCommands)
        if (std::strcmp(command->s_name, c.name) == 0)
            return c.id;
    return 0;
}
