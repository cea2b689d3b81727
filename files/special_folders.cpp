/*
 * The special folders as path ids, and the edition flags that decide
 * which of them are made.  The user's Application Support is the XDG data
 * folder; its maker folder is "Tolvarn" and the product folder inside it is
 * named by the edition: "Vyl 8" in the full and host editions, otherwise
 * the application's own file name.  The temporary folder lives in the
 * preferences folder and starts each run empty, unless another running
 * instance holds it: each instance marks it with a file named by its
 * process id, and only a folder no live instance marks is emptied.
 */
#include "vyl/internal/special_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "path_internal.h"
#include "sysfile_internal.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/post.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/path.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/vyldb.h"

long g_vyl_target_flags = VYL_EDITION_APPPATHS | VYL_EDITION_SUPPORT;

namespace {

constexpr const char *kFullProductFolder = "Vyl 8";
constexpr const char *kTemporaryFallback = "Vyl";

bool full_or_host()
{
    return (g_vyl_target_flags & (VYL_EDITION_FULL | VYL_EDITION_HOST)) != 0;
}

std::string maker_folder()
{
    return vyl::files::appsupport_folder() + "/" + VYL_MAKER_FOLDER;
}

std::string application_name()
{
    const std::string exe = vyl::files::application_file();
    std::string name = exe.substr(exe.rfind('/') + 1);
    const std::string suffix = ".app";
    if (name.empty())
        return "Vyl";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

std::string product_folder_name()
{
    return full_or_host() ? kFullProductFolder : application_name();
}

/* The user's product folder in Documents; made when asked (with
   Documents), and in the editions that always keep one. */
t_pathid user_product_folder(bool asked)
{
    const bool make = asked || full_or_host();
    const std::string documents = vyl::files::documents_folder();
    if (asked && !vyl::files::is_folder(documents)) {
        std::error_code ignored;
        std::filesystem::create_directories(documents, ignored);
    }
    if (!vyl::files::is_folder(documents))
        return 0;
    const std::string product = product_folder_name();
    const bool existed = vyl::files::is_folder(documents + "/" + product);
    t_pathid path = vyl::files::folder_id(documents + "/" + product, make);
    if (!path && make)
        error("could not create '%s' folder in the documents folder", product.c_str());
    if (path && !existed)
        vyl::files::product_folder_made(product);
    return path;
}

std::atomic<bool> s_temp_emptied{false};

struct SharedFolder {
    std::mutex lock;
    bool asked = false;
    t_pathid path = 0;
} s_shared;

constexpr const char *kOwnerMark = ".owner-";

/* The process id a folder entry's name marks as an owner, or 0. */
long marked_owner(const std::string &name)
{
    if (name.compare(0, std::strlen(kOwnerMark), kOwnerMark) != 0)
        return 0;
    char *end = nullptr;
    long pid = std::strtol(name.c_str() + std::strlen(kOwnerMark), &end, 10);
    return pid > 0 && *end == '\0' ? pid : 0;
}

/* Whether another live instance marks the folder; the marks of instances
   that are gone are removed on the way. */
bool held_by_another(const std::string &folder)
{
    bool held = false;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = marked_owner(it->path().filename().string());
        if (pid && pid != long(getpid()) && !vyl::files::process_is_gone(pid))
            held = true;
        else if (pid && pid != long(getpid()))
            std::filesystem::remove(it->path(), ec);
    }
    return held;
}

void mark_owner(const std::string &folder)
{
    FILE *f = std::fopen((folder + "/" + kOwnerMark + std::to_string(getpid())).c_str(), "w");
    if (f)
        std::fclose(f);
}

} // namespace

namespace vyl::files {

t_pathid folder_id(const std::string &posix, bool create)
{
    if (create && !is_folder(posix)) {
        std::error_code ec;
        std::filesystem::create_directories(posix, ec);
    }
    if (!is_folder(posix))
        return 0;
    t_pathid path = 0;
    char name[MAX_PATH_CHARS];
    return path_frompathname(posix.c_str(), &path, name) == 0 && !name[0] ? path : 0;
}

std::string temporary_folder_name(const std::string &bundle_identifier)
{
    std::string last = bundle_identifier.substr(bundle_identifier.rfind('.') + 1);
    if (last.empty())
        last = kTemporaryFallback;
    if (last.size() >= 21)
        last.resize(19);
    return "temp64-" + last;
}

void special_folders_new_run()
{
    s_temp_emptied = false;
    std::lock_guard<std::mutex> guard(s_shared.lock);
    s_shared.asked = false;
    s_shared.path = 0;
}

} // namespace vyl::files

