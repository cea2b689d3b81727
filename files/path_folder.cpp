/*
 * Reading folders.  All entries of a folder are read at once and sorted by
 * name without regard to ASCII case, so every reader of a folder sees the
 * same order whatever the file system hands out; the iterator then hands
 * them out one by one.  ".DS_Store" never appears; other dot names do.
 */
#include "vyl/path_folder.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "path_internal.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

struct folderstate {
    t_pathobject folder;
    long read = 0;
    long folders = 0;
    long flags = 0;
    std::vector<t_fileref> entries; /* sorted; handed out from `next` on */
    size_t next = 0;
};

namespace {

bool skipped(const char *name)
{
    return !std::strcmp(name, ".") || !std::strcmp(name, "..") || !std::strcmp(name, ".DS_Store");
}

bool name_before(const std::string &a, const std::string &b)
{
    int c = strcasecmp(a.c_str(), b.c_str());
    return c ? c < 0 : a < b;
}

bool read_entries(folderstate &state, const std::string &posix, t_pathid path)
{
    DIR *dir = opendir(posix.c_str());
    if (!dir)
        return false;
    std::vector<std::string> names;
    while (const dirent *e = readdir(dir))
        if (!skipped(e->d_name))
            names.emplace_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end(), name_before);
    for (const std::string &name : names) {
        t_fileref ref;
        const std::string full = vyl::files::posix_join(posix, name.c_str());
        long err = (state.flags & PATH_FOLDER_NO_ALIASES) ? fileref_fromstring_no_alias_resolution(&ref, full.c_str())
                                                         : fileref_fromstring(&ref, full.c_str());
        if (err)
            continue; /* a dangling link names nothing */
        ref.fr_path = path;
        ref.fr_name = gensym(name.c_str());
        if (fileref_isfolder(&ref)) {
            bool package = fileformat_ispkg(name.c_str(), path, nullptr, nullptr);
            ref.fr_package = package ? 1 : 2;
            if (package && !(state.flags & PATH_FOLDER_PACKAGES_AS_FOLDERS))
                ref.fr_flags &= ~FILEREF_FOLDER;
            else
                ++state.folders;
        }
        ++state.read;
        state.entries.push_back(ref);
    }
    return true;
}

t_fourcc type_of(t_fileref &ref, short flags)
{
    if (ref.fr_flags & FILEREF_FOLDER)
        return vyl_fourcc("fold");
    if (ref.fr_package == 1 && (flags & PATH_NEXT_PACKAGE_AS_FOLDER))
        return vyl_fourcc("fold");
    t_fourcc type = 0;
    fileformat_filetype_foldertest(ref.fr_name->s_name, ref.fr_path, &type, nullptr, 0,
                                   (flags & PATH_NEXT_SNIFF) ? 1 : 0, 0);
    return type;
}

} // namespace

extern "C" {

t_folderstate *path_openfolder_flags(t_pathid path, long flags)
{
    std::string posix;
    if (path >= 0 || !vyl::files::posix_of(path, "", posix))
        return nullptr;
    auto *state = new (std::nothrow) folderstate;
    if (!state)
        return nullptr;
    state->flags = flags;
    if ((pathobject_frompath(&state->folder, path) != 0) || !read_entries(*state, posix, path)) {
        delete state;
        return nullptr;
    }
    return state;
}

t_folderstate *path_openfolder(t_pathid path)
{
    return path_openfolder_flags(path, 0);
}

short path_foldernextfileref(t_folderstate *state, t_fileref *ref, short)
{
    if (!state || state->next >= state->entries.size())
        return 0;
    if (ref)
        *ref = state->entries[state->next];
    ++state->next;
    return 1;
}

short path_foldernextfile(t_folderstate *state, t_fourcc *type, char *name, short flags)
{
    if (!state || state->next >= state->entries.size())
        return 0;
    t_fileref &ref = state->entries[state->next++];
    if (type)
        *type = type_of(ref, flags);
    if (name)
        vyl::files::copy_name(ref.fr_name->s_name, name);
    return 1;
}

void path_closefolder(t_folderstate *state)
{
    delete state;
}

short path_namesfolder(t_pathid path, const char *name, short nopackage)
{
    std::string posix;
    if (!name || !vyl::files::posix_of(path, name, posix) || !vyl::files::is_folder(posix))
        return 0;
    return nopackage && fileformat_ispkg(name, path, nullptr, nullptr) ? 0 : 1;
}

} // extern "C"
