/*
 * Where things are: path ids and path names turned into the folders the
 * worker reads (a POSIX path, the database form the rows keep as "_path",
 * the package holding the folder, and whether it is a "clippings" folder),
 * and the first scan of the search path.
 */
#include <cstring>
#include <string>

#include "filedb_internal.h"
#include "vyl/internal/path.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyldb.h"
#include "vyl/path_names.h"

namespace vyl::filedb {

namespace {

constexpr const char *kClippings = "clippings";

// "/a/b//" becomes "/a/b", while "/" and a root such as "Disk:/" keep their slash, without which
// they would no longer name a root.
std::string without_trailing_separators(std::string text)
{
    while (text.size() > 1 && text.back() == '/' && text[text.size() - 2] != ':')
        text.pop_back();
    return text;
}

/* Whether a folder is, or lies inside, a folder named "clippings". */
bool in_clippings(const std::string &posix)
{
    // Whole path components are compared, with case: "/a/clippings/b" matches at its second
    // component, "/a/myclippings" does not.
    size_t start = 0;
    while (start < posix.size()) {
        size_t end = posix.find('/', start);
        if (end == std::string::npos)
            end = posix.size();
        if (posix.compare(start, end - start, kClippings) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// False when the name is null, cannot be converted or does not come out absolute; out is then left
// as it was. resolve_file relies on the leading slash.
bool posix_of(const char *pathname, std::string &out)
{
    char posix[MAX_PATH_CHARS];
    if (!pathname || path_nameconform(pathname, posix, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0 || posix[0] != '/')
        return false;
    out = without_trailing_separators(posix);
    return true;
}

// Null when no hook is set, when the path id is 0 or when the hook finds no package.
t_symbol *package_of(t_pathid path)
{
    auto lookup = layer().hooks.package_of_folder;
    return lookup && path ? lookup(path) : nullptr;
}

// Leaves kind alone, and package too when none is found, so callers should pass a fresh Folder or
// set these themselves.
void fill(Folder &folder, const std::string &posix, t_pathid path)
{
    folder.posix = posix;
    folder.place = place_of(posix);
    folder.clippings = in_clippings(posix);
    if (t_symbol *package = package_of(path))
        folder.package = package->s_name;
}

} // namespace

// Rows are stored and looked up by this text, so a change to its form would leave existing rows
// unmatched.
std::string place_of(const std::string &posix)
{
    char place[MAX_PATH_CHARS];
    vyldb_pathname_conform(posix.c_str(), place);
    return without_trailing_separators(place);
}

bool resolve_folder(t_pathid path, Folder &folder)
{
    char name[MAX_PATH_CHARS];
    std::string posix;
    // An empty file name asks for the path of the folder itself.
    if (path_topathname(path, "", name) != 0 || !posix_of(name, posix))
        return false;
    fill(folder, posix, path);
    return true;
}

bool resolve_file(const char *pathname, Folder &folder, std::string &filename, bool *indexed)
{
    if (indexed)
        *indexed = false;
    std::string posix;
    if (!posix_of(pathname, posix))
        return false;
    const size_t slash = posix.rfind('/');
    filename = posix.substr(slash + 1);
    // "/a.txt" gives the parent "/" and the name "a.txt"; a plain substr would give an empty
    // parent here.
    const std::string parent = slash == 0 ? "/" : posix.substr(0, slash);
    if (filename.empty())
        return false;
    // A folder already posted is copied whole, so the file gets the kind and package that
    // post_folder gave it.
    for (const auto &known : layer().folders)
        if (known.second.posix == parent) {
            folder = known.second;
            if (indexed)
                *indexed = true;
            return true;
        }
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS] = "";
    // Text left in rest means that the parent was not resolved as a folder. Id 0 then makes
    // package_of answer null, and the file is still accepted.
    if (path_frompathname(parent.c_str(), &path, rest) != 0 || rest[0])
        path = 0;
    fill(folder, parent, path);
    return true;
}

void post_folder(t_pathid path, const std::string &kind, const std::string &package)
{
    Layer &l = layer();
    Folder folder;
    if (!l.worker || !resolve_folder(path, folder))
        return;
    folder.kind = kind;
    // A given package takes precedence over the one fill looked up.
    if (!package.empty())
        folder.package = package;
    // Recorded before posting, since resolve_file and the first scan's list of kept places read
    // this map.
    l.folders[path] = folder;
    Job job;
    job.kind = Job::folder;
    job.where = folder;
    l.worker->post(std::move(job));
}

void post_first_scan()
{
    Layer &l = layer();
    if (!l.worker)
        return;
    l.scanning = true;
    // Package folders are skipped here and posted below with their own kind and package, so they
    // are not scanned twice.
    for (t_pathid p = 0; path_getnext(path_listhead(PATHLIST_SEARCH), &p) == 0;)
        if (!l.package_folders.count(p))
            post_folder(p, "", "");
    for (const auto &[path, given] : l.package_folders)
        post_folder(path, given.first, given.second);
    Job keep;
    keep.kind = Job::keep_places;
    for (const auto &known : l.folders)
        keep.places.push_back(known.second.place);
    // Runs after the folders are recorded, so a file inside one of them takes over its details.
    // Its place joins the kept ones, or keep_places would remove the row of a file outside the
    // search path.
    for (const auto &[name, posix] : l.singletons) {
        Job file;
        file.kind = Job::file;
        if (!resolve_file(posix.c_str(), file.where, file.name))
            continue;
        keep.places.push_back(file.where.place);
        l.worker->post(std::move(file));
    }
    l.worker->post(std::move(keep));
}

} // namespace vyl::filedb