extern "C" {

const char *path_uservylfoldername(void)
{
    static std::mutex lock;
    static std::string name;
    std::lock_guard<std::mutex> guard(lock);
    name = product_folder_name();
    return name.c_str();
}

t_pathid path_userdocfolder(void)
{
    return vyl::files::folder_id(vyl::files::documents_folder());
}

t_pathid path_uservylfolder(void)
{
    const t_pathid path = user_product_folder(false);
    // Once the folder is what it will be (no copy into it is running), the
    // file database may read it.
    if (!vyl::files::packages_copy_started())
        vyldb_update_setready(1);
    return path;
}

t_pathid path_uservylfolder_make(void)
{
    return user_product_folder(true);
}

t_pathid path_appsupport_wuzfolder(void)
{
    return vyl::files::folder_id(maker_folder());
}

t_pathid path_appsupport_vylfolder(void)
{
    if (!full_or_host())
        return 0;
    return vyl::files::folder_id(maker_folder() + "/" + product_folder_name(), true);
}

/* The first-run copy in the product folder; without one, the examples
   shipped beside the Wuz root. */
t_pathid path_examplesfolder(void)
{
    if (t_pathid copy = vyl::files::folder_id(maker_folder() + "/" + product_folder_name() + "/Examples"))
        return copy;
    const std::string wuz = vyl::files::support_folder();
    return wuz.empty() ? 0 : vyl::files::folder_id(std::filesystem::path(wuz).parent_path().string() + "/Examples");
}

t_pathid path_userfolder(void)
{
    return vyl::files::folder_id(vyl::files::home_folder());
}

t_pathid path_desktopfolder(void)
{
    return vyl::files::folder_id(vyl::files::desktop_folder());
}

t_pathid path_tempfolder(void)
{
    const std::string posix = vyl::files::temporary_folder();
    if (s_temp_emptied.exchange(true))
        return vyl::files::folder_id(posix, true);
    if (!held_by_another(posix)) {
        std::error_code ec;
        std::filesystem::remove_all(posix, ec);
    }
    t_pathid path = vyl::files::folder_id(posix, true);
    mark_owner(posix);
    return path;
}

short path_isknownlocation(t_pathid path)
{
    if (path >= 0)
        return 0;
    const std::string known[] = {vyl::files::application_folder(),
                                 vyl::files::support_folder(),
                                 vyl::files::desktop_folder(),
                                 vyl::files::temporary_folder(),
                                 vyl::files::home_folder(),
                                 vyl::files::documents_folder(),
                                 maker_folder(),
                                 maker_folder() + "/" + product_folder_name()};
    for (const std::string &posix : known)
        if (vyl::files::folder_id(posix) == path)
            return 1;
    return path == path_systemvylfolder() ? 1 : 0;
}

/* A folder inside either default projects folder, or one that holds a
   project file, or whose parent does. */
short path_inprojectfolder(t_pathid path)
{
    if (path >= 0 || path_isknownlocation(path))
        return 0;
    if (auto defaultfolder = g_files_hooks.project_defaultfolder)
        for (long device : {0L, 1L})
            if (t_pathid folder = defaultfolder(device); folder && path_inpath(path, folder))
                return 1;
    t_pathid parent = 0;
    char name[MAX_PATH_CHARS];
    path_getname(path, name, &parent);
    for (t_pathid folder : {path, parent}) {
        t_folderstate *state = folder < 0 ? path_openfolder(folder) : nullptr;
        t_fourcc type = 0;
        bool found = false;
        while (state && !found && path_foldernextfile(state, &type, name, 0))
            found = type == vyl_fourcc("mPrj");
        path_closefolder(state);
        if (found)
            return 1;
    }
    return 0;
}

short path_canaddpath(t_pathid path)
{
    const t_pathid user = path_uservylfolder(), shared = path_systemvylfolder();
    return !path_insearchpath(path) && !(user && path_inpath(path, user)) && !(shared && path_inpath(path, shared)) &&
                   !path_inprojectfolder(path)
               ? 1
               : 0;
}

short cocoa_utils_usersharedfolderpath(t_pathid *path)
{
    const t_pathid found = vyl::files::folder_id(vyl::files::shared_folder());
    if (found && path)
        *path = found;
    return found ? 0 : -1;
}

/* Asked once; the answer (also 0) is kept for the rest of the run. */
t_pathid path_systemvylfolder(void)
{
    std::lock_guard<std::mutex> guard(s_shared.lock);
    if (s_shared.asked)
        return s_shared.path;
    s_shared.asked = true;
    t_pathid shared = 0;
    if (cocoa_utils_usersharedfolderpath(&shared) != 0) {
        error("could not locate shared folder");
        return 0;
    }
    std::string posix;
    vyl::files::posix_of(shared, "", posix);
    const std::string product = product_folder_name();
    s_shared.path = vyl::files::folder_id(posix + "/Vyl/" + product, full_or_host());
    if (!s_shared.path && (g_vyl_target_flags & VYL_EDITION_FULL))
        error("could not create 'Vyl/%s' folder in the shared folder", product.c_str());
    return s_shared.path;
}

} // extern "C"
