/*
 * Replacing every occurrence of one text in another, optionally ignoring
 * the case of ASCII letters; the string object's "substitute" rests on it.
 */
#include <cstring>
#include <string>

#include "vyl/internal/memory.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/strings.h"

namespace {

bool matches_at(const char *text, const char *find, size_t length, bool ignorecase)
{
    if (!ignorecase)
        return std::strncmp(text, find, length) == 0;
    for (size_t i = 0; i < length; i++)
        if (char_tolower(text[i]) != char_tolower(find[i]))
            return false;
    return true;
}

std::string substituted(const char *text, const char *find, const char *replacement, bool ignorecase)
{
    const size_t length = std::strlen(find);
    std::string result;
    // An empty find text matches nowhere: replacing it would never end.
    for (const char *p = text; *p;) {
        if (length && matches_at(p, find, length, ignorecase)) {
            result += replacement;
            p += length;
        } else {
            result += *p++;
        }
    }
    return result;
}

} // namespace

char *stringutils_substitute(const char *text, const char *find, const char *replacement, long ignorecase)
{
    const std::string result =
        substituted(text ? text : "", find ? find : "", replacement ? replacement : "", ignorecase != 0);
    char *block = sysmem_newptrclear(result.size() + 1);
    if (block)
        std::memcpy(block, result.data(), result.size());
    return block;
}
