/*
 * Suffixes of file names: finding, splitting and stripping them, with the
 * double suffixes of XML files (".vylref.xml") counted as one.
 */
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "fileformat_internal.h"
#include "vyl/internal/fileformat.h"

namespace {

// Finds the last suffix of a name, widens it to a double one before ".xml", and cuts it off when a
// listed type owns it. fileformat_typesuffix chains the first two steps and checks the result
// against the type table; fileformat_stripsuffixnosub cuts by the length of what it returns.
// Suffixes keep their dot, and a buffer for one needs 64 bytes: 63 characters and the end.
constexpr size_t kSuffixChars = 63;

void copy_suffix(const char *from, char *out)
{
    size_t n = std::min(std::strlen(from), kSuffixChars);
    std::memcpy(out, from, n);
    out[n] = '\0';
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool suffix_of_types(const std::string &suffix, const t_fourcc *types, short count)
{
    for (short i = 0; i < count; ++i)
        if (vyl::fileformat::type_has_suffix(types[i], suffix))
            return true;
    return false;
}

} // namespace

extern "C" {

void fileformat_suffix(const char *name, char *out)
{
    if (!out)
        return;
    out[0] = '\0';
    const char *dot = name ? std::strrchr(name, '.') : nullptr;
    if (dot)
        copy_suffix(dot, out);
}

// Splits at the last dot: "a.b.txt" gives ".txt" and "a.b". A name whose last dot comes first,
// such as ".profile", counts as all base with an empty suffix. outbase needs room for the whole
// name.
void fileformat_divide(const char *name, char *outsuffix, char *outbase)
{
    if (!name)
        return;
    const char *dot = std::strrchr(name, '.');
    if (!dot || dot == name)
        dot = name + std::strlen(name);
    if (outsuffix)
        copy_suffix(dot, outsuffix);
    if (outbase) {
        std::memcpy(outbase, name, static_cast<size_t>(dot - name));
        outbase[dot - name] = '\0';
    }
}

// suffix goes in holding the last suffix and comes out widened: for "a.vylref.xml", ".xml" becomes
// ".vylref.xml". With one dot it stays as it is.
long fileformat_isxml_doublesuffix(const char *name, char *suffix)
{
    if (!name || !suffix || strcasecmp(suffix, ".xml") != 0)
        return 0;
    const char *last = std::strrchr(name, '.');
    if (!last)
        return 0;
    const char *earlier = nullptr;
    for (const char *p = name; p < last; ++p)
        if (*p == '.')
            earlier = p;
    if (!earlier)
        return 0;
    copy_suffix(earlier, suffix);
    return 1;
}

void fileformat_typesuffix(const char *name, char *outsuffix, const t_fourcc *types, short count)
{
    if (!outsuffix)
        return;
    outsuffix[0] = '\0';
    if (!name)
        return;
    char suffix[kSuffixChars + 1];
    fileformat_suffix(name, suffix);
    const bool doubled = fileformat_isxml_doublesuffix(name, suffix);
    const std::string lowered = lower(suffix);
    // The widened suffix counts if a listed type has it; failing that, a double suffix falls back
    // to plain ".xml".
    if (types && count > 0 && !lowered.empty() && suffix_of_types(lowered, types, count))
        copy_suffix(lowered.c_str(), outsuffix);
    else if (doubled)
        copy_suffix(".xml", outsuffix);
}

void fileformat_stripsuffixnosub(char *name, const t_fourcc *types, short count, long evenflagged)
{
    if (!name)
        return;
    char suffix[kSuffixChars + 1];
    fileformat_typesuffix(name, suffix, types, count);
    if (!suffix[0])
        return;
    vyl::fileformat::Row row{};
    // Rows with the NOSUB flag keep their suffix unless evenflagged is set.
    if (!evenflagged && vyl::fileformat::first_row(suffix, row) && (row.flags & FILEFORMAT_FLAG_NOSUB))
        return;
    if (types && count > 0 && !suffix_of_types(suffix, types, count))
        return;
    size_t length = std::strlen(name), cut = std::strlen(suffix);
    if (cut <= length)
        name[length - cut] = '\0';
}

void fileformat_stripsuffix(char *name, const t_fourcc *types, short count)
{
    fileformat_stripsuffixnosub(name, types, count, 0);
}

} // extern "C"
