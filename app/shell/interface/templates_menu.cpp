/*
 * The templates menu, filled from the "templates" folder of every package
 * in package order.  A name met again in a later folder is left out, so
 * the menu lists each template once, the one File > New would use.  The
 * command that lists them watches every folder, and the user's own
 * "Templates" folder once it is made.
 */
#include "vyl/internal/templates_menu.h"

#include <set>
#include <string>

#include "vyl/internal/hashtab.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

std::set<std::string> &listed()
{
    static auto *names = new std::set<std::string>;
    return *names;
}

t_hashtab *s_files = nullptr;
t_jcommand *s_command = nullptr; // the command that listed the templates last

std::string without_suffix(const char *file)
{
    std::string name = file;
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

/* Non-zero for a name already in the menu. */
long listed_before(t_fourcc, const char *name, short)
{
    return listed().insert(without_suffix(name)).second ? 0 : 1;
}

} // namespace

void templates_enumerate(t_jmenu *menu, t_jcommand *command)
{
    if (command)
        s_command = command;
    t_linklist *folders = packages_createsubpathlist("templates", 0);
    if (!folders)
        return;
    if (s_files)
        object_free(s_files);
    s_files = hashtab_new(0);
    listed().clear();
    for (t_atom_long k = 0; k < linklist_getsize(folders); ++k) {
        auto folder = static_cast<short>(reinterpret_cast<intptr_t>(linklist_getindex(folders, k)));
        long flags = JMENU_ENUMPATH_FOLDERS | JMENU_ENUMPATH_STRIPSUFFIX | (k > 0 ? JMENU_ENUMPATH_KEEPITEMS : 0);
        jmenu_enumerate_path(menu, command, folder, flags, listed_before, 0, s_files, gensym("templates"));
        templates_menu_watchfolder(folder);
    }
    object_free(folders);
}

t_kernel_err templates_menufile(long id, char *name, short *path)
{
    t_fourcc type = 0;
    return jmenu_enumerate_getfile(s_files, id, &type, name, path, nullptr);
}

void templates_menu_watchfolder(short folder)
{
    if (s_command && folder && !jcommand_iswatchingpath(s_command, folder))
        jcommand_watchpath(s_command, folder, nullptr);
}
