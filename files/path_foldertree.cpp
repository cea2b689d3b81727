/*
 * Whole folders: making, deleting, copying and merging them, and asking
 * whether one holds anything that matters.  Deleting and copying never
 * follow a symbolic link: a link is removed or copied as a link, so a link
 * to a folder elsewhere never loses or duplicates that folder's contents.
 * The emptiness test does follow links (a link to a folder counts as the
 * folder) and remembers every folder it entered, so a loop of links ends.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "path_internal.h"
#include "sysfile_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/post.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace fs = std::filesystem;

namespace {

using Visited = std::set<std::pair<dev_t, ino_t>>;

std::vector<std::string> entries_of(const std::string &posix)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(posix.c_str())) {
        while (const dirent *e = readdir(dir))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                names.emplace_back(e->d_name);
        closedir(dir);
    }
    return names;
}

bool essentially_empty(const std::string &posix, Visited &visited)
{
    struct stat st;
    if (stat(posix.c_str(), &st) != 0 || !visited.insert({st.st_dev, st.st_ino}).second)
        return true;
    for (const std::string &name : entries_of(posix)) {
        const std::string inner = posix + "/" + name;
        if (vyl::files::is_folder(inner)) {
            if (!essentially_empty(inner, visited))
                return false;
        } else if (name[0] != '.') {
            return false;
        }
    }
    return true;
}

bool excluded(const std::string &source, const std::vector<std::string> &excludes)
{
    for (const std::string &word : excludes)
        if (source.find(word) != std::string::npos)
            return true;
    return false;
}

/* Copies a folder's whole contents, links as links; 0 or the first error. */
short copy_tree(const std::string &from, const std::string &to, const std::vector<std::string> &excludes)
{
    if (mkdir(to.c_str(), 0777) != 0 && errno != EEXIST)
        return static_cast<short>(errno);
    for (const std::string &name : entries_of(from)) {
        const std::string source = from + "/" + name, target = to + "/" + name;
        if (excluded(source, excludes))
            continue;
        struct stat st;
        if (lstat(source.c_str(), &st) != 0)
            return static_cast<short>(errno ? errno : EIO);
        short err = S_ISDIR(st.st_mode) ? copy_tree(source, target, excludes) : vyl::files::copy_entry(source, target);
        if (err)
            return err;
    }
    return 0;
}

/* Removes a file, a link or a folder with its contents (links are never
   followed); 0 or the error. */
short remove_tree(const std::string &posix)
{
    std::error_code ec;
    fs::remove_all(posix, ec);
    return static_cast<short>(ec.value());
}

std::vector<std::string> words_of(t_atomarray *exclude)
{
    std::vector<std::string> words;
    long ac = 0;
    t_atom *av = nullptr;
    if (exclude && atomarray_getatoms(exclude, &ac, &av) == 0)
        for (long i = 0; i < ac; ++i)
            if (atom_gettype(av + i) == ATOMTYPE_SYM && atom_getsym(av + i)->s_name[0])
                words.emplace_back(atom_getsym(av + i)->s_name);
    return words;
}

short new_path_of(const std::string &posix, t_pathid *newpath)
{
    if (!newpath)
        return 0;
    char name[MAX_PATH_CHARS];
    *newpath = 0;
    return path_frompathname(posix.c_str(), newpath, name) == 0 && !name[0] ? 0 : -1;
}

/* The files directly in src, and with deep set its subfolders the same
   way, copied into the folder `name` of dst (kept when merging). */
