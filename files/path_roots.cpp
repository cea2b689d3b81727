/*
 * The folders that symbolic roots name, in their Linux forms: the home
 * folder from HOME, the Desktop and Documents from the XDG user folders
 * ($XDG_CONFIG_HOME/user-dirs.dirs, falling back to ~/Desktop and
 * ~/Documents), the preferences folder ("Settings" in the product folder)
 * under $XDG_CONFIG_HOME, and the application's own folders beside the
 * executable: a "resources" folder there stands for the bundle's
 * resources, and the Wuz root (the application's support folder) is found
 * in it.  Everything is read anew
 * on each call, so a changed HOME takes effect at once.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "path_internal.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/path.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/sysdateformat.h"

namespace {

std::mutex s_application_lock;
std::string s_application_file; /* empty: the running executable */

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? value : "";
}

/* An XDG base folder: the variable when it holds an absolute path, else the
   given folder under home. */
std::string xdg_base(const char *variable, const char *fallback)
{
    std::string value = environment(variable);
    if (!value.empty() && value[0] == '/')
        return value;
    return vyl::files::home_folder() + "/" + fallback;
}

/* The value of one XDG_..._DIR line of user-dirs.dirs: a quoted absolute
   path or one starting with $HOME. */
std::string user_dir(const char *key, const char *fallback)
{
    const std::string home = vyl::files::home_folder();
    std::ifstream in(xdg_base("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = std::string(key) + "=\"";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return home + "/" + fallback;
}

} // namespace

namespace vyl::files {

std::string home_folder()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    const passwd *pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

std::string desktop_folder()
{
    return user_dir("XDG_DESKTOP_DIR", "Desktop");
}

std::string documents_folder()
{
    return user_dir("XDG_DOCUMENTS_DIR", "Documents");
}

void set_application_file(const std::string &posix)
{
    std::lock_guard<std::mutex> guard(s_application_lock);
    s_application_file = posix;
}

std::string application_file()
{
    {
        std::lock_guard<std::mutex> guard(s_application_lock);
        if (!s_application_file.empty())
            return s_application_file;
    }
    if (g_vyl_target_flags & VYL_EDITION_HOST)
        return running_image(); // another program runs, Vyl's code is a library in it
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

std::string application_folder()
{
    const std::string exe = application_file();
    if (g_vyl_target_flags & VYL_EDITION_HOST)
        return host_application_folder(exe);
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string resources_folder()
{
    const std::string app = application_folder();
    if (g_vyl_target_flags & VYL_EDITION_NOBUNDLE)
        return app;
    return app.empty() ? "" : posix_join(app, "resources");
}

/* The first match wins: the bundle's "Wuz", a "resources" folder in the
   bundle's resources, a "resources" folder beside the executable, the
   application folder itself (in the host program's edition only with the
   plug-in library in place). */
std::string support_folder()
{
    const std::string app = application_folder();
    if (app.empty())
        return "";
    if (!(g_vyl_target_flags & VYL_EDITION_NOBUNDLE)) {
        const std::string resources = resources_folder();
        for (const char *inner : {"Wuz", "resources"})
            if (is_folder(posix_join(resources, inner)))
                return posix_join(resources, inner);
    }
    const std::string beside = posix_join(app, "resources");
    if (is_folder(beside))
        return beside;
    // Inside a host program the plug-in library must be installed too.
    if ((g_vyl_target_flags & VYL_EDITION_HOST) && access(plugin_library_location().c_str(), F_OK) != 0)
        return "";
    return app;
}

/* Settings live where Linux keeps them: the product folder's "Settings"
   under the XDG configuration folder. */
std::string preferences_folder()
{
    return xdg_base("XDG_CONFIG_HOME", ".config") + "/" VYL_MAKER_FOLDER "/" + path_uservylfoldername() + "/Settings";
}

std::string temporary_folder()
{
    return preferences_folder() + "/" + temporary_folder_name(VYL_BUNDLE_IDENTIFIER);
}

/* The first folder of $XDG_DATA_DIRS (default /usr/local/share). */
std::string shared_folder()
{
    std::string dirs = environment("XDG_DATA_DIRS");
    std::string first = dirs.substr(0, dirs.find(':'));
    return !first.empty() && first[0] == '/' ? first : "/usr/local/share";
}

std::string appsupport_folder()
{
    return xdg_base("XDG_DATA_HOME", ".local/share");
}

std::string uservyl_folder()
{
    return documents_folder() + "/" + path_uservylfoldername();
}

bool is_folder(const std::string &posix)
{
    struct stat st;
    return !posix.empty() && stat(posix.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace vyl::files
