/*
 * Path ids and names: finding the id of a folder named by a path name or a
 * reference, and the names of a folder or of a file in it.  Only negative
 * ids (table entries) are served here; collectives (positive ids) belong to
 * the collective layer, and id 0, the default folder, comes with the search
 * path, so a name given with id 0 is read as a path name of its own.
 */
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "path_internal.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/pathobject.h"

namespace {

std::string posix_in(t_pathobject &po, const char *filename)
{
    const std::string folder = vyl::files::current_name(&po);
    return folder.empty() ? "" : vyl::files::posix_join(folder, filename);
}

/* A name given with path id 0: a POSIX path (relative to the working
   folder unless absolute) stays as it is; other forms become POSIX paths. */
std::string posix_of_name(const char *name)
{
    if (!name || !*name)
        return "";
    if (!std::strpbrk(name, ":\\") && name[0] != '~')
        return name;
    char posix[MAX_PATH_CHARS];
    if (path_nameconform(name, posix, PATH_STYLE_NATIVE, PATH_TYPE_PATH) != 0)
        return "";
    return posix;
}

} // namespace

namespace vyl::files {

bool posix_of(t_pathid path, const char *name, std::string &out)
{
    if (path == 0) {
        out = on_disk(posix_of_name(name));
        return !out.empty();
    }
    t_pathobject po;
    if (pathobject_frompath(&po, path) != 0)
        return false;
    out = on_disk(posix_in(po, name));
    return !out.empty();
}

} // namespace vyl::files

extern "C" {

short path_frompathname(const char *name, t_pathid *path, char *filename)
{
    t_pathobject po;
    char last[MAX_PATH_CHARS];
    if (pathobject_parse(name, &po, last, 0) != 0)
        return -1;
    t_pathid id = pathobject_genpath(&po);
    if (!id)
        return -1;
    if (path)
        *path = id;
    if (filename)
        std::strcpy(filename, last);
    return 0;
}

short path_frompotentialpathname(const char *name, t_pathid *path, char *filename)
{
    if (path_frompathname(name, path, filename) == 0)
        return 0;
    if (!name)
        return -1;
    char folder[MAX_PATH_CHARS], last[MAX_PATH_CHARS];
    path_splitnames(name, folder, last);
    char inner[MAX_PATH_CHARS];
    if (!last[0] || path_frompathname(folder, path, inner) != 0 || inner[0])
        return -1;
    if (filename)
        std::strcpy(filename, last);
    return 0;
}

short path_topotentialname(t_pathid path, const char *filename, char *out, short check)
{
    if (!out)
        return -1;
    if (path == 0) {
        const std::string posix = posix_of_name(filename);
        struct stat st;
        if (posix.empty() || (check && stat(posix.c_str(), &st) != 0)) {
            out[0] = '\0';
            return -1;
        }
        return path_nameconform(posix.c_str(), out, PATH_STYLE_SYSTEM, PATH_TYPE_ABSOLUTE);
    }
    t_pathobject po;
    if (pathobject_frompath(&po, path) != 0) {
        out[0] = '\0';
        return -1;
    }
    return static_cast<short>(pathobject_topotentialname(&po, filename, out, check));
}

short path_toposixfile(t_pathid path, const char *name, short check, char *posix)
{
    if (!posix)
        return -1;
    posix[0] = '\0';
    if (!name || !*name)
        return -1;
    // With folder 0 a name may carry its own folder ("folder/file.mid").
    char file[MAX_PATH_CHARS] = "";
    t_pathid folder = path;
    if (path != 0 || path_frompotentialpathname(name, &folder, file) != 0 || !file[0]) {
        std::strncpy(file, name, MAX_PATH_CHARS - 1);
        file[MAX_PATH_CHARS - 1] = '\0';
        folder = path;
    }
    char joined[MAX_PATH_CHARS] = "";
    if (path_topotentialname(folder, file, joined, check) != 0 ||
        path_nameconform(joined, posix, PATH_STYLE_NATIVE, PATH_TYPE_BOOT) != 0 || !posix[0]) {
        posix[0] = '\0';
        return -1;
    }
    return 0;
}

short path_topathname(t_pathid path, const char *filename, char *out)
{
    return path_topotentialname(path, filename, out, 1);
}

short path_getname(t_pathid path, char *name, t_pathid *parent)
{
    t_pathobject po;
    if (!name || pathobject_frompath(&po, path) != 0 || pathobject_getname(&po, name) != 0)
        return -1;
    if (parent) {
        t_pathobject up;
        *parent = pathobject_getparent(&po, &up) == 0 ? pathobject_genpath(&up) : 0;
    }
    return 0;
}

short path_getpath(t_pathid path, const char *name, t_pathid *out)
{
    t_pathobject po, sub;
    if (!out || pathobject_frompath(&po, path) != 0 || pathobject_subfolder(&po, name, &sub) != 0)
        return -1;
    *out = pathobject_genpath(&sub);
    return *out ? 0 : -1;
}

short path_getpath_pack(t_pathid path, const char *name, t_pathid *out, long)
{
    return path_getpath(path, name, out);
}

t_pathid path_fromfsref(const FSRef *ref)
{
    t_pathobject po;
    if (pathobject_fromfsref(&po, ref) != 0)
        return 0;
    return pathobject_genpath(&po);
}

short path_tofsref(t_pathid path, const char *filename, FSRef *ref)
{
    std::string posix;
    if (!ref || !vyl::files::posix_of(path, filename, posix) || path == 0)
        return -1;
    return vyl::files::make_ref(posix, ref) ? 0 : -1;
}

short path_exists(t_pathid path, const char *filename)
{
    std::string posix;
    struct stat st;
    return vyl::files::posix_of(path, filename, posix) && stat(posix.c_str(), &st) == 0 ? 1 : 0;
}

} // extern "C"
