/*
 * The computer-key mapping source: a key press or release becomes
 * m.modifiers.k.code.key, m the modifier bits and k a special key's
 * negative code or the X11 keycode of the physical key.  Readable names
 * put the modifier prefixes before the special key's name or the
 * character the keyboard layout gives the key; the layout comes through a
 * hook of the application, headless a key shows as the character of its
 * code.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "parameter_map_internal.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/symbol.h"
#include "vyl/modifierkeys.h"

namespace vyl::params {
namespace {

// Only codes in this range are passed to the layout hook, both when naming a key and when
// searching for one.
constexpr long k_first_keycode = 8, k_last_keycode = 255;

// Null until parameter_map_set_key_layout is called, so each use tests it first.
long (*s_layout)(long keycode) = nullptr;

/* The special keys by their negative codes, -2 first. */
const char *const k_special[] = {
    "<space>", "<esc>", "<return>", "<tab>", "<delete>", "<backspace>", "<insert>", "<up>", "<down>", "<left>",
    "<right>", "<pageup>", "<pagedown>", "<home>", "<end>", "<fn1>", "<fn2>", "<fn3>", "<fn4>", "<fn5>", "<fn6>",
    "<fn7>", "<fn8>", "<fn9>", "<fn10>", "<fn11>", "<fn12>", "<fn13>", "<fn14>", "<fn15>", "<fn16>", "<numpad0>",
    "<numpad1>", "<numpad2>", "<numpad3>", "<numpad4>", "<numpad5>", "<numpad6>", "<numpad7>", "<numpad8>",
    "<numpad9>", "<numpad_add>", "<numpad_subtract>", "<numpad_multiply>", "<numpad_divide>",
    "<numpad_separator>", "<numpad_decimalpoint>", "<numpad_equals>", "<numpad_delete>", "<numpad_playpause>",
    "<numpad_stop>", "<numpad_nextrack>", "<numpad_prevtrack>"};
constexpr long k_special_count = long(sizeof k_special / sizeof k_special[0]);
// The position in the table is the code: entry i stands for -i - 2, so the codes run from -2 to
// -54. Inserting or reordering entries would change the meaning of names already stored.
static_assert(k_special_count == 53, "53 special keys");

struct Named {
    long character;
    const char *name;
};
const Named k_named[] = {{10, "<enter>"}, {13, "<return>"}, {27, "<esc>"},   {28, "<left>"},      {29, "<right>"},
                         {30, "<up>"},    {31, "<down>"},   {32, "<space>"}, {127, "<backspace>"}};

const char *special_name(long code)
{
    return code <= -2 && code >= -1 - k_special_count ? k_special[-code - 2] : nullptr;
}

// The inverse of special_name. 0 can mean "no such name" because the special codes start at -2.
long special_code(const std::string &name)
{
    for (long k = 0; k < k_special_count; ++k)
        if (name == k_special[k])
            return -k - 2;
    return 0;
}

// Encodes one code point as UTF-8; 0xE9, for instance, becomes the bytes C3 A9. Anything from
// 0x110000 up gives an empty string.
std::string utf8_of(long c)
{
    std::string out;
    auto u = static_cast<unsigned long>(c);
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x110000) {
        out += char(0xF0 | (u >> 18));
        out += char(0x80 | ((u >> 12) & 0x3F));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
    return out;
}

/* The code point of a text of one character, or -1. */
long single_character(const std::string &text)
{
    if (text.empty())
        return -1;
    const auto *s = reinterpret_cast<const unsigned char *>(text.c_str());
    long c = s[0];
    // The high bits of the first byte tell the length of the sequence; 0 marks a byte that cannot
    // start one. The size must match exactly, which rejects text of two or more characters.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!length || text.size() != length)
        return -1;
    // Strips the length marker from the first byte, leaving 5, 4 or 3 payload bits for lengths 2,
    // 3 and 4.
    if (length > 1)
        c &= 0x3F >> (length - 1);
    for (size_t k = 1; k < length; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return -1;
        c = (c << 6) | (s[k] & 0x3F);
    }
    return c;
}

std::string named_character(long c)
{
    for (const Named &n : k_named)
        if (n.character == c)
            return n.name;
    return c > 0 ? utf8_of(c) : std::string();
}

// setreadablename tries the special names first, so of the names in k_named only <enter> is
// resolved here; "<return>" has already become -4 rather than 13.
long character_of_name(const std::string &text)
{
    for (const Named &n : k_named)
        if (text == n.name)
            return n.character;
    return single_character(text);
}

/* The modifier prefixes, in the order of their bits. */
const char *prefix_of(long bit)
{
    // Control and Option swap the labels "Alt+" and "Super+" according to how the modifiers are
    // translated, so the two stay distinct in either case.
    const bool control_is_super = juce_modifiers_from_vyl_modifiers(MODIFIER_CONTROL) == MODIFIERKEYS_SUPER;
    switch (bit) {
    case MODIFIER_COMMAND:
        return "Ctrl+";
    case MODIFIER_SHIFT:
        return "Shift+";
    case MODIFIER_CONTROL:
        return control_is_super ? "Super+" : "Alt+";
    default:
        return control_is_super ? "Alt+" : "Super+";
    }
}

// Readable names list their prefixes in this order. map_source_key_newevent keeps the same four
// bits, so a modifier added here must be added there too.
const long k_bits[] = {MODIFIER_COMMAND, MODIFIER_SHIFT, MODIFIER_CONTROL, MODIFIER_OPTION};

