/*
 * The zip archive class "vylzlib" over our zip reader and writer
 * (zip_archive.h; see vyl/internal/zip.h for its methods).  The reader's
 * entry names and sizes come from the archive, so they are checked here:
 * extraction plans every entry first and writes nothing when one is
 * refused, folders are made and files written by our own code (never
 * through a link, never outside the destination, each replaced whole as
 * every saved file is), and an entry must give exactly the bytes it
 * declares.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/zip.h"
#include "vyl/charset.h"
#include "vyl/path_names.h"
#include "vyl/internal/types.h"
#include "zip_archive.h"

namespace fs = std::filesystem;

namespace {

struct zip_object {
    t_object ob;
};

t_class *s_zip_class = nullptr;

constexpr size_t kChunk = 65536;
/* An entry read into memory may not declare more than this. */
constexpr uint64_t kMaxInMemory = uint64_t(1) << 30;

/* Whether text is valid UTF-8: path names take nothing else. */
bool is_utf8(const std::string &text)
{
    long ascii = 0;
    return charset_isvalidutf8(text.c_str(), static_cast<long>(text.size()), &ascii) != 0;
}

/* The POSIX path a path name stands for; false for anything else. */
bool posix_of(const char *name, std::string &out)
{
    if (!name || !*name)
        return false;
    char posix[MAX_PATH_CHARS];
    if (path_nameconform(name, posix, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0 || posix[0] != '/' || !is_utf8(posix))
        return false;
    out = posix;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return true;
}

/* The POSIX path of an archive that exists. */
bool archive_path(const char *name, std::string &out)
{
    std::error_code ec;
    return posix_of(name, out) && fs::is_regular_file(out, ec);
}

bool is_real_folder(const std::string &posix)
{
    std::error_code ec;
    return fs::is_directory(posix, ec);
}

/* The archive's and the destination folder's POSIX paths, when both exist. */
bool extraction_paths(const char *archive, const char *destination, std::string &posix, std::string &folder)
{
    return archive_path(archive, posix) && posix_of(destination, folder) && is_real_folder(folder);
}

/* ---- Planning an extraction ---- */

struct Planned {
    size_t index;
    std::vector<std::string> parts; /* the entry's path below the destination */
    bool folder;
};

bool is_drive_name(const std::string &name)
{
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

/* The entry's path below the destination; false when it is refused: a
   link, an absolute name, a drive name, a ".." step or a name that is no
   UTF-8.  Empty and "." steps are dropped; a folder entry may come to name
   the destination. */
bool entry_parts(const vyl::zip::Entry &entry, Planned &out)
{
    if (entry.link)
        return false;
    std::string name = entry.name;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name[0] == '/' || is_drive_name(name) || !is_utf8(name))
        return false;
    out.folder = name.back() == '/';
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            out.parts.push_back(part);
        start = end + 1;
    }
    return out.folder || !out.parts.empty();
}

/* What the destination already holds along the entry's path: real folders
   (no links) on the way, and at the end nothing, or a thing of the entry's
   own kind that is no link. */
bool clear_way(const std::string &folder, const Planned &p)
{
    fs::path at = folder;
    for (size_t i = 0; i < p.parts.size(); ++i) {
        at /= p.parts[i];
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(at, ec);
        if (status.type() == fs::file_type::not_found)
            return true;
        if (ec || fs::is_symlink(status))
            return false;
        const bool last = i + 1 == p.parts.size();
        const bool wanted_folder = !last || p.folder;
        if (wanted_folder ? !fs::is_directory(status) : !fs::is_regular_file(status))
            return false;
    }
    return true;
}

std::string joined(const std::vector<std::string> &parts, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += (i ? "/" : "") + parts[i];
    return out;
}

/* Every entry checked against the archive's other entries and against the
   destination; false, with nothing written, when one is refused.  With a
   top folder given, every entry must lie in the archive's one top folder,
   which is written under that name instead. */
bool make_plan(const vyl::zip::Reader &zip, const std::string &folder, std::vector<Planned> &plan,
               const std::string &top = "")
{
    const size_t count = zip.entries().size();
    if (!zip.ok() || count == 0)
        return false;
    std::set<std::string> files, folders;
    std::string own_top;
    for (size_t i = 0; i < count; ++i) {
        Planned p{i, {}, false};
        if (!entry_parts(zip.entries()[i], p))
            return false;
        if (!top.empty()) {
            if (p.parts.empty() || (!own_top.empty() && p.parts[0] != own_top) || (p.parts.size() == 1 && !p.folder))
                return false;
            own_top = p.parts[0];
            p.parts[0] = top;
        }
        if (!clear_way(folder, p))
            return false;
        if (p.parts.empty())
            continue;
        for (size_t n = 1; n < p.parts.size(); ++n)
            folders.insert(joined(p.parts, n));
        (p.folder ? folders : files).insert(joined(p.parts, p.parts.size()));
        plan.push_back(std::move(p));
    }
    for (const std::string &file : files)
        if (folders.count(file))
            return false; // one name cannot be a file and a folder
    return true;
}

