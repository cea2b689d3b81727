/*
 * Small text helpers of the kernel: copies and formatting that always
 * terminate within the caller's buffer, length-prefixed strings (one length
 * byte, no NUL), ASCII case changes, bracket and zero trimming, four-character
 * codes and the escaping of LIKE patterns for the database layer.
 */
#include "vyl/internal/strings.h"

#include <stdio.h>
#include <string.h>

#include "vyl/internal/memory.h"

namespace {

constexpr size_t kPstringMax = 255;
constexpr size_t kDebugTextMax = 199;

// The debugger-message hook of the platform.  Linux has no debugger string
// call, so the message goes to standard error, where a debugger or the
// terminal that started the program shows it.
void debugger_message(const unsigned char *pstring)
{
    fprintf(stderr, "%.*s\n", static_cast<int>(pstring[0]), reinterpret_cast<const char *>(pstring + 1));
}

bool is_sql_wildcard(char c)
{
    return c == '_' || c == '%';
}

} // namespace

char *strncpy_zero(char *dst, const char *src, long size)
{
    if (!dst || !src || size <= 0)
        return nullptr;
    size_t length = strnlen(src, static_cast<size_t>(size) - 1);
    memcpy(dst, src, length);
    dst[length] = '\0';
    return dst;
}

char *strncat_zero(char *dst, const char *src, long size)
{
    if (!dst || !src || size < 1)
        return nullptr;
    size_t capacity = static_cast<size_t>(size) - 1;
    size_t held = strnlen(dst, capacity);
    if (held >= capacity)
        return nullptr;
    size_t length = strnlen(src, capacity - held);
    memcpy(dst + held, src, length);
    dst[held + length] = '\0';
    return dst;
}

int vsnprintf_zero(char *buffer, size_t count, const char *format, va_list args)
{
    if (!buffer || count == 0)
        return 0;
    int result = vsnprintf(buffer, count, format, args);
    // After an encoding error the buffer's contents are unspecified.
    if (result < 0)
        buffer[0] = '\0';
    return result;
}

int snprintf_zero(char *buffer, size_t count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = vsnprintf_zero(buffer, count, format, args);
    va_end(args);
    return result;
}

// The copies below allow source and destination to overlap, so a text can be
// converted in place between its two forms.

void ptoccpy(char *dst, const unsigned char *src)
{
    size_t length = src[0];
    memmove(dst, src + 1, length);
    dst[length] = '\0';
}

void ctopcpy(unsigned char *dst, const char *src)
{
    size_t length = strnlen(src, kPstringMax);
    memmove(dst + 1, src, length);
    dst[0] = static_cast<unsigned char>(length);
}

void pstrcpy(const unsigned char *src, unsigned char *dst)
{
    memmove(dst, src, static_cast<size_t>(src[0]) + 1);
}

char *newstr(const char *text)
{
    if (!text)
        return nullptr;
    size_t size = strlen(text) + 1;
    char *block = sysmem_newptr(size);
    if (block)
        memcpy(block, text, size);
    return block;
}

void freestring(char *block)
{
    sysmem_freeptr(block);
}

void debug_printf(const char *fmt, ...)
{
    char text[kDebugTextMax + 1];
    va_list args;
    va_start(args, fmt);
    vsnprintf_zero(text, sizeof text, fmt, args);
    va_end(args);

    unsigned char pstring[kDebugTextMax + 1];
    ctopcpy(pstring, text);
    debugger_message(pstring);
}

char char_tolower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char char_toupper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

void upper_string(char *text)
{
    for (; text && *text; ++text)
        *text = char_toupper(*text);
}

void lower_string(char *text)
{
    for (; text && *text; ++text)
        *text = char_tolower(*text);
}

void debracket(char *text)
{
    if (!text)
        return;
    size_t length = strlen(text);
    while (length > 0 && text[0] == '[') {
        // A lone '[' is both the first and the last character.
        size_t kept = length >= 2 ? length - 2 : 0;
        memmove(text, text + 1, kept);
        text[kept] = '\0';
        length = kept;
    }
}

void truncate_zeros(char *text)
{
    if (!text)
        return;
    size_t length = strlen(text);
    while (length > 1 && text[length - 1] == '0')
        --length;
    text[length] = '\0';
}

const char *OSTypeString(uint32_t code)
{
    thread_local char text[5];
    text[0] = static_cast<char>(code >> 24);
    text[1] = static_cast<char>(code >> 16);
    text[2] = static_cast<char>(code >> 8);
    text[3] = static_cast<char>(code);
    text[4] = '\0';
    return text;
}

char *sqlstring_escape(const char *text)
{
    if (!text)
        return nullptr;
    size_t size = 1;
    for (const char *p = text; *p; ++p)
        size += is_sql_wildcard(*p) ? 3 : 1;

    char *escaped = sysmem_newptr(size);
    if (!escaped)
        return nullptr;
    char *out = escaped;
    for (const char *p = text; *p; ++p) {
        if (is_sql_wildcard(*p)) {
            *out++ = '[';
            *out++ = *p;
            *out++ = ']';
        } else {
            *out++ = *p;
        }
    }
    *out = '\0';
    return escaped;
}

void helpstring(void)
{
}

std::string vyl::markup_escaped(const char *text)
{
    std::string out;
    for (const char *c = text ? text : ""; *c; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *c;
        }
    }
    return out;
}
