/*
 * The encoded data of compressed patcher text: one zlib stream (RFC 1950,
 * level 9) in the memory-block base-64 form: the stream's byte count in
 * decimal, a point, then each 6 bits of the stream, taken from the low bits
 * of its bytes up, as one character of ".A-Za-z0-9+".  Reading checks the
 * byte count against the characters after the point and that the stream
 * ends with the Adler-32 sum of what it produced, so that a damaged or cut
 * text is reported instead of read in part.
 */
#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "compression_internal.h"
#include "vyl/compression.h"

namespace vyl::compression {
namespace {

constexpr int kLevel = 9;
constexpr size_t kChunk = 65536;
constexpr size_t kTrailer = 4;
constexpr char kDigits[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

/* The 6-bit value of an encoding character, or -1. */
int digit_value(char c)
{
    const char *at = c ? std::strchr(kDigits, c) : nullptr;
    return at ? static_cast<int>(at - kDigits) : -1;
}

std::string encoded(const std::string &stream)
{
    std::string text = std::to_string(stream.size()) + '.';
    const size_t bits = stream.size() * 8;
    for (size_t at = 0; at < bits; at += 6) {
        unsigned value = 0;
        for (size_t bit = 0; bit < 6 && at + bit < bits; bit++)
            value |= ((static_cast<unsigned char>(stream[(at + bit) / 8]) >> ((at + bit) % 8)) & 1u) << bit;
        text += kDigits[value];
    }
    return text;
}

/* The byte count before the point, when the characters after it can hold
   that many bytes. */
bool plausible_count(const std::string &text, size_t &count)
{
    const size_t point = text.find('.');
    if (point == std::string::npos || point == 0 || point > 10)
        return false;
    uint64_t n = 0;
    for (size_t i = 0; i < point; i++) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        n = n * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    const uint64_t chars = text.size() - point - 1;
    count = static_cast<size_t>(n);
    return n > kTrailer && n <= chars * 6 / 8 && n <= COMPRESSION_MAX_OUTPUT;
}

/* The stream of count bytes the characters after the point carry; bits
   beyond the count are dropped. */
bool decoded(const std::string &text, size_t count, std::string &stream)
{
    stream.assign(count, '\0');
    const size_t bits = count * 8;
    size_t at = 0;
    for (size_t i = text.find('.') + 1; i < text.size() && at < bits; i++, at += 6) {
        const int value = digit_value(text[i]);
        if (value < 0)
            return false;
        for (size_t bit = 0; bit < 6 && at + bit < bits; bit++)
            if (value & (1 << bit))
                stream[(at + bit) / 8] = static_cast<char>(stream[(at + bit) / 8] | (1 << ((at + bit) % 8)));
    }
    return true;
}

uint32_t trailer_of(const std::string &stream)
{
    const auto *end = reinterpret_cast<const unsigned char *>(stream.data()) + stream.size();
    return (uint32_t(end[-4]) << 24) | (uint32_t(end[-3]) << 16) | (uint32_t(end[-2]) << 8) | uint32_t(end[-1]);
}

} // namespace

bool inflate_all(const std::string &stream, std::string &out, size_t limit)
{
    z_stream z = {};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string chunk(kChunk, '\0');
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(&chunk[0]);
        z.avail_out = static_cast<uInt>(kChunk);
        result = inflate(&z, Z_NO_FLUSH);
        const size_t produced = kChunk - z.avail_out;
        if (out.size() + produced > limit) {
            result = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, 0, produced);
    }
    inflateEnd(&z);
    return result == Z_STREAM_END;
}

bool is_encoding_char(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '+';
}

bool deflate_all(const char *bytes, size_t length, std::string &stream)
{
    uLongf size = compressBound(static_cast<uLong>(length));
    stream.assign(size, '\0');
    if (compress2(reinterpret_cast<Bytef *>(&stream[0]), &size, reinterpret_cast<const Bytef *>(length ? bytes : ""),
                  static_cast<uLong>(length), kLevel) != Z_OK)
        return false;
    stream.resize(size);
    return true;
}

std::string compress_to_text(const char *bytes, size_t length)
{
    std::string stream;
    return deflate_all(bytes, length, stream) ? encoded(stream) : "0.";
}

bool decompress_text(const std::string &text, std::string &out, size_t limit)
{
    out.clear();
    size_t count = 0;
    std::string stream;
    if (!plausible_count(text, count) || !decoded(text, count, stream))
        return false;
    if (!inflate_all(stream, out, limit))
        return false;
    return trailer_of(stream) ==
           adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(out.data()), static_cast<uInt>(out.size()));
}

} // namespace vyl::compression
