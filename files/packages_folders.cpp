/*
 * The packages' share of the folder lists that other subsystems ask for by
 * name ("interfaces", "clippings", "templates", ...).  Until packages are
 * installed and listed the lists are empty, so their users scan only the
 * application's own folders.
 */
#include "vyl/internal/pathlist.h"

#include "vyl/linklist.h"

struct linklist *packages_createsubpathlist(const char *, long)
{
    t_linklist *list = linklist_new();
    if (list)
        linklist_flags(list, OBJ_FLAG_DATA);
    return list;
}
