/*
 * Temporary files: fresh names in the application's temporary folder, and
 * the list of files registered for deletion when the application shuts
 * down.  The list is used from the main thread.
 */
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "path_internal.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/path.h"
#include "vyl/path_folder.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace {

constexpr size_t kMostNameChars = 255;

std::vector<std::pair<std::string, t_pathid>> &temp_files()
{
    // Allocated once and never destroyed, so the list stays usable even while static objects are
    // torn down at exit.
    static auto *list = new std::vector<std::pair<std::string, t_pathid>>;
    return *list;
}

} // namespace

extern "C" {

// Only makes up a name and creates no file; out is required, tempfolder may be null.
short path_tempfilename(const char *suffix, char *out, t_pathid *tempfolder)
{
    if (!out)
        return -1;
    std::string name = symbol_unique()->s_name;
    if (suffix) {
        // Leading dots are dropped so that "wav" and ".wav" both end in ".wav"; an empty suffix or
        // one of dots alone adds nothing.
        while (*suffix == '.')
            ++suffix;
        if (*suffix)
            name += std::string(".") + suffix;
    }
    vyl::files::copy_name(name, out);
    if (tempfolder)
        *tempfolder = path_tempfolder();
    return 0;
}

short path_copytotempfile(t_pathid path, const char *name, t_pathid *temppath, char *tempname)
{
    char suffix[MAX_PATH_CHARS] = "";
    // Only the part after the last dot is kept: "a.tar.gz" gives "gz".
    const char *dot = name ? std::strrchr(name, '.') : nullptr;
    if (dot)
        vyl::files::copy_name(dot + 1, suffix);
    char fresh[MAX_PATH_CHARS];
    t_pathid folder = 0;
    if (!name || path_tempfilename(suffix, fresh, &folder) != 0 || !folder ||
        path_copyfile(path, name, folder, fresh) != 0)
        return -1;
    // Reached only after a successful copy, so a failure registers nothing and leaves temppath and
    // tempname untouched.
    path_appendtempfile(folder, fresh);
    if (temppath)
        *temppath = folder;
    if (tempname)
        std::strcpy(tempname, fresh);
    return 0;
}

void path_appendtempfile(t_pathid path, const char *name)
{
    // Names are cut at 255 characters; duplicates are kept.
    if (name && *name)
        temp_files().emplace_back(std::string(name, strnlen(name, kMostNameChars)), path);
}

void path_deletetempfiles(void)
{
    // Results are ignored, so a file that cannot be deleted is forgotten too.
    for (const auto &[name, path] : temp_files())
        path_deletefile(name.c_str(), path);
    temp_files().clear();
    temp_files().shrink_to_fit();
}

} // extern "C"
