/*
 * The host audio program's major version (editor.h), read from the text
 * the host leaves on a symbol when it runs beside the system.
 */
#include <cstdio>

#include "vyl/internal/editor.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

long sorn_major_version(long *major)
{
    const auto *text = static_cast<const char *>(static_cast<void *>(gensym("##SornVersionString##")->s_thing));
    long read = 0;
    if (!text || std::sscanf(text, "%2ld", &read) != 1)
        return -1;
    if (major)
        *major = read;
    return 0;
}
