/*
 * The loaders' load state: the in-load flag and the nesting count of load
 * bang suspensions.  Every suspension is matched by one resume; the last
 * resume outside a load runs the load-bang queue.  A resume that matches no
 * suspension is refused with a warning: letting the count fall below zero
 * would make every later load count as suspended.
 */
#include "vyl/loader.h"

#include <cstdint>

#include "vyl/loadbang.h"
#include "vyl/post.h"

namespace {

int64_t s_suspensions = 0;
char s_inload = 0;

} // namespace

void loadbang_suspend(void)
{
    if (s_suspensions == 0)
        loadbang_clearqueue();
    ++s_suspensions;
}

void loadbang_resume(void)
{
    if (s_suspensions == 0) {
        warn("loadbang_resume: not suspended");
        return;
    }
    if (--s_suspensions == 0 && !s_inload)
        loadbang_dequeue();
}

long loadbang_suspended(void)
{
    return s_suspensions != 0;
}

void loader_setinload(char on)
{
    s_inload = on ? 1 : 0;
}

char loader_inload(void)
{
    return s_inload;
}
