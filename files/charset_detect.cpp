/*
 * Guessing the encoding of a text file from its bytes: UTF-8 when valid,
 * UTF-16 by its byte-order mark, binary when zero bytes show a pattern no
 * text has, else Mac Roman, the encoding of older documents.
 */
#include <cstring>

#include "charset_internal.h"
#include "vyl/charset.h"
#include "vyl/charset_convert.h"

namespace {

/* Zero bytes of UTF-16 text fall all on even or all on odd positions; a
   zero pair, or zeros on both, is binary.  A tail of a tenth of the text (at
   least 10 bytes in a text of 41 or more) is left out of the pairs, and a
   zero in as many leading bytes as that tail is long also means binary. */
bool looks_binary(const unsigned char *text, size_t length)
{
    size_t margin = length / 10;
    if (length >= 41 && margin < 10)
        margin = 10;
    size_t examined = 0;
    bool zero_first = false, zero_second = false;
    while (length - examined > margin && length - examined >= 2) {
        bool first = text[examined] == 0, second = text[examined + 1] == 0;
        if (first && second)
            return true;
        zero_first |= first;
        zero_second |= second;
        if (zero_first && zero_second)
            return true;
        examined += 2;
    }
    size_t rest = length - examined;
    return rest > 0 && std::memchr(text, 0, rest) != nullptr;
}

} // namespace

extern "C" t_symbol *charset_whichencoding(const char *text, long length, long *asciionly)
{
    const auto &names = vyl::charset::encodings();
    if (asciionly)
        *asciionly = 0;
    if (!text)
        return names.binary;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    const size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (charset_isvalidutf8(text, static_cast<long>(count), asciionly))
        return names.utf8;
    if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return names.utf16be;
    if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return names.utf16le;
    return looks_binary(bytes, count) ? names.binary : names.macroman;
}
