/*
 * Single files in the search path.  A file added on its own goes into the
 * fast path cache as a file of its folder and into the file database, and
 * is remembered as the user's (here and by the database, across runs), so
 * that it can be taken out again even after it vanished from disk; a file
 * of a search-path folder is never taken out this way.
 */
#include "vyl/internal/path_singlefiles.h"

#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "path_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyldb.h"

namespace {

/* The user's single files by absolute name: folder and file name. */
struct Singles {
    std::mutex lock;
    std::map<std::string, std::pair<t_pathid, std::string>> files;
};

Singles &singles()
{
    static Singles &s = *new Singles;
    return s;
}

std::string absolute_name(const char *pathname)
{
    char out[MAX_PATH_CHARS];
    if (!pathname || path_nameconform(pathname, out, PATH_STYLE_SYSTEM, PATH_TYPE_ABSOLUTE) != 0)
        return "";
    return out;
}

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

template <typename Each>
void each_name(t_atomarray *names, Each each)
{
    long ac = 0;
    t_atom *av = nullptr;
    if (!names || atomarray_getatoms(names, &ac, &av) != KERNEL_ERR_NONE)
        return;
    for (long i = 0; i < ac; ++i)
        if (atom_gettype(av + i) == ATOMTYPE_SYM)
            each(atom_getsym(av + i)->s_name);
}

} // namespace

extern "C" {

short path_addfile(const char *pathname)
{
    t_pathcache_fast *cache = path_getcache();
    t_pathid folder = 0;
    char name[MAX_PATH_CHARS];
    if (!cache || !pathname)
        return -1;
    if (path_frompathname(pathname, &folder, name) != 0 || !name[0]) {
        path_removefile(pathname);
        return -1;
    }
    t_path_fileinfo info;
    if (path_fileinfo(name, folder, &info) != 0 || (info.flags & PATH_FILEINFO_FOLDER)) {
        path_removefile(pathname);
        return -1;
    }
    if (!path_canaddpath(folder) || pathcache_fast_addfile(cache, name, folder, info.type) != 0)
        return -1;
    {
        std::lock_guard<std::mutex> guard(singles().lock);
        singles().files[absolute_name(pathname)] = {folder, name};
    }
    vyldb_addfile(pathname);
    vyldb_user_singleton_add(pathname);
    return 0;
}

short path_removefile(const char *pathname)
{
    t_pathcache_fast *cache = path_getcache();
    const std::string absolute = absolute_name(pathname);
    if (!cache || absolute.empty())
        return -1;
    t_pathid folder = 0;
    std::string name;
    bool known;
    {
        std::lock_guard<std::mutex> guard(singles().lock);
        auto found = singles().files.find(absolute);
        known = found != singles().files.end();
        if (known) {
            std::tie(folder, name) = found->second;
            singles().files.erase(found);
        }
    }
    const bool recorded = known || vyldb_user_singleton_exists(absolute.c_str());
    if (!known) {
        char filename[MAX_PATH_CHARS];
        const bool resolves = path_frompathname(absolute.c_str(), &folder, filename) == 0 && filename[0];
        if (!recorded && (!resolves || pathcache_fast_containsfolder(cache, folder)))
            return -1;
        if (resolves)
            name = filename;
    }
    const bool left_cache = !name.empty() && pathcache_fast_removefileinfolder(cache, lower(name).c_str(), folder) == 0;
    const bool left_database = vyldb_removefile(absolute.c_str()) == 0;
    vyldb_user_singleton_remove(absolute.c_str());
    return left_cache || left_database || recorded ? 0 : -1;
}

long path_addfiles(t_atomarray *names)
{
    long added = 0;
    vyldb_transaction_start();
    each_name(names, [&](const char *pathname) { added += path_addfile(pathname) == 0 ? 1 : 0; });
    vyldb_transaction_end();
    return added;
}

long path_removefiles(t_atomarray *names)
{
    vyldb_transaction_start();
    each_name(names, [](const char *pathname) { path_removefile(pathname); });
    vyldb_transaction_end();
    return 0;
}

} // extern "C"
