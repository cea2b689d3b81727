/*
 * Whole files into memory and text files: reading converts the text to
 * UTF-8 from the encoding the detector finds, then makes every line ending
 * the chosen one; writing puts out the chosen ending in 4,096-byte chunks
 * and cuts off whatever older, longer contents followed.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "charset_internal.h"
#include "sysfile_internal.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/charset.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"

namespace {

constexpr size_t kChunk = 4096;
constexpr long kLineEndingBits = TEXT_LB_NATIVE | TEXT_LB_MAC | TEXT_LB_PC | TEXT_LB_UNIX;

const char *line_ending(long flags)
{
    if (flags & TEXT_LB_NATIVE)
        return "\n";
    if (flags & TEXT_LB_MAC)
        return "\r";
    if (flags & TEXT_LB_PC)
        return "\r\n";
    return "\n";
}

bool fits_handle(uint64_t size)
{
    return size < static_cast<uint64_t>(std::numeric_limits<t_ptr_int>::max()) - 64;
}

/* The bytes from the current position to the end of the file. */
t_kernel_err rest_length(t_filehandle file, t_ptr_size &length)
{
    t_ptr_size eof = 0, here = 0;
    if (t_kernel_err err = sysfile_geteof_64(file, &eof))
        return err;
    if (t_kernel_err err = sysfile_getpos_64(file, &here))
        return err;
    length = eof > here ? eof - here : 0;
    return 0;
}

/* Every "\r\n", lone "\r" and lone "\n" made `ending`. */
std::string with_endings(const std::string &text, const char *ending)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (c == '\r' || c == '\n')
            out += ending;
        else
            out += c;
    }
    return out;
}

bool read_plain(t_filehandle file, uint64_t length, std::string &out)
{
    out.resize(length);
    t_ptr_size n = length;
    t_kernel_err err = sysfile_read(file, &n, out.data());
    if (err && err != SYSFILE_ERR_EOF)
        return false;
    out.resize(n);
    return true;
}

thread_local long t_legacy_offset = -1;

/* Remembers where a text read in the legacy encoding stops being UTF-8,
   when it holds UTF-8 besides. */
void note_legacy_reading(const std::string &text)
{
    long multibyte = 0;
    long first = charset_utf8_firstinvalid(text.data(), static_cast<long>(text.size()), &multibyte);
    t_legacy_offset = multibyte ? first : -1;
}

/* The text as UTF-8 without a byte-order mark; false for binary contents or
   a failed conversion. */
bool as_utf8(std::string &text)
{
    static const std::string kMark = "\xEF\xBB\xBF";
    t_symbol *encoding = charset_whichencoding(text.data(), static_cast<long>(text.size()), nullptr);
    if (encoding == gensym("binary"))
        return false;
    if (encoding == vyl::charset::encodings().macroman)
        note_legacy_reading(text);
    if (encoding != gensym("utf-8")) {
        charset_init();
        t_object *converter = static_cast<t_object *>(
            object_new(_sym_(nobox), gensym("charset_converter"), encoding, gensym("utf-8")));
        if (!converter)
            return false;
        char *converted = nullptr;
        long length = 0;
        auto err = reinterpret_cast<intptr_t>(object_method(converter, gensym("convert"), text.data(),
                                                            static_cast<long>(text.size()), &converted, &length));
        object_free(converter);
        if (err != 0 || !converted)
            return false;
        text.assign(converted, static_cast<size_t>(length));
        sysmem_freeptr(converted);
    }
    if (text.compare(0, kMark.size(), kMark) == 0)
        text.erase(0, kMark.size());
    return true;
}

bool store(t_handle h, const std::string &text, bool terminate)
{
    const size_t size = text.size() + (terminate ? 1 : 0);
    if (!fits_handle(size) || sysmem_resizehandle(h, static_cast<t_ptr_int>(size)) != 0)
        return false;
    if (!text.empty())
        std::memcpy(*h, text.data(), text.size());
    if (terminate)
        (*h)[text.size()] = '\0';
    return true;
}

/* Writes what the buffer holds once it reaches a chunk, or at the end. */
bool flush(t_filehandle file, std::string &buffer, bool all)
{
    if (buffer.empty() || (!all && buffer.size() < kChunk))
        return true;
    t_ptr_size n = buffer.size();
    bool ok = sysfile_write(file, &n, buffer.data()) == 0 && n == buffer.size();
    buffer.clear();
    return ok;
}

} // namespace

