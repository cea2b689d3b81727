/*
 * The interface start-up: before any window opens, the interface model is
 * read from "vylinterface.json" in the "interfaces" folder of the
 * application's support folders, the colour themes beside it are listed
 * and the default one loaded, and the commands behind the application
 * menu's standard items get the ids that menu knows them by.
 */
#include "vyl/internal/jcommand.h"

#include "vyl/internal/jcolor.h"

#include "vyl/pathlist.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace {

constexpr long fourcc(const char (&code)[5])
{
    return (static_cast<long>(code[0]) << 24) | (static_cast<long>(code[1]) << 16) | (static_cast<long>(code[2]) << 8) |
           static_cast<long>(code[3]);
}

} // namespace

void interface_init(void)
{
    t_pathid interfaces = 0;
    if (path_sysnameinpath("interfaces", &interfaces) != 0) {
        cpost("no interfaces folder, you are in serious trouble!\n");
        return;
    }
    jmenu_init();
    jmenu_interface_fromfile("vylinterface.json", interfaces);
    jcolor_initthemes(interfaces);
    jmenu_command_setid(gensym("quit"), fourcc("quit"));
    jmenu_command_setid(gensym("about"), fourcc("abou"));
    jmenu_command_setid(gensym("preferences"), fourcc("pref"));
}
