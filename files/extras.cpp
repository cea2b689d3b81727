/*
 * The packages' "extras" folders, whose patchers the Extras menu lists: made
 * on first use and made again whenever the installed packages change.
 */
#include "vyl/internal/extras.h"

#include "vyl/internal/object.h"
#include "vyl/internal/pathlist.h"

namespace {

t_linklist *s_folders = nullptr;

} // namespace

void extras_update(void)
{
    t_linklist *old = s_folders;
    s_folders = packages_createsubpathlist("extras", 0);
    if (old)
        object_free(old);
}

t_linklist *extras_packagefolders(void)
{
    if (!s_folders)
        s_folders = packages_createsubpathlist("extras", 0);
    return s_folders;
}