extern "C" {

t_kernel_err sysfile_readtohandle(t_filehandle file, t_handle *out)
{
    if (!file || !out)
        return KERNEL_ERR_INVALID_PTR;
    *out = nullptr;
    t_ptr_size length = 0;
    if (t_kernel_err err = rest_length(file, length))
        return err;
    if (!fits_handle(length))
        return KERNEL_ERR_GENERIC;
    t_handle h = sysmem_newhandle(static_cast<t_ptr_int>(length));
    if (!h)
        return KERNEL_ERR_GENERIC;
    t_ptr_size n = length;
    t_kernel_err err = sysfile_read(file, &n, *h);
    if (err && err != SYSFILE_ERR_EOF) {
        sysmem_freehandle(h);
        return err;
    }
    if (n < length)
        sysmem_resizehandle(h, static_cast<t_ptr_int>(n));
    *out = h;
    return 0;
}

t_kernel_err sysfile_readtoptr(t_filehandle file, char **out)
{
    if (!file || !out)
        return KERNEL_ERR_INVALID_PTR;
    *out = nullptr;
    t_handle h = nullptr;
    if (t_kernel_err err = sysfile_readtohandle(file, &h))
        return err;
    const auto length = static_cast<t_ptr_size>(sysmem_handlesize(h));
    char *block = sysmem_newptr(length ? length : 1);
    if (block && length)
        std::memcpy(block, *h, length);
    sysmem_freehandle(h);
    if (!block)
        return KERNEL_ERR_GENERIC;
    *out = block;
    return 0;
}

t_kernel_err sysfile_readtextfile(t_filehandle file, t_handle text, t_ptr_size maxlength, long flags)
{
    if (!file || !text)
        return KERNEL_ERR_GENERIC;
    t_ptr_size length = 0;
    if (sysfile_geteof_64(file, &length) != 0)
        return KERNEL_ERR_GENERIC;
    if (maxlength && maxlength < length)
        length = maxlength;
    if (!fits_handle(length))
        return KERNEL_ERR_GENERIC;
    std::string contents;
    t_legacy_offset = -1;
    try {
        /* Line endings are found in the decoded text: in UTF-16 a byte 0x0D
           or 0x0A is only half of a character. */
        if (!read_plain(file, length, contents) || (!(flags & TEXT_ENCODING_USE_FILE) && !as_utf8(contents)))
            return KERNEL_ERR_GENERIC;
        if (flags & kLineEndingBits)
            contents = with_endings(contents, line_ending(flags));
    } catch (const std::bad_alloc &) {
        return KERNEL_ERR_GENERIC;
    }
    return store(text, contents, flags & TEXT_NULL_TERMINATE) ? 0 : KERNEL_ERR_GENERIC;
}

void sysfile_text_postlegacyreading(const char *name)
{
    if (t_legacy_offset >= 0)
        error("%s: not valid UTF-8 at byte %ld; the file is read as Mac Roman", name ? name : "", t_legacy_offset);
}

t_kernel_err sysfile_writetextfile(t_filehandle file, t_handle text, long flags)
{
    if (!file || !text)
        return KERNEL_ERR_GENERIC;
    t_ptr_int size = std::max<t_ptr_int>(sysmem_handlesize(text), 0);
    const char *bytes = *text;
    if (size > 0 && bytes[size - 1] == '\0')
        --size;
    std::string buffer;
    if (!flags) {
        buffer.assign(bytes, static_cast<size_t>(size));
        if (!flush(file, buffer, true))
            return KERNEL_ERR_GENERIC;
    } else {
        // The runs between line ends are copied whole, a chunk at most.
        const char *ending = line_ending(flags);
        for (t_ptr_int i = 0; i < size;) {
            t_ptr_int end = i;
            while (end < size && end - i < t_ptr_int(kChunk) && bytes[end] != '\r' && bytes[end] != '\n')
                ++end;
            buffer.append(bytes + i, static_cast<size_t>(end - i));
            if (end < size && (bytes[end] == '\r' || bytes[end] == '\n')) {
                buffer += ending;
                end += bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n' ? 2 : 1;
            }
            i = end;
            if (!flush(file, buffer, false))
                return KERNEL_ERR_GENERIC;
        }
        if (!flush(file, buffer, true))
            return KERNEL_ERR_GENERIC;
    }
    t_ptr_size end = 0;
    if (sysfile_getpos_64(file, &end) != 0)
        return KERNEL_ERR_GENERIC; /* the file keeps its length, nothing written is cut */
    return sysfile_seteof_64(file, end) == 0 ? 0 : KERNEL_ERR_GENERIC;
}

short readtohandle(const char *name, short path, char ***out, long *size)
{
    if (!out || !size)
        return 1;
    *out = nullptr;
    *size = 0;
    t_filehandle file = nullptr;
    if (path_opensysfile(name, path, &file, PATH_READ_PERM) != 0) {
        error("%s: can't open", name ? name : "");
        return 1;
    }
    t_handle h = sysmem_newhandle(0);
    if (!h) {
        sysfile_close(file);
        error("Not enough memory to open %s", name);
        return 1;
    }
    t_kernel_err err = sysfile_readtextfile(file, h, 0, TEXT_LB_NATIVE);
    sysfile_close(file);
    if (err) {
        sysmem_freehandle(h);
        error("%s: read failed", name);
        return 1;
    }
    *out = h;
    *size = static_cast<long>(sysmem_handlesize(h));
    return 0;
}

} // extern "C"
