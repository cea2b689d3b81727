/*
 * Interface translation: the lookups through the installed table, language
 * matching, and formatting with a translated format.  Until a table is
 * installed every text is its own translation.  A translation file is
 * outside input, so a translated format is used only when its conversions
 * are those of the English format.
 */
#include "vyl/internal/translation.h"

#include "vyl/internal/hashtab.h"
#include "vyl/internal/symbol.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::atomic<t_hashtab *> s_table{nullptr};

// The conversions of a format, each as its flags, width, precision, length and letter.
std::string conversions(const char *format)
{
    std::string out;
    for (const char *p = format; *p; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        const char *start = p++;
        while (*p && !std::strchr("diouxXeEfFgGaAcspn", *p))
            ++p;
        out.append(start, *p ? p + 1 : p);
        out += '|';
        if (!*p)
            break;
    }
    return out;
}

// The two letters of a language code: after the first "(", else the name's first two.
std::string language_code(t_symbol *s)
{
    const char *name = s->s_name;
    if (const char *open = std::strchr(name, '('))
        name = open + 1;
    return std::string(name, strnlen(name, 2));
}

const char *checked_format(const char *format)
{
    const char *translated = str_tr(format);
    return conversions(translated) == conversions(format) ? translated : format;
}

} // namespace

t_symbol *symbol_tr(t_symbol *s)
{
    t_hashtab *table = s_table.load(std::memory_order_acquire);
    if (!s || !table)
        return s;
    t_object *value = nullptr;
    if (hashtab_lookup(table, s, &value) != 0 || !value)
        return s;
    return reinterpret_cast<t_symbol *>(value);
}

t_symbol *gensym_tr(const char *text)
{
    return symbol_tr(gensym(text));
}

const char *str_tr(const char *text)
{
    if (!text || !s_table.load(std::memory_order_acquire))
        return text;
    return symbol_tr(gensym(text))->s_name;
}

void translation_core_map(t_hashtab *table)
{
    s_table.store(table, std::memory_order_release);
}

long translation_matchsym(t_symbol *a, t_symbol *b)
{
    if (a == b)
        return 1;
    if (!a || !b)
        return 0;
    return language_code(a) == language_code(b) ? 1 : 0;
}

int sprintf_tr(char *buffer, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsprintf(buffer, checked_format(format), args);
    va_end(args);
    return n;
}

int snprintf_tr(char *buffer, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, size, checked_format(format), args);
    va_end(args);
    return n;
}
