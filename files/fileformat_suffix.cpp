/*
 * Suffixes of file types.  The table holds the one row the kernel needs so
 * far (external object bundles); it grows into the full file-type table.
 */
#include <cstring>
#include <strings.h>

#include "vyl/fileformat.h"

namespace {

struct SuffixRow {
    const char *suffix;
    t_fourcc type;
};

constexpr SuffixRow kRows[] = {
    {".vyo", vyl_fourcc("iLaX")},
};

bool listed(t_fourcc type, const t_fourcc *types, short count)
{
    for (short i = 0; i < count; ++i)
        if (types[i] == type)
            return true;
    return false;
}

bool ends_with_casefree(const char *name, size_t length, const char *suffix)
{
    size_t n = std::strlen(suffix);
    return length > n && strcasecmp(name + length - n, suffix) == 0;
}

} // namespace

void fileformat_stripsuffix(char *name, const t_fourcc *types, short count)
{
    if (!name || !types)
        return;
    size_t length = std::strlen(name);
    for (const SuffixRow &row : kRows) {
        if (listed(row.type, types, count) && ends_with_casefree(name, length, row.suffix)) {
            name[length - std::strlen(row.suffix)] = '\0';
            return;
        }
    }
}
