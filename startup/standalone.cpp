/*
 * Stand-alone applications: an application built from a collective
 * carries it in its resources folder under its own name ("MyApp.vyf" for
 * MyApp), and runs it instead of the normal start.  Decided once per run.
 */
#include <sys/stat.h>

#include <string>

#include "loader_handoffs.h"
#include "standalone.h"
#include "vyl/internal/bundle.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path_startup.h"
#include "vyl/sysinfo.h"

namespace {

bool s_decided = false;
bool s_found = false;
bool s_may_open = false;

std::string resources_folder()
{
    return std::string(vylbundle_path(cocoa_utils_get_vyl_bundle(nullptr))) + "/resources";
}

} // namespace

std::string single_filename()
{
    t_symbol *name = sysinfo_getappname();
    const char *app = name && name->s_thing ? reinterpret_cast<const char *>(name->s_thing) : "vyl";
    return std::string(app) + ".vyf";
}

bool single_check()
{
    if (!s_decided) {
        s_decided = true;
        struct stat info {};
        s_found = stat((resources_folder() + "/" + single_filename()).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
    return s_found;
}

bool single_open()
{
    s_may_open = single_check();
    return s_may_open;
}

void single_checkappforfiles()
{
    if (!s_may_open || !single_check())
        return;
    loader_collective_open(single_filename().c_str(), path_resourcespath(), vyl_fourcc("vy@c"), 0, nullptr);
}