short copy_shallow(t_pathid src, t_pathid dst, const char *name, long deep, bool keep, t_pathid *newpath)
{
    std::string from, to;
    if (src >= 0 || !vyl::files::posix_of(src, "", from))
        return -1;
    if (!vyl::files::resolve(dst, name, to))
        return -1;
    // A merge keeps the folder it finds, but never a link there: it would
    // write into whatever folder the link names, maybe far outside dst.
    struct stat there;
    if (keep && lstat(to.c_str(), &there) == 0 && S_ISLNK(there.st_mode))
        return -1;
    if (!keep)
        remove_tree(to);
    t_pathid made = 0;
    if (path_createfolder(dst, name, &made) != 0)
        return -1;
    short result = 0;
    t_folderstate *state = path_openfolder_flags(src, PATH_FOLDER_PACKAGES_AS_FOLDERS | PATH_FOLDER_NO_ALIASES);
    t_fileref ref;
    while (state && path_foldernextfileref(state, &ref, 0)) {
        const char *entry = ref.fr_name->s_name;
        struct stat st;
        const std::string source = vyl::files::posix_join(from, entry);
        if (lstat(source.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            t_pathid inner = 0;
            if (deep && (path_getpath(src, entry, &inner) != 0 || copy_shallow(inner, made, entry, deep, keep, nullptr)))
                result = -1;
        } else if (path_copyfile(src, entry, made, nullptr) != 0) {
            result = -1; /* a file that could not be copied fails the whole copy */
        }
    }
    path_closefolder(state);
    if (!state)
        result = -1;
    if (newpath)
        *newpath = made;
    return result;
}

/* The NFC full name of a folder (and a name in it) for the file manager. */
bool full_name(t_pathid path, const char *name, std::string &out)
{
    char text[MAX_PATH_CHARS], posix[MAX_PATH_CHARS];
    if (path_topotentialname(path, name, text, 0) != 0 ||
        path_nameconform(text, posix, PATH_STYLE_NATIVE, PATH_TYPE_PATH) != 0 || !posix[0])
        return false;
    out = posix;
    return true;
}

} // namespace

extern "C" {

short path_folder_is_essentially_empty(t_pathid path)
{
    std::string posix;
    if (path >= 0 || !vyl::files::posix_of(path, "", posix))
        return 1;
    Visited visited;
    return essentially_empty(posix, visited) ? 1 : 0;
}

short path_createfolder(t_pathid path, const char *name, t_pathid *newpath)
{
    std::string posix;
    if (!vyl::files::resolve(path, name, posix))
        return -1;
    if (mkdir(posix.c_str(), 0777) != 0 && !(errno == EEXIST && vyl::files::is_folder(posix)))
        return -1;
    return new_path_of(posix, newpath);
}

short path_createnewfolder(t_pathid path, const char *name, t_pathid *newpath)
{
    std::string posix;
    if (!vyl::files::resolve(path, name, posix))
        return -1;
    remove_tree(posix);
    return path_createfolder(path, name, newpath);
}

short path_deletefolder(t_pathid path, const char *name)
{
    return cocoa_utils_path_deletefolder(path, name) == 0 ? 0 : -1;
}

short path_copyfolder(t_pathid src, t_pathid dst, const char *name, long deep, t_pathid *newpath)
{
    if (deep)
        return cocoa_utils_path_copyfolder(src, dst, name, newpath, nullptr) == 0 ? 0 : -1;
    return copy_shallow(src, dst, name, 0, false, newpath);
}

short path_mergefolder(t_pathid src, t_pathid dst, const char *name, long deep, t_pathid *newpath)
{
    return copy_shallow(src, dst, name, deep, true, newpath);
}

short cocoa_utils_path_copyfolder(t_pathid srcpath, t_pathid dstpath, const char *dstname, t_pathid *newpath,
                                  t_atomarray *exclude)
{
    std::string from, to;
    if (!full_name(srcpath, nullptr, from) || !full_name(dstpath, dstname, to))
        return 1;
    if (to == from || to.compare(0, from.size() + 1, from + "/") == 0)
        return EINVAL; /* a copy into itself would never end */
    const std::vector<std::string> excludes = words_of(exclude);
    remove_tree(to);
    short err = copy_tree(from, to, excludes);
    if (err) {
        remove_tree(to);
        err = copy_tree(from, to, excludes);
        if (err) {
            remove_tree(to);
            return err;
        }
    }
    new_path_of(to, newpath);
    return 0;
}

short cocoa_utils_path_deletefolder(t_pathid path, const char *name)
{
    std::string posix;
    struct stat st;
    if (!full_name(path, name, posix) || lstat(posix.c_str(), &st) != 0)
        return 1;
    return remove_tree(posix);
}

} // extern "C"
