/*
 * The "charset_converter" class: one iconv descriptor between two encodings
 * named by symbol, and charset_convert, which makes a converter for one
 * block.  glibc has no "MACROMAN", so the table maps Mac Roman to glibc's
 * "MACINTOSH" (the same code page).
 */
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>

#include "charset_internal.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_converter_class = nullptr;
vyl::charset::Encodings s_encodings;

struct NameRow {
    t_symbol *vyl::charset::Encodings::*symbol;
    const char *text;
    const char *iconv_name;
};

constexpr NameRow kNames[] = {
    {&vyl::charset::Encodings::utf8, "utf-8", "UTF-8"},
    {&vyl::charset::Encodings::utf16, "utf-16", "UTF-16BE"},
    {&vyl::charset::Encodings::utf16be, "utf-16be", "UTF-16BE"},
    {&vyl::charset::Encodings::utf16le, "utf-16le", "UTF-16LE"},
    {&vyl::charset::Encodings::latin1, "iso-8859-1", "ISO-8859-1"},
    {&vyl::charset::Encodings::ascii, "us-ascii", "US-ASCII"},
    {&vyl::charset::Encodings::macroman, "macroman", "MACINTOSH"},
    {&vyl::charset::Encodings::msansi, "ms-ansi", "MS-ANSI"},
    {&vyl::charset::Encodings::shiftjis, "shift_jis", "SHIFT_JIS"},
};

void *converter_new(t_symbol *from, t_symbol *to)
{
    const char *source = vyl::charset::converter_name(from);
    const char *target = vyl::charset::converter_name(to);
    if (!source || !target) {
        error("charset: could not create new converter (bad or no character set supplied)");
        return nullptr;
    }
    iconv_t cd = iconv_open(target, source);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        error("charset: could not create new converter (error initializing converter)");
        return nullptr;
    }
    auto *x = static_cast<t_charset_converter *>(object_alloc(s_converter_class));
    if (!x) {
        iconv_close(cd);
        return nullptr;
    }
    x->c_cd = cd;
    x->c_from = source;
    x->c_to = target;
    return x;
}

void converter_free(t_charset_converter *x)
{
    if (x->c_cd)
        iconv_close(static_cast<iconv_t>(x->c_cd));
    x->c_cd = nullptr;
}

t_kernel_err converter_convert(t_charset_converter *x, const char *in, long length, char **out, long *outlength)
{
    if (!x || !in || !out || !outlength || !x->c_cd || !x->c_from || !x->c_to)
        return KERNEL_ERR_GENERIC;
    /* Start from the initial shift state: a converter may be used many times. */
    iconv(static_cast<iconv_t>(x->c_cd), nullptr, nullptr, nullptr, nullptr);
    return vyl::charset::convert_block(static_cast<iconv_t>(x->c_cd), in, length, out, outlength);
}

} // namespace

namespace vyl::charset {

const char *converter_name(t_symbol *encoding)
{
    charset_init();
    for (const NameRow &row : kNames)
        if (encoding && encoding == s_encodings.*row.symbol)
            return row.iconv_name;
    return nullptr;
}

const Encodings &encodings()
{
    charset_init();
    return s_encodings;
}

t_kernel_err convert_block(iconv_t cd, const char *in, long length, char **out, long *outlength)
{
    *out = nullptr;
    if (length < 0)
        return KERNEL_ERR_GENERIC;
    const auto count = static_cast<size_t>(length);
    if (count > (std::numeric_limits<size_t>::max() - 1) / 4) {
        error("charset: memory error allocating temporary character buffer");
        return KERNEL_ERR_OUT_OF_MEM;
    }
    const size_t room = count * 4;
    char *work = sysmem_newptr(room + 1);
    if (!work) {
        error("charset: memory error allocating temporary character buffer");
        return KERNEL_ERR_OUT_OF_MEM;
    }
    char *src = const_cast<char *>(in);
    size_t left = count;
    char *dst = work;
    size_t free_bytes = room;
    errno = 0;
    size_t result = iconv(cd, &src, &left, &dst, &free_bytes);
    if (result == 0)
        result = iconv(cd, nullptr, nullptr, &dst, &free_bytes); /* close any shift sequence */
    if (result != 0) {
        error("charset: error %d converting character encodings", result == static_cast<size_t>(-1) ? errno : static_cast<int>(result));
        sysmem_freeptr(work);
        return KERNEL_ERR_GENERIC;
    }
    const size_t produced = room - free_bytes;
    char *block = sysmem_newptr(produced + 1);
    if (!block) {
        error("charset: memory error allocating output character buffer");
        sysmem_freeptr(work);
        return KERNEL_ERR_OUT_OF_MEM;
    }
    std::memcpy(block, work, produced);
    block[produced] = '\0';
    sysmem_freeptr(work);
    *out = block;
    *outlength = static_cast<long>(produced);
    return KERNEL_ERR_NONE;
}

} // namespace vyl::charset

extern "C" {

void charset_init(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const NameRow &row : kNames)
            s_encodings.*row.symbol = gensym(row.text);
        s_encodings.binary = gensym("binary");
        if (class_findbyname(_sym_(nobox), gensym("charset_converter")))
            return;
        s_converter_class = class_new("charset_converter", as_method(converter_new), as_method(converter_free),
                                      sizeof(t_charset_converter), nullptr, ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
        class_addmethod(s_converter_class, as_method(converter_convert), "convert", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), s_converter_class);
    });
}

t_kernel_err charset_convert(t_symbol *from, const char *in, long inlength, t_symbol *to, char **out, long *outlength)
{
    if (!out || !outlength)
        return KERNEL_ERR_GENERIC;
    *out = nullptr;
    charset_init();
    auto *x = static_cast<t_charset_converter *>(object_new(_sym_(nobox), gensym("charset_converter"), from, to));
    if (!x)
        return KERNEL_ERR_GENERIC;
    char *converted = nullptr;
    long length = 0;
    auto err = reinterpret_cast<intptr_t>(object_method(x, gensym("convert"), in, inlength, &converted, &length));
    object_free(x);
    if (err != 0)
        return err;
    /* The converted block has room for one more byte, always zero. */
    if (length == 0 || converted[length - 1] != '\0')
        ++length;
    *out = converted;
    *outlength = length;
    return KERNEL_ERR_NONE;
}

} // extern "C"
