/*
 * Texts made safe for other readers: percent-encoding for URLs and double
 * quotes around names that hold blanks.
 */
#include <cstring>

#include "vyl/charset_convert.h"

namespace {

constexpr size_t kQuoteBuffer = 32768;

/* Bytes that stand for themselves in a file URL. */
bool url_safe(unsigned char c)
{
    return c == 0x21 || c == 0x24 || c == 0x26 || (c >= 0x2A && c <= 0x39) || c == 0x3B || c == 0x3D ||
           (c >= 0x3F && c <= 0x5A) || c == 0x5F || (c >= 0x60 && c <= 0x7A);
}

} // namespace

extern "C" {

long charset_urlencode(const char *in, char *out)
{
    if (!in || !out)
        return -1;
    static const char kHex[] = "0123456789ABCDEF";
    for (; *in; ++in) {
        auto c = static_cast<unsigned char>(*in);
        if (url_safe(c)) {
            *out++ = static_cast<char>(c);
        } else {
            *out++ = '%';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
        }
    }
    *out = '\0';
    return 0;
}

/* A text too long for the buffer comes back unquoted rather than cut. */
const char *mayquote(const char *text)
{
    if (!text)
        return text;
    size_t length = std::strlen(text);
    if ((length >= 2 && text[0] == '"' && text[length - 1] == '"') || !std::strchr(text, ' ') ||
        length + 3 > kQuoteBuffer)
        return text;
    thread_local char buffer[kQuoteBuffer];
    buffer[0] = '"';
    std::memcpy(buffer + 1, text, length);
    buffer[length + 1] = '"';
    buffer[length + 2] = '\0';
    return buffer;
}

} // extern "C"
