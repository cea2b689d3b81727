/*
 * The encoded data of compressed patcher text: one zlib stream (RFC 1950,
 * level 9) through the toolkit's gzip streams, in the toolkit's memory-block
 * base-64 form.  Reading checks what the toolkit leaves unchecked: the
 * byte count before the point must fit the characters after it, and the
 * stream must end with the Adler-32 sum of what it produced, so that a
 * damaged or cut text is reported instead of read in part.
 */
#include <juce_core/juce_core.h>

#include <cstdint>

#include "compression_internal.h"
#include "vyl/compression.h"

namespace vyl::compression {
namespace {

constexpr int kLevel = 9;
constexpr int kZlibFormat = 0; // the compressor's window bits for the zlib wrapper
constexpr size_t kChunk = 65536;
constexpr size_t kTrailer = 4;

uint32_t adler32(const std::string &bytes)
{
    constexpr uint32_t kMod = 65521;
    uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % kMod;
        b = (b + a) % kMod;
    }
    return (b << 16) | a;
}

uint32_t trailer_of(const juce::MemoryBlock &stream)
{
    const auto *end = static_cast<const unsigned char *>(stream.getData()) + stream.getSize();
    return (uint32_t(end[-4]) << 24) | (uint32_t(end[-3]) << 16) | (uint32_t(end[-2]) << 8) | uint32_t(end[-1]);
}

/* The count before the point, when the characters after it can hold that
   many bytes; the toolkit would otherwise size its block from any count. */
bool plausible_count(const std::string &text)
{
    const size_t point = text.find('.');
    if (point == std::string::npos || point == 0 || point > 10)
        return false;
    uint64_t count = 0;
    for (size_t i = 0; i < point; i++) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        count = count * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    const uint64_t chars = text.size() - point - 1;
    return count > kTrailer && count <= chars * 6 / 8 && count <= COMPRESSION_MAX_OUTPUT;
}

bool inflate_all(const juce::MemoryBlock &stream, std::string &out, size_t limit)
{
    juce::MemoryInputStream source(stream, false);
    juce::GZIPDecompressorInputStream inflater(source);
    std::string chunk(kChunk, '\0');
    for (;;) {
        const int n = inflater.read(&chunk[0], static_cast<int>(kChunk));
        if (n <= 0)
            return true;
        if (out.size() + static_cast<size_t>(n) > limit)
            return false;
        out.append(chunk, 0, static_cast<size_t>(n));
    }
}

} // namespace

bool is_encoding_char(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '+';
}

std::string compress_to_text(const char *bytes, size_t length)
{
    juce::MemoryOutputStream sink;
    {
        juce::GZIPCompressorOutputStream deflater(sink, kLevel, kZlibFormat);
        if (length)
            deflater.write(bytes, length);
        deflater.flush();
    }
    return sink.getMemoryBlock().toBase64Encoding().toStdString();
}

bool decompress_text(const std::string &text, std::string &out, size_t limit)
{
    out.clear();
    juce::MemoryBlock stream;
    if (!plausible_count(text) || !stream.fromBase64Encoding(juce::StringRef(text.c_str())))
        return false;
    if (!inflate_all(stream, out, limit))
        return false;
    return trailer_of(stream) == adler32(out);
}

} // namespace vyl::compression
