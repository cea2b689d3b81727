/*
 * The older lookups plug-ins still use, and the four-character type and
 * creator a file may carry.  This platform keeps no such codes, so they
 * live in the file's extended attribute "user.vyl.info"; a file without
 * them gets its type from its name and contents as usual.  No collective
 * is mounted, so their steps find nothing.
 */
#include "vyl/locatefile_legacy.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string>

#include "path_internal.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/pathlist.h"

namespace {

/* Type and creator, four bytes each, most significant first. */
constexpr const char *kInfoAttribute = "user.vyl.info";

t_fourcc code_at(const unsigned char *bytes)
{
    return static_cast<t_fourcc>(bytes[0]) << 24 | static_cast<t_fourcc>(bytes[1]) << 16 |
           static_cast<t_fourcc>(bytes[2]) << 8 | bytes[3];
}

void put_code(unsigned char *bytes, t_fourcc code)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(code >> (24 - 8 * i));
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
    unsigned char bytes[8];
    const bool stored = getxattr(posix.c_str(), kInfoAttribute, bytes, sizeof bytes) == sizeof bytes;
    type = stored ? code_at(bytes) : 0;
    creator = stored ? code_at(bytes + 4) : 0;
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
    if (!info->type && !info->creator)
        return removexattr(posix.c_str(), kInfoAttribute) == 0 || errno == ENODATA ? 0 : -1;
    unsigned char bytes[8];
    put_code(bytes, info->type);
    put_code(bytes + 4, info->creator);
    return setxattr(posix.c_str(), kInfoAttribute, bytes, sizeof bytes, 0) == 0 ? 0 : -1;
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
