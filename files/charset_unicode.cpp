/*
 * Unicode forms: normalisation to form C (NFC) through utf8proc, and UTF-16
 * to and from UTF-8.  Names that reach the system in decomposed form (typed
 * on other systems, listed by some file systems) are composed here so that
 * equal names are equal bytes.
 */
#include <utf8proc.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "vyl/charset.h"
#include "vyl/charset_convert.h"
#include "vyl/memory.h"
#include "vyl/post.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void append_utf8(std::string &out, char32_t cp)
{
    utf8proc_uint8_t bytes[4];
    utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), bytes);
    out.append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(n));
}

/* Lone surrogates have no UTF-8 form; they become U+FFFD. */
std::string utf16_to_utf8(const unsigned short *units, size_t count)
{
    std::string out;
    out.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            append_utf8(out, kReplacement);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

/* Form C of valid UTF-8 as a new block sized for the text and its zero byte;
   null when the text is not UTF-8 or memory runs out. */
char *nfc_block(const char *text, size_t length, long *blocksize)
{
    utf8proc_uint8_t *composed = nullptr;
    utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(text),
                                      static_cast<utf8proc_ssize_t>(length), &composed,
                                      static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (n < 0)
        return nullptr;
    char *block = sysmem_newptr(static_cast<t_ptr_size>(n) + 1);
    if (block) {
        std::memcpy(block, composed, static_cast<size_t>(n) + 1);
        *blocksize = static_cast<long>(n) + 1;
    }
    std::free(composed);
    return block;
}

bool all_ascii(const char *text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

void append_utf16(std::u16string &out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

std::u16string utf8_to_utf16(const char *text)
{
    std::u16string out;
    const auto *p = reinterpret_cast<const utf8proc_uint8_t *>(text);
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(std::strlen(text));
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) { /* cannot happen for validated text; keep going safely */
            cp = '*';
            n = 1;
        }
        append_utf16(out, static_cast<char32_t>(cp));
        p += n;
        left -= n;
    }
    return out;
}

unsigned short *units_block(const std::u16string &units, long *length)
{
    auto *block = reinterpret_cast<unsigned short *>(sysmem_newptr((units.size() + 1) * sizeof(unsigned short)));
    if (!block)
        return nullptr;
    std::memcpy(block, units.data(), units.size() * sizeof(unsigned short));
    block[units.size()] = 0;
    if (length)
        *length = static_cast<long>(units.size());
    return block;
}

} // namespace

extern "C" {

long vylstring_conform(const char *text, long length, char **out, long *outlength)
{
    if (!text || length == 0 || !out)
        return 0;
    const size_t count = length < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length));
    if (all_ascii(text, count))
        return 0;
    long size = 0;
    char *block = nfc_block(text, count, &size);
    if (!block)
        return 0;
    *out = block;
    if (outlength)
        *outlength = size;
    return 1;
}

char *UnicodeToUTF8(const unsigned short *units, long length, long *outlength)
{
    if (outlength)
        *outlength = 0;
    if (!units || length < 0)
        return nullptr;
    size_t count = static_cast<size_t>(length);
    if (count == 0)
        while (units[count])
            ++count;
    bool ascii = true;
    for (size_t i = 0; i < count && ascii; ++i)
        ascii = units[i] < 128;
    if (ascii) {
        char *block = sysmem_newptr(count + 1);
        if (!block)
            return nullptr;
        for (size_t i = 0; i < count; ++i)
            block[i] = static_cast<char>(units[i]);
        block[count] = '\0';
        if (outlength)
            *outlength = static_cast<long>(count);
        return block;
    }
    const std::string utf8 = utf16_to_utf8(units, count);
    long size = 0;
    char *block = nfc_block(utf8.data(), utf8.size(), &size);
    if (block && outlength)
        *outlength = size;
    return block;
}

char *charset_unicodetoutf8(const unsigned short *units, long length, long *outlength)
{
    return UnicodeToUTF8(units, length, outlength);
}

unsigned short *UTF8ToUnicode(const char *text, long *length)
{
    if (length)
        *length = 0;
    std::u16string units;
    if (text && charset_isvalidutf8(text, -1, nullptr)) {
        units = utf8_to_utf16(text);
    } else {
        std::string masked = text ? text : "";
        for (char &c : masked)
            if (static_cast<unsigned char>(c) >= 0x80)
                c = '*';
        error("Attempting to convert non UTF-8 characters");
        units = utf8_to_utf16(masked.c_str());
    }
    return units_block(units, length);
}

unsigned short *charset_utf8tounicode(const char *text, long *length)
{
    return UTF8ToUnicode(text, length);
}

} // extern "C"
