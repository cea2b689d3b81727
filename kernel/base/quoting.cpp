/*
 * Quoting and escaping of symbol text.  The message-text writer escapes every
 * symbol with slash_flags and then quotes it with requote, so that the text
 * reads back as the same symbol; unslash undoes the escapes.  quotestring and
 * quotestring_copy put blank-holding texts in double quotes for display.
 */
#include "vyl/internal/strings.h"

#include <string.h>

#include <string>

#include "vyl/internal/symbol.h"

namespace {

constexpr size_t kQuoteBufferSize = 2048;
constexpr size_t kQuoteScanMax = kQuoteBufferSize - 3; // two quotes and the NUL
// Longest escaped or quoted token, so that a writer's buffer of 32,768 bytes
// always holds it with its NUL.
constexpr size_t kTokenTextMax = 32767;

constexpr long kSlashKeepSemicolon = 2;
constexpr long kSlashKeepComma = 1;

bool is_ascii_whitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool has_whitespace(const char *text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (is_ascii_whitespace(text[i]))
            return true;
    return false;
}

bool is_quoted(const char *text)
{
    size_t length = strlen(text);
    return length >= 2 && text[0] == '"' && text[length - 1] == '"';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Text the reader would take for a number: [-]digits with at most one point.
bool has_number_shape(const char *token)
{
    const char *p = token;
    if (*p == '-')
        ++p;
    int digits = 0;
    int points = 0;
    for (; *p; ++p) {
        if (is_digit(*p))
            ++digits;
        else if (*p == '.')
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

// Any blank byte, not only the space: a tab or line break written bare
// would read back as two tokens, or none.
bool needs_quotes(const char *token)
{
    return has_whitespace(token, strlen(token)) || has_number_shape(token);
}

// "$1" to "$9" would read back as a dollar argument.
bool looks_like_dollar_argument(const char *token)
{
    return token[0] == '$' && token[1] >= '1' && token[1] <= '9';
}

bool needs_backslash(char c, long flags)
{
    switch (c) {
    case ';':
        return !(flags & kSlashKeepSemicolon);
    case ',':
        return !(flags & kSlashKeepComma);
    case '"':
    case '\\':
        return true;
    default:
        return false;
    }
}

bool needs_escape(const char *token, long flags)
{
    if (looks_like_dollar_argument(token))
        return true;
    for (const char *p = token; *p; ++p)
        if (needs_backslash(*p, flags))
            return true;
    return false;
}

// Inside quotes only an escaped backslash or double quote keeps its
// backslash.  Rewrites the text in place, keeping at most `limit`
// characters (never half of a kept pair), and returns the new length.
size_t reduce_escapes(char *text, size_t limit)
{
    size_t in = 0;
    size_t out = 0;
    while (text[in]) {
        char c = text[in];
        char next = text[in + 1];
        if (c == '\\' && next == '\0')
            break;
        bool kept_pair = c == '\\' && (next == '\\' || next == '"');
        size_t width = kept_pair ? 2 : 1;
        if (out + width > limit)
            break;
        if (kept_pair)
            text[out++] = c;
        text[out++] = c == '\\' ? next : c;
        in += c == '\\' ? 2 : 1;
    }
    return out;
}

} // namespace

const char *quotestring(const char *text)
{
    thread_local char quoted[kQuoteBufferSize];
    if (!text || !*text || text == quoted || is_quoted(text))
        return text;
    size_t length = strnlen(text, kQuoteScanMax);
    if (!has_whitespace(text, length))
        return text;
    // The text may itself lie inside the buffer, after its start.
    memmove(quoted + 1, text, length);
    quoted[0] = '"';
    quoted[length + 1] = '"';
    quoted[length + 2] = '\0';
    return quoted;
}

char *quotestring_copy(const char *text, char *dst, long escaped)
{
    if (!text || !dst)
        return dst;
    size_t length = strlen(text);
    bool blanks = has_whitespace(text, length);
    const char *opening = "";
    const char *closing = "";
    if (blanks && escaped) {
        opening = "\"\\\"";
        closing = "\\\"\"";
    } else if (blanks || escaped) {
        opening = "\"";
        closing = "\"";
    }
    size_t offset = strlen(opening);
    // The text is moved before the opening is written, so it may already
    // lie in the destination.
    memmove(dst + offset, text, length);
    memcpy(dst, opening, offset);
    strcpy(dst + offset + length, closing);
    return dst + offset;
}

void requote(char *token)
{
    if (!token || !needs_quotes(token))
        return;
    size_t length = strlen(token);
    // Shift right by one for the opening quote; the reduced escapes never
    // take more room than they did, so writing trails reading.
    memmove(token + 1, token, length + 1);
    token[0] = '"';
    size_t end = reduce_escapes(token + 1, kTokenTextMax - 2) + 1;
    token[end] = '"';
    token[end + 1] = '\0';
}

long slash_flags(char *dst, const char *token, long flags)
{
    if (!dst)
        return 0;
    dst[0] = '\0';
    if (!token || !needs_escape(token, flags))
        return 0;
    size_t out = 0;
    if (looks_like_dollar_argument(token))
        dst[out++] = '\\';
    for (const char *p = token; *p; ++p) {
        bool backslash = needs_backslash(*p, flags);
        // An escape pair is never split: a lone backslash at the end would
        // swallow whatever the writer puts after the token.
        if (out + (backslash ? 2 : 1) > kTokenTextMax)
            break;
        if (backslash)
            dst[out++] = '\\';
        dst[out++] = *p;
    }
    dst[out] = '\0';
    return 1;
}

long slash(char *dst, const char *token)
{
    return slash_flags(dst, token, 0);
}

void unslash(t_symbol **s)
{
    if (!s || !*s || !strchr((*s)->s_name, '\\'))
        return;
    std::string text;
    for (const char *p = (*s)->s_name; *p; ++p) {
        if (*p == '\\' && *++p == '\0')
            break;
        text += *p;
    }
    *s = gensym(text.c_str());
}
