/*
 * Text handed to the drawing interface, turned into toolkit strings.  The
 * toolkit's reader trusts its input and walks past the end of a broken
 * sequence, so every text is checked first and each byte that does not
 * begin a whole, well-formed character becomes U+FFFD.
 */
#include <string>

#include "graphics_internal.h"

namespace {

// The length of the well-formed character at p (1 to 4), or 0.
int character_length(const unsigned char *p)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the second byte
    if (c >= 0xc2 && c <= 0xdf)
        length = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        length = 3;
        low = c == 0xe0 ? 0xa0 : 0x80;
        high = c == 0xed ? 0x9f : 0xbf;
    } else if (c >= 0xf0 && c <= 0xf4) {
        length = 4;
        low = c == 0xf0 ? 0x90 : 0x80;
        high = c == 0xf4 ? 0x8f : 0xbf;
    } else
        return 0;
    if (p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; i++)
        if ((p[i] & 0xc0) != 0x80)
            return 0;
    return length;
}

} // namespace

namespace vyl::graphics {

juce::String text_from_utf8(const char *utf8)
{
    if (!utf8)
        return {};
    std::string clean;
    for (const auto *p = reinterpret_cast<const unsigned char *>(utf8); *p;) {
        const int n = character_length(p);
        if (n > 0) {
            clean.append(reinterpret_cast<const char *>(p), n);
            p += n;
        } else {
            clean += "\xef\xbf\xbd";
            p++;
        }
    }
    return juce::String::fromUTF8(clean.data(), static_cast<int>(clean.size()));
}

} // namespace vyl::graphics