/* Gives the file the entry's time, as archives keep it. */
void set_time(const std::string &path, std::time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool extract(vyl::zip::Reader &zip, const std::string &folder, const Planned &p)
{
    fs::path target = folder;
    for (const std::string &part : p.parts)
        target /= part;
    std::error_code ec;
    if (p.folder) {
        fs::create_directories(target, ec);
        return fs::is_directory(target, ec);
    }
    fs::create_directories(target.parent_path(), ec);
    t_filehandle out = nullptr;
    if (sysfile_openreplacing(target.c_str(), &out) != 0)
        return false;
    const vyl::zip::Entry &entry = zip.entries()[p.index];
    const bool read = zip.read(entry, [&](const char *data, size_t n) {
        t_ptr_size count = n;
        return sysfile_write(out, &count, data) == 0 && count == n;
    });
    if (!read)
        sysfile_setfailed(out);
    if (sysfile_close(out) != 0 || !read)
        return false;
    set_time(target.string(), entry.time);
    return true;
}

/* ---- Writing an archive ---- */

std::time_t modified(const fs::path &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

/* The folder as an entry of its own, then its contents in name order.
   Links are left out: an archive holding one could not be extracted. */
bool add_folder(vyl::zip::Writer &writer, const fs::path &folder, const std::string &stored)
{
    if (!writer.add_folder(stored, modified(folder)))
        return false;
    std::vector<fs::path> children;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        children.push_back(it->path());
    if (ec)
        return false;
    std::sort(children.begin(), children.end());
    for (const fs::path &child : children) {
        const fs::file_status status = fs::symlink_status(child, ec);
        if (ec)
            return false;
        const std::string name = stored + child.filename().string();
        if (fs::is_symlink(status))
            continue;
        const bool added = fs::is_directory(status) ? add_folder(writer, child, name + "/")
                                                    : writer.add_file(name, child.string(), modified(child));
        if (!added)
            return false;
    }
    return true;
}

/* ---- The methods ---- */

void *zip_new()
{
    return object_alloc(s_zip_class);
}

void zip_free(zip_object *) {}

void *zip_getfilelist(zip_object *, const char *archive)
{
    std::string posix;
    if (!archive_path(archive, posix))
        return nullptr;
    vyl::zip::Reader zip(posix);
    if (!zip.ok())
        return nullptr;
    t_atomarray *list = atomarray_new(0, nullptr);
    if (!list)
        return nullptr;
    atomarray_flags(list, ATOMARRAY_FLAG_FREECHILDREN);
    for (const vyl::zip::Entry &entry : zip.entries()) {
        t_atom a;
        atom_setobj(&a, string_new(entry.name.c_str()));
        atomarray_appendatom(list, &a);
    }
    return list;
}

t_atom_long zip_getfiledata(zip_object *, const char *archive, const char *name, char **data, t_ptr_size *size)
{
    if (!data || !size || !name)
        return -1;
    *data = nullptr;
    *size = 0;
    std::string posix;
    if (!archive_path(archive, posix))
        return -1;
    vyl::zip::Reader zip(posix);
    // Compared as bytes: the name comes from the caller.
    const auto &entries = zip.entries();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const vyl::zip::Entry &e) { return e.name == name; });
    if (entry == entries.end() || entry->size > kMaxInMemory)
        return -1;
    // The declared size is the archive's word: memory follows the bytes read.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>(entry->size, kChunk)));
    if (!zip.read(*entry, [&](const char *chunk, size_t n) {
            bytes.append(chunk, n);
            return true;
        }))
        return -1;
    char *block = sysmem_newptr(bytes.empty() ? 1 : static_cast<t_ptr_size>(bytes.size()));
    if (!block)
        return -1;
    std::memcpy(block, bytes.data(), bytes.size());
    *data = block;
    *size = static_cast<t_ptr_size>(bytes.size());
    return 0;
}

t_atom_long zip_unzip(zip_object *, const char *archive, const char *destination)
{
    std::string posix, folder;
    if (!extraction_paths(archive, destination, posix, folder))
        return -1;
    vyl::zip::Reader zip(posix);
    std::vector<Planned> plan;
    if (!make_plan(zip, folder, plan))
        return -1;
    for (const Planned &p : plan)
        if (!extract(zip, folder, p))
            return -1;
    return 0;
}

