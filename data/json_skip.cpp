/*
 * A quick scan for the end of one balanced section of JSON text ("{...}"
 * or "[...]"), used where only the extent of a value matters, without
 * building anything.  Quotes switch between string and outside; a
 * backslash does not protect a quote.
 */
#include <cstring>

#include "vyl/internal/jsonreader.h"

const char *json_skipsection(const char *text, char open, char close)
{
    if (!text || !*text || *text != open)
        return nullptr;
    const char stops[] = {open, close, '"', '\0'};
    long depth = 1;
    const char *p = text + 1;
    for (;;) {
        p += std::strcspn(p, stops);
        if (!*p)
            return nullptr;
        if (*p == '"') {
            const char *end = std::strchr(p + 1, '"');
            if (!end)
                return nullptr;
            p = end + 1;
            continue;
        }
        depth += *p == open ? 1 : -1;
        ++p;
        if (depth == 0)
            return p;
    }
}
