/*
 * The menu of colour files ("Load Color File"): the ".vylcolors" files the
 * application ships in its "interfaces" folder, then those the user saved
 * in the "customized-interfaces" folder of the preferences.
 */
#include <cstring>

#include "colorfile_folders.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jmenu.h"

#include "vyl/preferences.h"
#include "vyl/symbol.h"

namespace {

long colorfiles_only(t_fourcc, const char *name, short)
{
    return std::strstr(name, ".vylcolors") ? 0 : 1;
}

void list_colorfiles(t_jmenu *menu, t_jcommand *command, short folder)
{
    if (folder)
        jmenu_enumerate_path(menu, command, folder, JMENU_ENUMPATH_STRIPSUFFIX | JMENU_ENUMPATH_KEEPITEMS,
                             colorfiles_only, 0, nullptr, gensym("colorfiles"));
}

} // namespace

short colorfiles_interfacesfolder()
{
    static const short folder = interface_applicationfolder("interfaces");
    return folder;
}

short colorfiles_savefolder()
{
    static short folder = 0;
    if (!folder && preferences_path("customized-interfaces", 1, &folder) != 0)
        folder = 0;
    return folder;
}

void coloreditor_listcolorfiles(t_jmenu *menu, t_jcommand *command)
{
    // The shipped files replace what the menu listed before; the user's
    // follow them.
    jmenu_clearcommands(menu, command);
    list_colorfiles(menu, command, colorfiles_interfacesfolder());
    list_colorfiles(menu, command, colorfiles_savefolder());
}
