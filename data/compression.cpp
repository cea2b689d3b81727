/*
 * Compressed patcher text for the clipboard and plain text: finding the
 * begin marker, writing the encoded data in 60-character lines between the
 * marker lines and the wrapping lines, and collecting it back from text
 * that may have gained blanks, other line endings or surrounding markup.
 * The headless forms carry the encoded data alone.
 */
#include "vyl/internal/compression.h"

#include <cstring>
#include <string>

#include "compression_internal.h"

using namespace vyl::compression;

namespace {

constexpr char kBegin[] = "----------begin_vyl5_patcher----------";
constexpr char kEnd[] = "-----------end_vyl5_patcher-----------";
constexpr size_t kMarker = sizeof kBegin - 1;
constexpr size_t kLine = 60;

static_assert(sizeof kBegin == sizeof kEnd, "both markers are 38 characters");

bool marker_at(const char *text, size_t length, size_t at, const char *marker)
{
    return at + kMarker <= length && std::memcmp(text + at, marker, kMarker) == 0;
}

/* The offset just past the begin marker, or npos.  A NUL ends the text. */
size_t data_start(const char *text, size_t length)
{
    for (size_t at = 0; at + kMarker <= length && text[at]; at++)
        if (text[at] == '-' && marker_at(text, length, at, kBegin))
            return at + kMarker;
    return std::string::npos;
}

/* The characters of the encoding from `from` on, up to the end marker, a
   NUL or the end of the text; everything else is dropped. */
std::string collect(const char *text, size_t length, size_t from, bool stop_at_end_marker)
{
    std::string collected;
    for (size_t at = from; at < length && text[at]; at++) {
        if (stop_at_end_marker && text[at] == '-' && marker_at(text, length, at, kEnd))
            break;
        if (is_encoding_char(text[at]))
            collected += text[at];
    }
    return collected;
}

bool valid_input(const char *bytes, long length, t_handle out)
{
    return out && length >= 0 && (length == 0 || bytes);
}

/* Writes text and a NUL into a handle of size bytes, at least one more
   than the text. */
t_kernel_err fill_handle(t_handle out, const std::string &text, t_ptr_int size)
{
    if (sysmem_resizehandle(out, size) != KERNEL_ERR_NONE || !*out)
        return KERNEL_ERR_GENERIC;
    std::memcpy(*out, text.data(), text.size());
    (*out)[text.size()] = '\0';
    return KERNEL_ERR_NONE;
}

std::string wrapped(const std::string &encoded)
{
    std::string text = "<pre><code>\r";
    text += kBegin;
    text += '\r';
    for (size_t at = 0; at < encoded.size(); at += kLine) {
        text.append(encoded, at, kLine);
        text += '\r';
    }
    text += kEnd;
    text += "\r</code></pre>\r";
    return text;
}

/* The handle receives the bytes and a NUL, only when the whole stream was
   read.  The NUL is always added, also after bytes that end in one, so the
   handle's size is always the byte count plus one. */
t_kernel_err decompress_into(const std::string &encoded, t_handle out)
{
    std::string bytes;
    if (!decompress_text(encoded, bytes, static_cast<size_t>(COMPRESSION_MAX_OUTPUT)))
        return KERNEL_ERR_GENERIC;
    return fill_handle(out, bytes, static_cast<t_ptr_int>(bytes.size()) + 1);
}

} // namespace

long compression_istextcompressedjson(const char *text, long length)
{
    if (!text || length <= 0)
        return 0;
    return data_start(text, static_cast<size_t>(length)) != std::string::npos ? 1 : 0;
}

t_kernel_err compression_compressjson(const char *bytes, long length, t_handle out)
{
    if (!valid_input(bytes, length, out))
        return KERNEL_ERR_GENERIC;
    const std::string encoded = compress_to_text(bytes, static_cast<size_t>(length));
    const auto n = static_cast<t_ptr_int>(encoded.size());
    return fill_handle(out, wrapped(encoded), n + (n + 12) / 60 + 115);
}

t_kernel_err compression_compressjson_headless(const char *bytes, long length, t_handle out)
{
    if (!valid_input(bytes, length, out))
        return KERNEL_ERR_GENERIC;
    const std::string encoded = compress_to_text(bytes, static_cast<size_t>(length));
    const auto n = static_cast<t_ptr_int>(encoded.size());
    return fill_handle(out, encoded, n + n / 60 + 11);
}

t_kernel_err compression_decompressjson(const char *text, long length, t_handle out)
{
    if (!text || length <= 0 || !out)
        return KERNEL_ERR_GENERIC;
    const size_t start = data_start(text, static_cast<size_t>(length));
    if (start == std::string::npos)
        return KERNEL_ERR_GENERIC;
    return decompress_into(collect(text, static_cast<size_t>(length), start, true), out);
}

t_kernel_err compression_decompressjson_headless(const char *text, long length, t_handle out)
{
    if (!text || length <= 0 || !out)
        return KERNEL_ERR_GENERIC;
    return decompress_into(collect(text, static_cast<size_t>(length), 0, false), out);
}
