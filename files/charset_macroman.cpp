/*
 * Mac Roman to UTF-8.  Older patchers and message files were written in Mac
 * Roman; their text is converted on reading, byte by byte through the table
 * of the encoding's upper half.
 */
#include "vyl/charset_macroman.h"

#include <cstring>
#include <string>

#include "vyl/charset.h"
#include "vyl/memory.h"
#include "vyl/symbol.h"

namespace {

/* Code points of the bytes 0x80 to 0xFF. */
constexpr char16_t kUpperHalf[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

void append_utf8(std::string &out, char16_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string to_utf8(const char *text, size_t length)
{
    std::string out;
    out.reserve(length + length / 2);
    for (size_t i = 0; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        append_utf8(out, byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80]);
    }
    return out;
}

} // namespace

extern "C" {

char *charset_macromantoutf8(const char *text, long length, long *outlength)
{
    if (outlength)
        *outlength = 0;
    if (!text)
        return nullptr;
    size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    std::string converted = to_utf8(text, count);
    char *block = sysmem_newptr(converted.size() + 1);
    if (!block)
        return nullptr;
    std::memcpy(block, converted.c_str(), converted.size() + 1);
    if (outlength)
        *outlength = static_cast<long>(converted.size());
    return block;
}

t_symbol *charset_macromantoutf8_sym(t_symbol *s)
{
    if (!s || charset_isvalidutf8(s->s_name, -1, nullptr))
        return s;
    return gensym(to_utf8(s->s_name, std::strlen(s->s_name)).c_str());
}

} // extern "C"
