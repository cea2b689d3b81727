/*
 * The older lookups plug-ins still use, and the four-character type and
 * creator a file may carry.  This platform keeps no such codes, so they
 * live in the file's extended attributes "user.vyl.type" and
 * "user.vyl.creator"; a file without them gets its type from its name and
 * contents as usual.  No collective is mounted, so their steps find
 * nothing.
 */
#include "vyl/locatefile_legacy.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string>

#include "path_internal.h"
#include "vyl/pathlist.h"

namespace {

constexpr const char *kTypeAttribute = "user.vyl.type";
constexpr const char *kCreatorAttribute = "user.vyl.creator";

t_fourcc read_code(const std::string &posix, const char *attribute)
{
    unsigned char bytes[4];
    if (getxattr(posix.c_str(), attribute, bytes, sizeof bytes) != sizeof bytes)
        return 0;
    return static_cast<t_fourcc>(bytes[0]) << 24 | static_cast<t_fourcc>(bytes[1]) << 16 |
           static_cast<t_fourcc>(bytes[2]) << 8 | bytes[3];
}

bool write_code(const std::string &posix, const char *attribute, t_fourcc code)
{
    if (!code)
        return removexattr(posix.c_str(), attribute) == 0 || errno == ENODATA;
    const unsigned char bytes[4] = {static_cast<unsigned char>(code >> 24), static_cast<unsigned char>(code >> 16),
                                    static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
    return setxattr(posix.c_str(), attribute, bytes, sizeof bytes, 0) == 0;
}

/* The default path, then the search path, links not followed. */
short search_lists(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, t_fourcc creator,
                   short numtypes)
{
    for (long kind : {PATHLIST_DEFAULT, PATHLIST_SEARCH})
        if (path_searchfilelist(path_listhead(kind), name, path, type, typelist, creator, numtypes, 0) == 0)
            return 0;
    return 1;
}

} // namespace

namespace vyl::files {

void stored_fileinfo(const std::string &posix, t_fourcc &type, t_fourcc &creator)
{
    type = read_code(posix, kTypeAttribute);
    creator = read_code(posix, kCreatorAttribute);
}

} // namespace vyl::files

extern "C" {

short locatefiletype(char *name, t_pathid *path, t_fourcc filetype, t_fourcc creator)
{
    if (!name || !path)
        return 1;
    return search_lists(name, path, nullptr, filetype ? &filetype : nullptr, creator, filetype ? 1 : 0);
}

short locatefile(char *name, t_pathid *path, short *compact)
{
    if (!name || !path)
        return 1;
    const t_fourcc types[] = {vyl_fourcc("vylb"), vyl_fourcc("TEXT")};
    t_fourcc type = 0;
    if (search_lists(name, path, &type, types, 0, 2) != 0)
        return 1;
    if (compact)
        *compact = type == types[0] ? 1 : 0;
    return 0;
}

short path_getvylfiletype(const char *name, t_pathid folder, t_fourcc *type)
{
    const t_fourcc types[] = {vyl_fourcc("vylb"), vyl_fourcc("TEXT"), vyl_fourcc("ZyvX")};
    t_path_fileinfo info;
    if (!type || path_extendedfileinfo(name, folder, &info, types, 3, 0) != 0)
        return -1;
    *type = info.type;
    return info.type ? 0 : -1;
}

short path_setfileinfo(const char *name, t_pathid folder, const t_path_fileinfo *info)
{
    std::string posix;
    if (!name || !info || folder > 0 || !vyl::files::posix_of(folder, name, posix))
        return -1;
    return write_code(posix, kTypeAttribute, info->type) && write_code(posix, kCreatorAttribute, info->creator)
               ? 0
               : -1;
}

short path_fileisresource(const char *, t_pathid)
{
    return 0;
}

short path_collpathnamefrompath(t_pathid, t_pathid *, char *)
{
    return -1;
}

} // extern "C"
