/*
 * The characters of the JSON reader's backslash-u escapes, as UTF-8: both
 * of its passes append them through here, so that a surrogate pair, a lone
 * half and a NUL come out alike whichever pass reads the string.
 */
#include "json_internal.h"

namespace vyl::json {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
/* The UTF-8 form of a character of the Basic Multilingual Plane above
   U+07FF, the replacement character among them, takes three bytes. */
constexpr t_atom_long kThreeBytes = 3;

bool is_high_half(uint32_t code)
{
    return code >= 0xD800 && code <= 0xDBFF;
}

bool is_low_half(uint32_t code)
{
    return code >= 0xDC00 && code <= 0xDFFF;
}

t_atom_long put_utf8(char *t, uint32_t code)
{
    if (code < 0x80) {
        t[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        t[0] = static_cast<char>(0xC0 | code >> 6);
        t[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        t[0] = static_cast<char>(0xE0 | code >> 12);
        t[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        t[2] = static_cast<char>(0x80 | (code & 0x3F));
        return kThreeBytes;
    }
    t[0] = static_cast<char>(0xF0 | code >> 18);
    t[1] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
    t[2] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    t[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

} // namespace

t_atom_long append_escaped_code(char *text, t_atom_long length, uint32_t code, PendingSurrogate &pending)
{
    if (is_high_half(code)) {
        length += put_utf8(text + length, kReplacement);
        pending.high = code;
        pending.end = length;
        return length;
    }
    if (!is_low_half(code))
        return length + put_utf8(text + length, code);
    const bool joins = pending.end == length;
    pending.end = -1;
    if (!joins)
        return length + put_utf8(text + length, kReplacement);
    length -= kThreeBytes;
    return length + put_utf8(text + length, 0x10000 + ((pending.high - 0xD800) << 10) + (code - 0xDC00));
}

} // namespace vyl::json
