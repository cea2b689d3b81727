/*
 * Names from outside input (a package archive, a collective's entries)
 * that become file or folder names: only those that cannot leave the
 * folder they are made in.
 */
#include <cstring>

#include "startup_internal.h"

bool plain_name(const char *name)
{
    if (!name || !*name || name[0] == '.' || std::strstr(name, ".."))
        return false;
    for (const char *p = name; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}
