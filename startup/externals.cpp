/*
 * Externals and packages as the class factory asks for them: external
 * bundles (not loaded yet: one row, and the search goes on or ends as
 * after a failed load) and the package server's list (none known).
 */
#include "vyl/internal/classfactory.h"

#include "vyl/internal/post.h"

short external_load(char *filename, short, t_symbol **)
{
    error("%s: externals are not loaded yet", filename ? filename : "(null)");
    return -1;
}

struct dictionary *packages_getserverpackages(void)
{
    return nullptr;
}
