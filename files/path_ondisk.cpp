/*
 * Path names as they are on disk.  Path names are kept in Unicode form C,
 * while the file system keeps a name's bytes as they were given, so a file
 * made under a decomposed name (form D, as some systems and archives write
 * them) is not found under its composed one.  A path that does not exist
 * and holds more than ASCII is looked up again name by name, each missing
 * name matched against the composed forms of its folder's entries.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "path_internal.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/memory.h"

namespace {

bool ascii(const std::string &s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool exists(const std::string &posix)
{
    struct stat st;
    return lstat(posix.c_str(), &st) == 0;
}

std::string composed(const std::string &name)
{
    char *out = nullptr;
    long length = 0;
    if (!vylstring_conform(name.c_str(), static_cast<long>(name.size()), &out, &length) || !out)
        return name;
    std::string s(out, static_cast<size_t>(length));
    sysmem_freeptr(out);
    return s;
}

/* The entry of the folder whose composed form is that of the name, or "". */
std::string entry_like(const std::string &folder, const std::string &name)
{
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return "";
    const std::string wanted = composed(name);
    std::string found;
    while (dirent *entry = readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (!ascii(candidate) && composed(candidate) == wanted) {
            found = candidate;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

namespace vyl::files {

std::string on_disk(const std::string &posix)
{
    if (posix.empty() || ascii(posix) || exists(posix))
        return posix;
    const bool absolute = posix[0] == '/';
    std::string out;
    for (size_t start = 0; start <= posix.size();) {
        size_t slash = posix.find('/', start);
        if (slash == std::string::npos)
            slash = posix.size();
        const std::string name = posix.substr(start, slash - start);
        start = slash + 1;
        if (name.empty())
            continue;
        const std::string folder = out.empty() ? (absolute ? "/" : ".") : out;
        const std::string prefix = out.empty() ? (absolute ? "/" : "") : out + "/";
        std::string next = prefix + name;
        if (!ascii(name) && !exists(next)) {
            const std::string found = entry_like(folder, name);
            if (!found.empty())
                next = prefix + found;
        }
        out = next;
    }
    if (posix.back() == '/' && !out.empty() && out.back() != '/')
        out += '/';
    return out.empty() ? posix : out;
}

} // namespace vyl::files
