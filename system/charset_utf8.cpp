/*
 * UTF-8 counting, offsets and validation, byte by byte (validation skips
 * runs of plain ASCII a word at a time): a character starts at every byte
 * that is not a continuation byte (10xxxxxx).
 */
#include <cstdint>
#include <cstring>

#include "vyl/internal/charset.h"

namespace {

bool is_continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed sequence starting at p (shortest form, no
// surrogates, at most U+10FFFF), or 0 when it is not valid.
size_t valid_sequence_length(const unsigned char *p, const unsigned char *end)
{
    unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else
        return 0;
    if (static_cast<size_t>(end - p) < n || p[1] < lo || p[1] > hi)
        return 0;
    for (size_t i = 2; i < n; i++)
        if (!is_continuation(p[i]))
            return 0;
    return n;
}

/* The end of the run of plain ASCII bytes (no high bit, no zero) from p,
   eight bytes a step; a text is mostly such runs. */
const unsigned char *skip_ascii(const unsigned char *p, const unsigned char *end)
{
    constexpr uint64_t kHigh = 0x8080808080808080ULL, kOnes = 0x0101010101010101ULL;
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if ((w & kHigh) || ((w - kOnes) & ~w & kHigh))
            break;
        p += 8;
    }
    return p;
}

} // namespace

long charset_utf8_count(const char *text, long *bytecount)
{
    long chars = 0, bytes = 0;
    if (text)
        for (; text[bytes]; bytes++)
            chars += !is_continuation(static_cast<unsigned char>(text[bytes]));
    if (bytecount)
        *bytecount = bytes;
    return chars;
}

char *charset_utf8_offset(char *text, long index, long *byteoffset)
{
    if (!text)
        return nullptr;
    long offset = 0;
    if (index < 0) {
        // The caller vouches for that many characters before the position,
        // so the walk back needs no lower bound of its own.
        for (long seen = 0; seen < -index;)
            seen += !is_continuation(static_cast<unsigned char>(text[--offset]));
    } else {
        for (long seen = 0; text[offset]; offset++) {
            if (!is_continuation(static_cast<unsigned char>(text[offset])) && seen++ == index)
                break;
        }
    }
    if (byteoffset)
        *byteoffset = offset;
    return text + offset;
}

long charset_isvalidutf8(const char *bytes, long length, long *asciionly)
{
    if (asciionly)
        *asciionly = 0;
    if (!bytes)
        return 0;
    auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const unsigned char *end = p + (length < 0 ? std::strlen(bytes) : static_cast<size_t>(length));
    bool ascii = true;
    while ((p = skip_ascii(p, end)) < end && *p) {
        size_t n = valid_sequence_length(p, end);
        if (n == 0)
            return 0;
        ascii = ascii && n == 1;
        p += n;
    }
    // A zero byte well inside a given length is binary data, not the end of text.
    if (length >= 0 && end - p >= 2)
        return 0;
    if (asciionly)
        *asciionly = ascii ? 1 : 0;
    return 1;
}

long charset_utf8_firstinvalid(const char *bytes, long length, long *multibyte)
{
    if (multibyte)
        *multibyte = 0;
    if (!bytes)
        return -1;
    auto *start = reinterpret_cast<const unsigned char *>(bytes);
    const unsigned char *end = start + (length < 0 ? std::strlen(bytes) : static_cast<size_t>(length));
    long first = -1;
    for (const unsigned char *p = start; p < end;) {
        size_t n = valid_sequence_length(p, end);
        if (n == 0 && first < 0)
            first = static_cast<long>(p - start);
        if (n > 1 && multibyte)
            *multibyte = 1;
        p += n ? n : 1;
    }
    return first;
}
