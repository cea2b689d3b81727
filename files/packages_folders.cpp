/*
 * The packages' share of the folder lists that other subsystems ask for by
 * name ("interfaces", "clippings", "templates", ...).  The package registry
 * above this layer makes the lists; without it they are empty, so their
 * users scan only the application's own folders.
 */
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/pathlist.h"

#include "vyl/linklist.h"

struct linklist *packages_createsubpathlist(const char *subname, long extra)
{
    if (g_files_hooks.packages_createsubpathlist)
        return g_files_hooks.packages_createsubpathlist(subname, extra);
    t_linklist *list = linklist_new();
    if (list)
        linklist_flags(list, OBJ_FLAG_DATA);
    return list;
}
