/*
 * Where the engine keeps its data: the preferences folder and the "web"
 * folder in it.
 */
#include "vyl/internal/web_engine.h"

#include "vyl/path_names.h"
#include "vyl/preferences.h"

std::string vyl_cef_getprefspath()
{
    short id = 0;
    if (preferences_path(nullptr, 1, &id) != 0)
        return std::string();
    char path[MAX_PATH_CHARS] = "";
    if (path_toabsolutesystempath(id, "", path) != 0)
        return std::string();
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string vyl_cef_getsettingspath()
{
    const std::string folder = vyl_cef_getprefspath();
    return folder.empty() ? std::string() : folder + "/web";
}
