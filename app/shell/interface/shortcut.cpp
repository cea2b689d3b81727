/*
 * The shortcut text of a command ("n", "shift s", "F5", "opt del"): words
 * anywhere in the text give the modifiers ("shift", "alt" or "opt",
 * "ctrl"; case matters), an "F" followed by a number a function key, "del"
 * the delete key, and otherwise the last character is the key.
 */
#include "vyl/internal/jcommand.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kLargestFunctionKey = 32767;

int16_t modifiers_of(const char *text)
{
    int16_t m = 0;
    if (std::strstr(text, "shift"))
        m |= JSHORTCUT_SHIFT;
    if (std::strstr(text, "alt") || std::strstr(text, "opt"))
        m |= JSHORTCUT_OPTION;
    if (std::strstr(text, "ctrl"))
        m |= JSHORTCUT_CONTROL;
    return m;
}

// The code point of the text's last UTF-8 character.
int64_t last_character(const char *text, size_t length)
{
    size_t start = length - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    auto lead = static_cast<unsigned char>(text[start]);
    size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || start + extra + 1 != length)
        return static_cast<unsigned char>(text[length - 1]);
    int64_t code = lead & (0x3F >> extra);
    for (size_t i = start + 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return code;
}

} // namespace

void jmenu_parseshortcut(const char *text, t_jshortcut *shortcut)
{
    if (!text || !shortcut)
        return;
    const int16_t modifiers = modifiers_of(text);
    const char *f = std::strchr(text, 'F');
    if (f && std::strlen(f) >= 2) {
        long number = 0;
        const char *digit = f + 1;
        for (; *digit >= '0' && *digit <= '9'; ++digit)
            number = std::min<long>(number * 10 + (*digit - '0'), kLargestFunctionKey);
        if (number == 0) {
            shortcut->kind = JSHORTCUT_NONE;
            return;
        }
        shortcut->kind = JSHORTCUT_FKEY;
        shortcut->key = 16;
        shortcut->fkey = static_cast<int16_t>(number);
        shortcut->modifiers = modifiers;
        return;
    }
    shortcut->kind = JSHORTCUT_KEY;
    shortcut->modifiers = modifiers;
    if (std::strstr(text, "del")) {
        shortcut->key = JSHORTCUT_KEY_DELETE;
        shortcut->special = JSHORTCUT_SPECIAL_DELETE;
    } else if (size_t length = std::strlen(text)) {
        shortcut->special = 0;
        shortcut->key = last_character(text, length);
    }
}

void jcommand_setshortcut(t_jcommand *command, t_symbol *text)
{
    if (!command)
        return;
    command->shortcut = {};
    if (text && text->s_name[0])
        jmenu_parseshortcut(text->s_name, &command->shortcut);
}
