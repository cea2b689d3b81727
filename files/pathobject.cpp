/*
 * Path objects: one folder, named by its reference and, once needed, by its
 * full POSIX name and that name's key.  These operations work on a record
 * the caller owns (a probe, or a copy of a table entry), so they need no
 * lock; the table's own entries change only in path_table.cpp.
 */
#include <strings.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "path_internal.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/pathobject.h"

namespace {

/* A symbolic link plays the part of an alias and is always followed. */
std::string followed(const std::string &posix)
{
    struct stat st;
    char target[PATH_MAX];
    // Where stat() would describe the target, lstat() describes the link itself, which S_ISLNK
    // needs. A link that realpath() cannot resolve, such as one to a missing target, is returned
    // as given.
    if (lstat(posix.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(posix.c_str(), target))
        return target;
    return posix;
}

// Case is ignored and something must stand before the suffix: "Reverb.VYO" is a package name,
// ".vyo" alone is not.
bool is_package_name(const char *name)
{
    size_t n = std::strlen(name);
    auto ends = [&](const char *suffix) {
        size_t k = std::strlen(suffix);
        return n > k && strcasecmp(name + n - k, suffix) == 0;
    };
    return ends(".vyo") || ends(".component");
}

} // namespace

extern "C" {

long pathobject_fromstring(t_pathobject *po, const char *name)
{
    if (!po || !name)
        return -1;
    // The record is cleared before name is read, so name must not point into it.
    std::memset(po, 0, sizeof *po);
    char posix[MAX_PATH_CHARS];
    if (path_nameconform(name, posix, PATH_STYLE_NATIVE, PATH_TYPE_PATH) != 0 || !posix[0])
        return -1;
    locatefile_conformname(posix);
    path_normalize(posix, '/'); /* one folder, one name: a/../a is a */
    std::string path = posix;
    // Turns "/a/b//" into "/a/b"; the size test keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!vyl::files::make_ref(path, &po->po_ref) || !vyl::files::ref_is_folder(po->po_ref)) {
        // The reference may already be filled in when the path turns out not to be a folder, so
        // the record is cleared again.
        std::memset(po, 0, sizeof *po);
        return -1;
    }
    vyl::files::copy_name(path, po->po_name);
    // The key is made from the stored name and has to be made again whenever that name changes.
    po->po_key = pathobject_revlowerhash(po->po_name);
    return 0;
}

long pathobject_fromfsref(t_pathobject *po, const FSRef *ref)
{
    if (!po || !ref || !vyl::files::ref_is_folder(*ref) || vyl::files::ref_live_path(*ref).empty())
        return -1;
    // Just the reference is set; the name and its key stay zero.
    std::memset(po, 0, sizeof *po);
    po->po_ref = *ref;
    return 0;
}

long pathobject_tofsref(const t_pathobject *po, FSRef *ref)
{
    if (!po || !ref)
        return -1;
    *ref = po->po_ref;
    return 0;
}

long pathobject_getname(t_pathobject *po, char *out)
{
    if (!po || !out)
        return -1;
    const std::string name = vyl::files::current_name(po);
    if (name.empty())
        return -1;
    path_lastname(name.c_str(), out);
    return 0;
}

long pathobject_tostring(t_pathobject *po, char *out)
{
    if (!po || !out)
        return -1;
    const std::string name = vyl::files::current_name(po);
    if (name.empty())
        return -1;
    return path_nameconform(name.c_str(), out, PATH_STYLE_SYSTEM, PATH_TYPE_ABSOLUTE);
}

long pathobject_getparent(t_pathobject *po, t_pathobject *out)
{
    if (!po || !out)
        return -1;
    const std::string name = vyl::files::current_name(po);
    if (name.empty() || name == "/")
        return -1;
    size_t slash = name.rfind('/');
    // In "/a/b" the last slash is at 2, giving "/a"; in "/a" it is at 0, where the text before it
    // would be empty, so the root is named outright. The temporary string lives until the call
    // returns.
    return pathobject_fromstring(out, slash == 0 ? "/" : name.substr(0, slash).c_str());
}

long pathobject_getparent_inplace(t_pathobject *po)
{
    // Built in a separate record, so a failure leaves the caller's folder unchanged.
    t_pathobject parent;
    if (pathobject_getparent(po, &parent) != 0)
        return -1;
    *po = parent;
    return 0;
}

long pathobject_subfolder(t_pathobject *po, const char *name, t_pathobject *out)
{
    if (!po || !name || !*name || !out)
        return -1;
    const std::string folder = vyl::files::current_name(po);
    if (folder.empty())
        return -1;
    // A link is replaced by its target, so the result may lie elsewhere and its parent need not be
    // this folder. A name that leads to a plain file fails in pathobject_fromstring().
    return pathobject_fromstring(out, followed(vyl::files::posix_join(folder, name)).c_str());
}

long pathobject_subfolder_inplace(t_pathobject *po, const char *name)
{
    t_pathobject sub;
    if (pathobject_subfolder(po, name, &sub) != 0)
        return -1;
    *po = sub;
    return 0;
}

long pathobject_isroot(t_pathobject *po)
{
    // Null, an unnamed object and a folder that no longer exists count as root too, so a caller
    // climbing from parent to parent stops there.
    if (!po)
        return 1;
    const std::string name = vyl::files::current_name(po);
    return name.empty() || name == "/" || !vyl::files::is_folder(name) ? 1 : 0;
}

long pathobject_topotentialname(t_pathobject *po, const char *filename, char *out, short check)
{
    if (!po || !out)
        return -1;
    out[0] = '\0';
    const std::string folder = vyl::files::current_name(po);
    if (folder.empty())
        return -1;
    const std::string posix = vyl::files::posix_join(folder, filename);
    struct stat st;
    // Without the check the file need not exist, which suits a name about to be created. With it,
    // a link whose target is missing counts as absent, because stat() follows links.
    if (check && stat(posix.c_str(), &st) != 0)
        return -1;
    return path_nameconform(posix.c_str(), out, PATH_STYLE_SYSTEM, PATH_TYPE_ABSOLUTE);
}

long pathobject_getfileref_name(t_pathobject *po, const char *filename, t_fileref *ref)
{
    if (!po || !ref)
        return -1;
    const std::string folder = vyl::files::current_name(po);
    if (folder.empty() || fileref_fromstring(ref, vyl::files::posix_join(folder, filename).c_str()) != 0)
        return -1;
    char last[MAX_PATH_CHARS];
    // A null or empty file name stands for the folder itself, which then supplies the name. Both
    // fields are set after the conversion, so they replace what it stored there.
    path_lastname(filename && *filename ? filename : folder.c_str(), last);
    ref->fr_name = gensym(last);
    ref->fr_path = po->po_path;
    return 0;
}

long pathobject_parse(const char *name, t_pathobject *po, char *filename, long flags)
{
    if (!name || !po)
        return -1;
    t_fileref ref;
    // Bit 1 of the flags keeps an alias as it is instead of following it. The split below uses the
    // path of the resulting reference, not the text passed in.
    long err = (flags & 1) ? fileref_fromstring_no_alias_resolution(&ref, name) : fileref_fromstring(&ref, name);
    if (err != 0)
        return -1;
    const std::string path = vyl::files::ref_data(ref.fr_ref).path->s_name;
    char last[MAX_PATH_CHARS];
    path_lastname(path.c_str(), last);
    // A package is a folder on disk but is treated as a file: "/lib/Reverb.vyo" gives the folder
    // "/lib" and the file name "Reverb.vyo". Another folder gives itself and an empty file name.
    if (fileref_isfolder(&ref) && !is_package_name(last)) {
        if (filename)
            filename[0] = '\0';
        return pathobject_fromstring(po, path.c_str());
    }
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return -1;
    if (filename) {
        vyl::files::copy_name(last, filename);
        locatefile_conformname(filename); /* the name on disk may be decomposed */
    }
    return pathobject_fromstring(po, slash == 0 ? "/" : path.substr(0, slash).c_str());
}

} // extern "C"