std::string key_name(long code)
{
    if (code < 0) {
        const char *name = special_name(code);
        return name ? name : "";
    }
    // A key for which the layout has no character falls back to its code taken as a character, so
    // without a layout code 38 shows as "&".
    long c = s_layout && code >= k_first_keycode && code <= k_last_keycode ? s_layout(code) : 0;
    return named_character(c > 0 ? c : code);
}

// Turns a stored name into display text and hands back the name itself when it has no known form
// or no readable key.
t_symbol *getreadablename(t_symbol *name)
{
    if (!name)
        return nullptr;
    const char *s = name->s_name;
    long n = 0, k = 0;
    char kind[64] = {0}, rest[64] = {0};
    // Matches the three-part forms, such as 97.char.key, which reads "a". A modifiers name also
    // fills three fields, but its rest is then "38.code.key", so the comparison with "key" sends
    // it on to the next form.
    if (std::sscanf(s, "%ld.%63[^.].%63s", &n, kind, rest) == 3 && std::strcmp(rest, "key") == 0) {
        if (std::strcmp(kind, "char") == 0)
            return gensym(named_character(n & 0xFFFF).c_str());
        if (std::strcmp(kind, "code") == 0) {
            if ((n >= 'A' && n <= 'Z') || (n >= 'a' && n <= 'z'))
                return gensym(std::string(1, char(n)).c_str());
            const char *special = special_name(n);
            return special ? gensym(special) : name;
        }
    }
    int used = -1;
    // The count of 2 is reached even if the text after the second number differs. used stays -1
    // unless ".code.key" matched to its end, and the test of s[used] refuses anything after it.
    if (std::sscanf(s, "%ld.modifiers.%ld.code.key%n", &n, &k, &used) == 2 && used >= 0 && !s[used]) {
        std::string key = key_name(k);
        if (key.empty())
            return name;
        std::string out;
        for (long bit : k_bits)
            if (n & bit)
                out += prefix_of(bit);
        return gensym((out + key).c_str());
    }
    return name;
}

/* The keycode whose layout character is c, or 0. */
long keycode_of_character(long c)
{
    if (!s_layout)
        return 0;
    for (long code = k_first_keycode; code <= k_last_keycode; ++code)
        if (s_layout(code) == c)
            return code;
    return 0;
}

// The way back from display text to a stored name; null means the text names no usable key.
t_symbol *setreadablename(t_symbol *readable)
{
    if (!readable)
        return nullptr;
    std::string text = readable->s_name;
    long modifiers = 0;
    // Passes repeat until one finds no prefix, so the prefixes may come in any order. The size
    // test keeps at least one character for the key: "Shift++" is Shift with the plus key.
    for (bool found = true; found;) {
        found = false;
        for (long bit : k_bits) {
            const std::string prefix = prefix_of(bit);
            if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0) {
                modifiers |= bit;
                text.erase(0, prefix.size());
                found = true;
            }
        }
    }
    char made[96];
    if (long special = special_code(text)) {
        std::snprintf(made, sizeof made, "%ld.modifiers.%ld.code.key", modifiers, special);
        return gensym(made);
    }
    long c = character_of_name(text);
    if (c < 0)
        return nullptr;
    // A keycode is preferred because key events are named by keycode; if several keys give the
    // character, the lowest code wins.
    if (long code = keycode_of_character(c)) {
        std::snprintf(made, sizeof made, "%ld.modifiers.%ld.code.key", modifiers, code);
        return gensym(made);
    }
    // The char form has no place for modifiers, so a combination without a keycode is refused
    // rather than stored without them.
    if (modifiers)
        return nullptr;
    std::snprintf(made, sizeof made, "%ld.char.key", c);
    return gensym(made);
}

// Keys have no travel for a response curve, so v is 1 or 0 and goes to the trigger modes; a
// nonzero answer makes map_apply_event pass over the mapping.
long custommap(t_object *patcher, const MapInfo &m, double v, double *out)
{
    return map_default_trigger(patcher, m, v, out);
}

} // namespace

MapSource map_source_key()
{
    MapSource s;
    s.type = gensym("key");
    s.getreadablename = getreadablename;
    s.setreadablename = setreadablename;
    // isequal stays null, so names are compared as symbols and must be spelled identically
    // wherever they are made.
    s.custommap = custommap;
    s.flags = MAP_PRESS_RELEASE;
    return s;
}

long map_source_key_newevent(t_atom_long code, t_atom_long modifiers, bool down)
{
    // A held key repeats its press; a mapping hears the key once.
    if (modifiers & MODIFIER_AUTOREPEAT)
        return 0;
    char name[96];
    // Other modifier bits are dropped, or they would produce a name that no mapping holds. With no
    // modifiers the name still starts with 0.modifiers.
    const long bits = long(modifiers) & (MODIFIER_COMMAND | MODIFIER_SHIFT | MODIFIER_CONTROL | MODIFIER_OPTION);
    std::snprintf(name, sizeof name, "%ld.modifiers.%ld.code.key", bits, long(code));
    // The -1 makes map_global_sourceevent take the flags from the registered source.
    return map_global_sourceevent(gensym("key"), gensym(name), nullptr, down ? 1 : 0, down ? 1.0 : 0.0, -1);
}

} // namespace vyl::params

// Passing null goes back to showing codes as characters. Stored names hold keycodes, so a new
// layout changes how they read, not which key they match.
void parameter_map_set_key_layout(long (*character_of_keycode)(long keycode))
{
    vyl::params::s_layout = character_of_keycode;
}
