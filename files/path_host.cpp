/*
 * The host program's edition (edition bit 8): Vyl's code runs inside
 * another program, so the application is found by its bundle identifier
 * from the folder of the running code upwards, and the plug-in library's
 * location is read from a file at the root of the boot volume.
 */
#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <fstream>
#include <mutex>
#include <string>

#include "path_internal.h"
#include "vyl/internal/post.h"
#include "vyl/internal/special_folders.h"

namespace {

std::mutex s_lock;
std::string s_root = "/";

std::string parent_of(const std::string &posix)
{
    const size_t slash = posix.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : posix.substr(0, slash);
}

/* A folder that is the application, or holds it as one of its entries. */
std::string application_at(const std::string &folder)
{
    if (vyl::files::is_vyl_application(folder))
        return folder;
    std::string found;
    if (DIR *dir = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            const std::string inside = vyl::files::posix_join(folder, name.c_str());
            if (name != "." && name != ".." && vyl::files::is_vyl_application(inside)) {
                found = inside;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

} // namespace

namespace vyl::files {

std::string running_image()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<const void *>(&find_host_application), &info) || !info.dli_fname)
        return "";
    char real[PATH_MAX];
    return realpath(info.dli_fname, real) ? real : info.dli_fname;
}

std::string find_host_application(const std::string &image)
{
    const size_t contents = image.rfind("/Contents/");
    const std::string start = contents == std::string::npos ? parent_of(image) : image.substr(0, contents);
    for (std::string at = start;; at = parent_of(at)) {
        const std::string found = application_at(at);
        if (!found.empty())
            return found;
        if (at == "/")
            break;
    }
    cpost("Could not locate the Vyl executable. The Vyl installation is probably broken.\n");
    return "";
}

/* Looked for once per image: the climb reads folders. */
std::string host_application_folder(const std::string &image)
{
    static std::string s_image, s_found;
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_image != image || s_image.empty()) {
        s_image = image;
        s_found = find_host_application(image);
    }
    return s_found;
}

void set_host_root(const std::string &root)
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_root = root.empty() ? "/" : root;
}

/* The first line of "WuzPlugInLibraryLocation.txt" at the root, else the
   maker's folder of this edition among the shared data. */
std::string plugin_library_location()
{
    std::string root;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        root = s_root;
    }
    std::ifstream in(posix_join(root, "WuzPlugInLibraryLocation.txt"));
    std::string line;
    if (in && std::getline(in, line)) {
        if (line.size() > 511)
            line.resize(511);
        return line;
    }
    return shared_folder() + "/" VYL_MAKER_FOLDER "/Vyl Plug-in Library";
}

} // namespace vyl::files

extern "C" short path_vfs_getapppath(char *out)
{
    if (!out)
        return -1;
    const std::string app = vyl::files::host_application_folder(vyl::files::application_file());
    vyl::files::copy_name(app, out);
    return app.empty() ? -1 : 0;
}
