/*
 * The switch that keeps key-path errors quiet while an object with "quiet"
 * set parses a key.  It is per thread: a handler on one thread saving,
 * setting and restoring it can never silence (or unsilence) a parse running
 * at the same time on another thread.
 */
#include "vyl/internal/dictobj.h"

namespace {
thread_local char t_silent = 0;
}

char dictobj_silent(void) { return t_silent; }

char dictobj_silent_swap(char silent)
{
    char before = t_silent;
    t_silent = silent;
    return before;
}
