/*
 * Mac Roman to and from UTF-8.  Older patchers and message files were
 * written in Mac Roman; their text is converted on reading through one shared
 * converter per direction, made on first use and kept for the run.  iconv
 * descriptors keep state, so each one is used by one thread at a time.
 */
#include "vyl/charset_macroman.h"

#include <cstring>
#include <mutex>

#include "charset_internal.h"
#include "vyl/charset.h"
#include "vyl/memory.h"
#include "vyl/symbol.h"

namespace {

class SharedConverter {
public:
    SharedConverter(const char *from, const char *to) : from_(from), to_(to) {}

    char *convert(const char *text, long length, long *outlength)
    {
        if (!text)
            return nullptr;
        if (length < 0)
            length = static_cast<long>(std::strlen(text)) + 1;
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open())
            return nullptr;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *out = nullptr;
        long produced = 0;
        if (vyl::charset::convert_block(cd_, text, length, &out, &produced) != 0)
            return nullptr;
        if (outlength)
            *outlength = produced;
        return out;
    }

private:
    bool open()
    {
        if (cd_ == kClosed)
            cd_ = iconv_open(to_, from_);
        return cd_ != kClosed;
    }

    static inline const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);
    const char *from_;
    const char *to_;
    iconv_t cd_ = kClosed;
    std::mutex mutex_;
};

SharedConverter &from_macroman()
{
    static SharedConverter converter("MACINTOSH", "UTF-8");
    return converter;
}

SharedConverter &to_macroman()
{
    static SharedConverter converter("UTF-8", "MACINTOSH");
    return converter;
}

} // namespace

extern "C" {

char *charset_macromantoutf8(const char *text, long length, long *outlength)
{
    return from_macroman().convert(text, length, outlength);
}

char *charset_utf8tomacroman(const char *text, long length, long *outlength)
{
    return to_macroman().convert(text, length, outlength);
}

t_symbol *charset_macromantoutf8_sym(t_symbol *s)
{
    if (!s || charset_isvalidutf8(s->s_name, -1, nullptr))
        return s;
    char *converted = charset_macromantoutf8(s->s_name, static_cast<long>(std::strlen(s->s_name)), nullptr);
    if (!converted)
        return s;
    t_symbol *result = gensym(converted);
    sysmem_freeptr(converted);
    return result;
}

} // extern "C"
