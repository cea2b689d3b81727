/*
 * Semantic versions "major.minor.patch-prerelease+metadata": parsing into a
 * record and ordering by the rules of Semantic Versioning 2.0.0 (metadata
 * takes no part).  Plain code without state, safe on any thread.
 */
#include "vyl/internal/semver.h"

#include <stdint.h>
#include <string.h>

#include "vyl/internal/memory.h"

namespace {

constexpr size_t kVersionTextMax = 255;
constexpr size_t kNumberTextMax = 50;
constexpr int kCorePiecesExamined = 4;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_version_char(char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '+';
}

bool is_all_digits(const char *text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (!is_digit(text[i]))
            return false;
    return true;
}

// Numbers too large for the record's 32-bit fields rank as the largest.
int32_t read_number(const char *digits, size_t length)
{
    int64_t value = 0;
    for (size_t i = 0; i < length && value <= INT32_MAX; ++i)
        value = value * 10 + (digits[i] - '0');
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// Ends the text at the first `separator` and puts what followed it into a
// new block in *slice (NULL when the separator is absent).  False when out
// of memory.
bool cut_slice(char *text, char separator, char **slice)
{
    *slice = nullptr;
    char *found = strchr(text, separator);
    if (!found)
        return true;
    size_t size = strlen(found + 1) + 1;
    *slice = sysmem_newptr(size);
    if (!*slice)
        return false;
    memcpy(*slice, found + 1, size);
    *found = '\0';
    return true;
}

int sign(int64_t difference)
{
    return (difference > 0) - (difference < 0);
}

struct Identifier {
    const char *text;
    size_t length;
};

// Splits off the identifier at *cursor; returns false when none is left.
bool next_identifier(const char **cursor, Identifier *identifier)
{
    if (!*cursor)
        return false;
    const char *point = strchr(*cursor, '.');
    identifier->text = *cursor;
    identifier->length = point ? static_cast<size_t>(point - *cursor) : strlen(*cursor);
    *cursor = point ? point + 1 : nullptr;
    return true;
}

// Numeric identifiers of any length compare by value: without leading
// zeros, the longer one is the greater, and equal lengths compare as text.
int compare_numeric(Identifier a, Identifier b)
{
    while (a.length > 0 && a.text[0] == '0') {
        ++a.text;
        --a.length;
    }
    while (b.length > 0 && b.text[0] == '0') {
        ++b.text;
        --b.length;
    }
    if (a.length != b.length)
        return a.length > b.length ? 1 : -1;
    return sign(memcmp(a.text, b.text, a.length));
}

int compare_alphanumeric(Identifier a, Identifier b)
{
    size_t shorter = a.length < b.length ? a.length : b.length;
    int bytes = memcmp(a.text, b.text, shorter);
    if (bytes != 0)
        return sign(bytes);
    return sign(static_cast<int64_t>(a.length) - static_cast<int64_t>(b.length));
}

int compare_identifiers(Identifier a, Identifier b)
{
    bool a_numeric = is_all_digits(a.text, a.length);
    bool b_numeric = is_all_digits(b.text, b.length);
    if (a_numeric && b_numeric)
        return compare_numeric(a, b);
    if (a_numeric != b_numeric)
        return a_numeric ? -1 : 1;
    return compare_alphanumeric(a, b);
}

int compare_prereleases(const char *a, const char *b)
{
    if (!a || !b)
        return (a == nullptr) - (b == nullptr);
    Identifier in_a {};
    Identifier in_b {};
    for (;;) {
        bool has_a = next_identifier(&a, &in_a);
        bool has_b = next_identifier(&b, &in_b);
        if (!has_a || !has_b)
            return has_a - has_b;
        int order = compare_identifiers(in_a, in_b);
        if (order != 0)
            return order;
    }
}

void release_text(char **text)
{
    sysmem_freeptr(*text);
    *text = nullptr;
}

} // namespace

long semver_parse(const char *text, t_semver *version)
{
    if (!version)
        return -1;
    *version = t_semver {};
    if (!semver_is_valid(text))
        return -1;
    char core[kVersionTextMax + 1];
    strcpy(core, text);
    // On failure the texts already cut off stay in the record for semver_free.
    if (!cut_slice(core, '+', &version->metadata) || !cut_slice(core, '-', &version->prerelease))
        return -1;
    return semver_parse_version(core, version);
}

// "1.2.3": pieces at the dots, each empty (0) or wholly decimal.  A fourth
// piece is checked but not kept; anything after it is not looked at.
long semver_parse_version(const char *core, t_semver *version)
{
    if (!core || !version)
        return -1;
    int32_t *fields[] = {&version->major, &version->minor, &version->patch};
    const char *piece = core;
    for (int index = 0; index < kCorePiecesExamined; ++index) {
        const char *point = strchr(piece, '.');
        size_t length = point ? static_cast<size_t>(point - piece) : strlen(piece);
        if (length > kNumberTextMax || !is_all_digits(piece, length))
            return -1;
        if (index < 3)
            *fields[index] = read_number(piece, length);
        if (!point)
            break;
        piece = point + 1;
    }
    return 0;
}

int semver_compare(t_semver a, t_semver b)
{
    if (a.major != b.major)
        return a.major > b.major ? 1 : -1;
    if (a.minor != b.minor)
        return a.minor > b.minor ? 1 : -1;
    if (a.patch != b.patch)
        return a.patch > b.patch ? 1 : -1;
    return semver_compare_prerelease(a, b);
}

bool semver_is_valid(const char *text)
{
    if (!text || strnlen(text, kVersionTextMax + 1) > kVersionTextMax)
        return false;
    for (const char *p = text; *p; ++p)
        if (!is_version_char(*p))
            return false;
    return true;
}

int semver_compare_prerelease(t_semver a, t_semver b)
{
    return compare_prereleases(a.prerelease, b.prerelease);
}

void semver_free(t_semver *version)
{
    if (!version)
        return;
    release_text(&version->metadata);
    release_text(&version->prerelease);
}
