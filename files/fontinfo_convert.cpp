/*
 * Texts of old documents in legacy encodings, converted to UTF-8 through
 * iconv.  The encodings are the legacy platform's text-encoding values;
 * each known one names an iconv character set.  Texts that were decoded
 * as Mac Roman but were really in another encoding are first turned back
 * into their Mac Roman bytes.
 */
#include "vyl/internal/fontinfo.h"

#include <cstring>
#include <iconv.h>
#include <string>

#include "vyl/charset_macroman.h"
#include "vyl/internal/post.h"

namespace {

// Statuses of a failed conversion.
constexpr long kNoConverter = -8749;  // no conversion for the encoding
// Also returned when fontinfo_convert is called with a null text, a null output or a negative
// length.
constexpr long kBadText = -8750;      // the text is not in the encoding
constexpr long kOutOfMemory = -108;

struct Encoding {
    long value;
    const char *charset;
};

// Values are unique, but character sets are not: 1 and 0x0A01 both read as SHIFT_JIS. A value that
// is absent here makes the conversion fail with kNoConverter.
const Encoding kEncodings[] = {
    {0, "MACINTOSH"},        {1, "SHIFT_JIS"},       {2, "BIG5"},        {3, "EUC-KR"},
    {7, "MAC-CYRILLIC"},     {25, "GB2312"},         {29, "MAC-CENTRALEUROPE"}, {37, "MAC-IS"},
    {0x0201, "ISO-8859-1"},  {0x0202, "ISO-8859-2"}, {0x0203, "ISO-8859-3"}, {0x0204, "ISO-8859-4"},
    {0x0205, "ISO-8859-5"},  {0x0206, "ISO-8859-6"}, {0x0207, "ISO-8859-7"}, {0x0208, "ISO-8859-8"},
    {0x0209, "ISO-8859-9"},  {0x020F, "ISO-8859-15"}, {0x0400, "CP437"},    {0x0500, "CP1252"},
    {0x0501, "CP1250"},      {0x0502, "CP1251"},     {0x0503, "CP1253"},  {0x0504, "CP1254"},
    {0x0505, "CP1255"},      {0x0506, "CP1256"},     {0x0507, "CP1257"},  {0x0508, "CP1258"},
    {0x0600, "US-ASCII"},    {0x0920, "EUC-JP"},     {0x0930, "GB2312"},  {0x0940, "EUC-KR"},
    {0x0A01, "SHIFT_JIS"},   {0x0A02, "KOI8-R"},     {0x0A03, "BIG5"},    {0x0C01, "HZ-GB-2312"},
    {0x08000100, "UTF-8"},
};

const char *charset_of(long encoding)
{
    for (const Encoding &e : kEncodings)
        if (e.value == encoding)
            return e.charset;
    return nullptr;
}

long iconv_to_utf8(const char *charset, const char *text, size_t length, std::string &out)
{
    iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return kNoConverter;
    // Room for four UTF-8 bytes, the longest form of a character, for each input byte. The extra
    // four keep the buffer non-empty for a text of length zero, so taking the address of its first
    // byte is fine.
    out.assign(length * 4 + 4, '\0');
    char *in = const_cast<char *>(text);
    size_t in_left = length;
    char *to = &out[0];
    size_t to_left = out.size();
    long status = 0;
    // The first call converts the text, and the second, without input, flushes what a stateful
    // character set may still hold. A sequence cut off at the end of the text also counts as bad
    // text.
    if (iconv(cd, &in, &in_left, &to, &to_left) == static_cast<size_t>(-1) ||
        iconv(cd, nullptr, nullptr, &to, &to_left) == static_cast<size_t>(-1))
        status = kBadText;
    iconv_close(cd);
    // Trims the unused rest. Four Mac Roman bytes for "café" get a buffer of 20; five are written
    // and 15 are left, so the size becomes 5. After a failure a partial text may remain, which the
    // caller ignores because of the status.
    out.resize(out.size() - to_left);
    return status;
}

// Hands out the text as a new zero-terminated block.
long hand_out(const std::string &text, char **output)
{
    // The block passes to the caller, who releases it with sysmem_freeptr, as
    // fontinfo_reconverthandle does.
    char *block = sysmem_newptr(static_cast<t_ptr_size>(text.size() + 1));
    if (!block)
        return kOutOfMemory;
    std::memcpy(block, text.c_str(), text.size() + 1);
    *output = block;
    return 0;
}

long report(t_object *x, long status)
{
    // Posts the error and hands the status back unchanged, so that a caller can report and return
    // in one step.
    object_error(x, "error %ld converting text", status);
    return status;
}

} // namespace

extern "C" {

long fontinfo_convert(t_object *x, const char *text, long length, long encoding, char **output)
{
    // The output pointer is written only on success, so a caller must check the status before
    // using or freeing it. A length of zero is valid and yields an empty, terminated block.
    if (!text || !output || length < 0)
        return report(x, kBadText);
    const char *charset = charset_of(encoding);
    std::string converted;
    long status = charset ? iconv_to_utf8(charset, text, static_cast<size_t>(length), converted) : kNoConverter;
    if (status == 0)
        status = hand_out(converted, output);
    return status ? report(x, status) : 0;
}

long fontinfo_reconvert(t_object *x, const char *text, long length, long encoding, char **output)
{
    long bytes = 0;
    // Undoes the earlier decoding: the UTF-8 text goes back to its single bytes, which are then
    // read in the right encoding. A null text or a failure here returns -1 without a message,
    // whereas failures of the second step are reported by fontinfo_convert.
    char *roman = text ? charset_utf8tomacroman(text, length, &bytes) : nullptr;
    if (!roman)
        return -1;
    long status = fontinfo_convert(x, roman, bytes, encoding, output);
    sysmem_freeptr(roman);
    return status;
}

long fontinfo_reconverthandle(t_object *x, t_handle text, long encoding)
{
    if (!text || !*text)
        return -1;
    // Locked so that the text can't move while it is read through *text; the earlier lock state is
    // put back before the handle is resized.
    char saved = sysmem_lockhandle(text, 1);
    t_ptr_int size = sysmem_handlesize(text);
    // The search for the terminator stops at the handle's size, so a text without one is still
    // read within bounds.
    long length = static_cast<long>(strnlen(*text, static_cast<size_t>(size)));
    char *converted = nullptr;
    long status = fontinfo_reconvert(x, *text, length, encoding, &converted);
    sysmem_lockhandle(text, saved);
    // Up to here the handle's text has not been touched, so a failed conversion leaves the
    // original in place.
    if (status)
        return status;
    size_t n = std::strlen(converted) + 1;
    if (sysmem_resizehandle(text, static_cast<t_ptr_int>(n)) != 0) {
        sysmem_freeptr(converted);
        return -1;
    }
    // *text is read afresh because the resize may have moved the block. The count n includes the
    // terminator, so a five-byte result makes a handle of six.
    std::memcpy(*text, converted, n);
    sysmem_freeptr(converted);
    return 0;
}

} // extern "C"