t_atom_long zip_zipext(zip_object *, const char *folder, const char *archive, const char *suffix)
{
    std::string source, target;
    if (!posix_of(folder, source) || !is_real_folder(source) || !posix_of(archive, target))
        return -1;
    // A failed write keeps an older archive.
    vyl::zip::Writer writer(target + (suffix ? suffix : ""));
    return add_folder(writer, source, fs::path(source).filename().string() + "/") && writer.finish() ? 0 : -1;
}

/* The archive's one top folder, or "" when it has none. */
std::string top_folder(const vyl::zip::Reader &zip)
{
    for (const vyl::zip::Entry &entry : zip.entries()) {
        Planned p{0, {}, false};
        if (entry_parts(entry, p) && !p.parts.empty())
            return p.parts[0];
    }
    return "";
}

/* The first of NAME, "NAME 2", "NAME 3" ... that the folder does not hold. */
std::string free_name(const std::string &folder, const std::string &name)
{
    std::error_code ec;
    std::string candidate = name;
    for (int n = 2; fs::symlink_status(fs::path(folder) / candidate, ec).type() != fs::file_type::not_found; ++n)
        candidate = name + " " + std::to_string(n);
    return candidate;
}

/* A project archive: one top folder holding the project file.  It is
   unpacked under the top folder's name, or the next free "NAME 2" ...,
   by way of a hidden folder beside it, so that a damaged archive leaves
   nothing behind.  The project file's name and folder are given back
   (an empty name when the top folder holds none). */
t_atom_long zip_unvylzip(zip_object *, const char *archive, const char *destination, char *project, short *path)
{
    std::string posix, folder;
    if (!project || !path || !extraction_paths(archive, destination, posix, folder))
        return -1;
    project[0] = 0;
    *path = 0;
    vyl::zip::Reader zip(posix);
    const std::string top = zip.ok() ? top_folder(zip) : "";
    if (top.empty())
        return -1;
    const std::string name = free_name(folder, top);
    const std::string hidden = free_name(folder, "." + name + ".unpacking");
    std::vector<Planned> plan;
    if (!make_plan(zip, folder, plan, hidden))
        return -1;
    std::error_code ec;
    bool written = true;
    for (const Planned &p : plan)
        written = written && extract(zip, folder, p);
    const fs::path unpacked = fs::path(folder) / name;
    if (written)
        fs::rename(fs::path(folder) / hidden, unpacked, ec);
    if (!written || ec) {
        fs::remove_all(fs::path(folder) / hidden, ec);
        return -1;
    }
    for (const Planned &p : plan) {
        const std::string &file = p.parts.back();
        const std::string suffix = ".vylproj";
        if (!p.folder && p.parts.size() == 2 && file.size() > suffix.size() &&
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
            strncpy_zero(project, file.c_str(), MAX_PATH_CHARS);
            break;
        }
    }
    char ignored[MAX_PATH_CHARS];
    t_pathid made = 0;
    if (path_frompathname(unpacked.c_str(), &made, ignored) != 0)
        return -1;
    *path = static_cast<short>(made);
    return 0;
}

/* A project folder as an archive whose top folder is the folder. */
t_atom_long zip_vylzip(zip_object *x, const char *folder, const char *archive)
{
    return zip_zipext(x, folder, archive, nullptr);
}

/* One file as an archive of that one entry. */
t_atom_long zip_zip(zip_object *, const char *file, const char *archive)
{
    std::string source, target;
    std::error_code ec;
    if (!posix_of(file, source) || !fs::is_regular_file(source, ec) || !posix_of(archive, target))
        return -1;
    vyl::zip::Writer writer(target);
    return writer.add_file(fs::path(source).filename().string(), source, modified(source)) && writer.finish() ? 0 : -1;
}

} // namespace

void zip_initclass(void)
{
    if (s_zip_class)
        return;
    t_class *c = class_new("vylzlib", as_method(zip_new), as_method(zip_free), sizeof(zip_object), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(zip_getfilelist), "getfilelist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(zip_getfiledata), "getfiledata", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(zip_unzip), "unzip", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(zip_zipext), "zipext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(zip_vylzip), "vylzip", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(zip_unvylzip), "unvylzip", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(zip_zip), "zip", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_zip_class = c;
}

long zip_checkarchive(const char *archive, const char *destination)
{
    std::string posix, folder;
    if (!extraction_paths(archive, destination, posix, folder))
        return -1;
    vyl::zip::Reader zip(posix);
    std::vector<Planned> plan;
    return make_plan(zip, folder, plan) ? 0 : -1;
}
