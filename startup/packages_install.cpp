/*
 * Installing packages from archives (".vylpack", read through the
 * "vylzlib" class) into the user package root, removing installed
 * packages, and the queue of both for the next start ("packages_install"
 * in the preferences folder) when the running program holds the package's
 * externals or demands a restart.  The archive is outside input: its
 * package name must be a plain folder name, it is extracted into a work
 * folder of the root and only its package folder moves into place, and a
 * copy the user changed is archived into "Packages (removed)" before it is
 * replaced.  Messages go to the system log.
 */
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "packages_internal.h"
#include "startup_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/post.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/systime.h"
#include "vyl/typelist.h"
#include "vyl/internal/types.h"

namespace vyl::packages {

namespace {

constexpr const char *kQueueFolder = "packages_install";
constexpr const char *kQueueFile = "packages_install.json";
constexpr const char *kInfoFile = "package-info.json";
constexpr const char *kRemovedFolder = "Packages (removed)";
constexpr const char *kWorkPrefix = ".vylinstall-";
constexpr size_t kTopFolderLength = 511;
constexpr size_t kDateLength = 63;
constexpr uint64_t kModifiedSlack = 5;

/* A "vylzlib" object for the length of one operation. */
class Zip {
public:
    Zip()
        : x_(object_new_imp(_sym_(nobox), gensym("vylzlib"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr))
    {}
    ~Zip()
    {
        if (x_)
            object_free(x_);
    }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;
    explicit operator bool() const
    {
        return x_ != nullptr;
    }

    t_atomarray *filelist(const char *archive)
    {
        return static_cast<t_atomarray *>(call("getfilelist", archive));
    }
    bool filedata(const char *archive, const char *entry, char **data, t_ptr_size *size)
    {
        return result(call("getfiledata", archive, entry, data, size)) == 0;
    }
    bool unzip(const char *archive, const char *folder)
    {
        return result(call("unzip", archive, folder)) == 0;
    }
    bool zipext(const char *folder, const char *archive, const char *suffix)
    {
        return result(call("zipext", folder, archive, suffix)) == 0;
    }

private:
    template <typename... Args>
    void *call(const char *selector, Args... args)
    {
        void *a[8] = {const_cast<void *>(static_cast<const void *>(args))...};
        return object_method_imp(x_, gensym(selector), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    }
    static t_ptr_int result(void *answer)
    {
        return reinterpret_cast<t_ptr_int>(answer);
    }

    void *x_;
};

uint64_t now_in_seconds()
{
    t_datetime now = {};
    systime_datetime(&now);
    return static_cast<uint64_t>(systime_datetoseconds(&now)) + static_cast<uint64_t>(systime_seconds_behind_utc());
}

/* ---- The queue for the next start ---- */

t_pathid queue_folder(bool create)
{
    const t_pathid prefs = preferences_folder();
    t_pathid folder = 0;
    if (!prefs)
        return 0;
    if (create ? path_createfolder(prefs, kQueueFolder, &folder) : path_getpath(prefs, kQueueFolder, &folder))
        return 0;
    return folder;
}

/* Appends a name to one of the queue's lists and writes the queue. */
bool queue_append(const char *key, const char *name)
{
    const t_pathid folder = queue_folder(true);
    t_dictionary *queue = nullptr;
    if (!folder)
        return false;
    if (dictionary_read(kQueueFile, folder, &queue) != 0 || !queue)
        queue = dictionary_new();
    t_object *list = nullptr;
    if (dictionary_getatomarray(queue, gensym(key), &list) != 0) {
        list = reinterpret_cast<t_object *>(atomarray_new(0, nullptr));
        dictionary_appendatomarray(queue, gensym(key), list);
    }
    t_atom a;
    atom_setsym(&a, gensym(name));
    atomarray_appendatom(reinterpret_cast<t_atomarray *>(list), &a);
    const bool written = dictionary_write(queue, kQueueFile, folder) == 0;
    object_free(queue);
    return written;
}

long queue_install(const char *filename, t_pathid folder, t_symbol *name)
{
    const t_pathid queue = queue_folder(true);
    if (!queue || (queue != folder && path_copyfile(folder, filename, queue, filename) != 0) ||
        !queue_append("install", filename))
        return -1;
    cpost("package installer: scheduling '%s' for installation on restart\n", name->s_name);
    return 1;
}

/* The texts of one of the queue's lists. */
std::vector<std::string> queued(t_dictionary *queue, const char *key)
{
    std::vector<std::string> names;
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(queue, gensym(key), &count, &atoms) != 0)
        return names;
    for (long i = 0; i < count; ++i)
        if (const char *text = text_of(atoms + i))
            names.emplace_back(text);
    return names;
}

/* ---- Reading an archive ---- */

struct Contents {
    std::string top;  /* the archive's top folder, "" when it has none */
    std::string info; /* the entry of the package information */
    t_symbol *name = nullptr;
    long forcerestart = 0;
};

bool is_folder_entry(const std::string &entry)
{
    const char last = entry.empty() ? '\0' : entry.back();
    return last == '/' || last == ':' || last == '\\';
}

std::string first_step(const std::string &entry)
{
    return entry.substr(0, entry.find_first_of("/:\\"));
}

/* The top folder (the first folder entry, else the folder of the
   information entry) and the information entry. */
bool find_entries(Zip &zip, const char *archive, Contents &out)
{
    t_atomarray *list = zip.filelist(archive);
    long count = 0;
    t_atom *atoms = nullptr;
    if (!list || atomarray_getatoms(list, &count, &atoms) != 0 || count == 0) {
        if (list)
            object_free(list);
        return false;
    }
    for (long i = 0; i < count && out.info.empty(); ++i) {
        const char *text = text_of(atoms + i);
        const std::string entry = text ? text : "";
        if (out.top.empty() && is_folder_entry(entry))
            out.top = entry.substr(0, std::min(entry.size() - 1, kTopFolderLength));
        if (entry.find(kInfoFile) != std::string::npos)
            out.info = entry;
    }
    object_free(list);
    if (out.top.empty() && out.info != kInfoFile)
        out.top = out.info;
    out.top = first_step(out.top);
    return !out.info.empty();
}

bool read_information(Zip &zip, const char *archive, Contents &out)
{
    char *data = nullptr;
    t_ptr_size size = 0;
    if (!zip.filedata(archive, out.info.c_str(), &data, &size) || !data)
        return false;
    const std::string text(data, size);
    sysmem_freeptr(data);
    t_dictionary *info = dictionary_fromjson(text.c_str());
    if (!info)
        return false;
    out.name = symbol_of(info, "name");
    t_object *extra = nullptr;
    if (dictionary_getdictionary(info, gensym("package_extra"), &extra) == 0)
        out.forcerestart = long_of(reinterpret_cast<t_dictionary *>(extra), "forcerestart", 0);
    object_free(info);
    if (!out.name) {
        cpost("package installer: package-info.json is missing package name. Can't extract.\n");
        return false;
    }
    if (!plain_name(out.name->s_name)) {
        cpost("package installer: package name '%s' is not a plain folder name. Can't extract.\n", out.name->s_name);
        return false;
    }
    return true;
}

/* ---- Disposing of the copy being replaced ---- */

/* The folder beside the user root for copies taken out of it, else the
   Desktop; 0 when neither can be had. */
t_pathid removed_folder(t_pathid root)
{
    char name[MAX_PATH_CHARS];
    t_pathid parent = 0, removed = 0;
    if (path_getname(root, name, &parent) == 0 && parent && path_createfolder(parent, kRemovedFolder, &removed) == 0)
        return removed;
    return path_desktopfolder();
}

std::string date_for_name()
{
    t_datetime now = {};
    systime_datetime(&now);
    char text[kDateLength + 1] = "";
    sysdateformat_formatdatetime(&now, 0, nullptr, text, sizeof text);
    for (char *p = text; *p; ++p)
        if (std::isspace(static_cast<unsigned char>(*p)) || std::ispunct(static_cast<unsigned char>(*p)))
            *p = '_';
    return text;
}

/* The base of a new file's name in the folder: base itself, else with
   "_2", "_3", ... added, so that base + suffix names nothing there yet. */
std::string untaken_base(t_pathid folder, const std::string &base, const std::string &suffix)
{
    std::string name = base;
    for (int n = 2; path_exists(folder, (name + suffix).c_str()) && n < 1000; ++n)
        name = base + "_" + std::to_string(n);
    return name;
}

/* The old folder archived as "<name>_<date>.vylpack" among the removed
   copies, then deleted; when the archive cannot be written it moves to the
   Desktop instead.  False (and the folder stays) without a second zip
   object. */
bool back_up(t_pathid root, t_pathid old, t_symbol *name)
{
    Zip second;
    const t_pathid removed = second ? removed_folder(root) : 0;
    if (!removed)
        return false;
    const std::string base = untaken_base(removed, std::string(name->s_name) + "_" + date_for_name(), ".vylpack");
    const std::string archive = absolute_name(removed, base.c_str());
    if (!archive.empty() && second.zipext(absolute_name(old).c_str(), archive.c_str(), ".vylpack"))
        return path_deletefolder(root, name->s_name) == 0;
    const t_pathid desktop = path_desktopfolder();
    return desktop && path_movefile(root, name->s_name, desktop, name->s_name) == 0;
}

bool modified_since_install(t_pathid folder)
{
    t_dictionary *info = read_package_info(folder);
    t_atom_long installed = 0;
    const bool stamped = info && dictionary_getlong(info, gensym("installdate"), &installed) == 0;
    if (info)
        object_free(info);
    std::set<t_pathid> seen;
    return stamped && packages_ismodified_iter(folder, static_cast<uint64_t>(installed) + kModifiedSlack, seen);
}

/* The user root's entry of the package's name goes: an untouched copy the
   installer wrote is deleted, a file is deleted, any other folder is
   backed up first.  Decided on that entry itself, whichever copy is
   registered. */
bool dispose_old_copy(t_pathid root, t_symbol *name)
{
    if (!path_exists(root, name->s_name))
        return true;
    t_pathid old = 0;
    if (path_getpath(root, name->s_name, &old) != 0)
        return path_deletefile(name->s_name, root) == 0;
    t_dictionary *info = read_package_info(old);
    const bool installed = long_of(info, "wuzinstall", 0) != 0;
    if (info)
        object_free(info);
    if (installed && !modified_since_install(old))
        return path_deletefolder(root, name->s_name) == 0;
    return back_up(root, old, name);
}

/* ---- Extracting ---- */

void stamp(t_pathid folder)
{
    t_dictionary *info = read_package_info(folder);
    if (!info)
        return;
    dictionary_appendlong(info, gensym("wuzinstall"), 1);
    dictionary_appendlong(info, gensym("installdate"), static_cast<t_atom_long>(now_in_seconds()));
    dictionary_write(info, kInfoFile, folder);
    object_free(info);
}

/* The archive goes into a fresh work folder of the root; then the package
   folder (the work folder itself for an archive without a top folder, else
   its top folder) takes the package's name in the root, and whatever else
   the archive held goes with the work folder. */
bool extract(Zip &zip, const char *archive, t_pathid root, const Contents &c)
{
    const std::string work = kWorkPrefix + std::string(c.name->s_name);
    t_pathid folder = 0;
    if (path_createnewfolder(root, work.c_str(), &folder) != 0)
        return false;
    bool placed = false;
    if (zip.unzip(archive, absolute_name(folder).c_str())) {
        if (c.info == kInfoFile)
            placed = path_renamefile(work.c_str(), root, c.name->s_name) == 0;
        else if (plain_name(c.top.c_str()))
            placed = path_movefile(folder, c.top.c_str(), root, c.name->s_name) == 0;
    }
    if (path_exists(root, work.c_str()))
        path_deletefolder(root, work.c_str());
    return placed;
}

bool holds_restart_type(t_pathid folder, const t_fourcc *types, short count, std::set<t_pathid> &seen)
{
    if (!seen.insert(folder).second)
        return false;
    return each_entry(folder, [&](t_fourcc type, char *name) {
        for (short i = 0; i < count; ++i)
            if (type == types[i])
                return true;
        t_pathid sub = 0;
        return type == kFolderType && path_getpath(folder, name, &sub) == 0 &&
               holds_restart_type(sub, types, count, seen);
    });
}

/* Keeps an archive whose queued install failed: it moves from the queue
   to the folder that holds the user root (else the Desktop), under a name
   not taken there. */
void keep_archive(t_pathid queue, const char *filename)
{
    const t_pathid root = packages_userroot(0);
    char root_name[MAX_PATH_CHARS];
    t_pathid keep = 0;
    if (!root || path_getname(root, root_name, &keep) != 0 || !keep)
        keep = path_desktopfolder();
    const std::string file = filename;
    const std::string suffix = file.substr(std::min(file.rfind('.'), file.size()));
    const std::string kept =
        keep ? untaken_base(keep, file.substr(0, file.size() - suffix.size()), suffix) + suffix : "";
    if (keep && path_movefile(queue, filename, keep, kept.c_str()) == 0)
        cpost("package installer: could not install '%s'; the archive is kept at '%s'\n", filename,
              absolute_name(keep, kept.c_str()).c_str());
    else
        cpost("package installer: could not install '%s'\n", filename);
}

} // namespace

bool packages_ismodified_iter(t_pathid folder, uint64_t time, std::set<t_pathid> &seen)
{
    if (!seen.insert(folder).second)
        return false;
    return each_entry(folder, [&](t_fourcc type, char *name) {
        uint64_t date = 0;
        t_pathid sub = 0;
        if (type != kFolderType || path_getpath(folder, name, &sub) != 0) {
            if (path_getfilemoddate(name, folder, &date) != 0 || date <= time)
                return false;
            cpost("Modified file %s found (mod: %" PRIu64 ", install: %" PRIu64 "\n", name, date, time);
            return true;
        }
        if (packages_ismodified_iter(sub, time, seen))
            return true;
        if (path_getmoddate(sub, &date) != 0 || date <= time)
            return false;
        cpost("Modified folder %s found (mod: %" PRIu64 ", install: %" PRIu64 "\n", name, date, time);
        return true;
    });
}

} // namespace vyl::packages

using namespace vyl::packages;

t_pathid packages_userroot(long create)
{
    State &s = state();
    if (s.user != PACKAGES_NO_FOLDER)
        return s.user;
    t_pathid product = path_uservylfolder();
    if (!product && create) {
        const t_pathid documents = path_userdocfolder();
        if (!documents || path_createfolder(documents, path_uservylfoldername(), &product) != 0)
            return 0;
    }
    t_pathid root = 0;
    if (!product || (path_getpath(product, "Packages", &root) != 0 &&
                     (!create || path_createfolder(product, "Packages", &root) != 0)))
        return 0;
    s.user = root;
    add_root(root);
    return root;
}

long packages_needsrestart(t_pathid path)
{
    if (!path)
        return 0;
    t_fourcc types[TYPELIST_MAX + 1];
    short count = 0;
    typelist_make(types, TYPELIST_EXTERNALS, &count);
    types[count++] = vyl_fourcc("jar ");
    std::set<t_pathid> seen;
    for (const char *const *name = packages_getsearchpaths(); *name; ++name) {
        t_pathid sub = 0;
        if (path_getpath(path, *name, &sub) == 0 && holds_restart_type(sub, types, count, seen))
            return 1;
    }
    return 0;
}

long packages_ismodified(t_symbol *name)
{
    t_dictionary *info = info_of(name);
    t_atom_long installed = 0;
    const t_pathid folder = folder_of(info);
    if (!folder || dictionary_getlong(info, gensym("installdate"), &installed) != 0)
        return 0;
    std::set<t_pathid> seen;
    return packages_ismodified_iter(folder, static_cast<uint64_t>(installed) + kModifiedSlack, seen) ? 1 : 0;
}

long packages_removepackage(t_symbol *name)
{
    State &s = state();
    t_dictionary *info = info_of(name);
    const t_pathid vol = folder_of(info);
    if (!info || !long_of(info, "removable", 0) || !vol)
        return -1;
    if (!s.in_startup) {
        packages_enablepackage_internal(name, 0, 0);
        if (packages_needsrestart(vol)) {
            if (!queue_append("remove", name->s_name))
                return -1;
            cpost("package installer: scheduling for deletion on restart\n");
            packages_removepackage_infodict(name);
            packages_notifymanager();
            return 1;
        }
    }
    // Only a folder directly inside the user root is ever deleted.
    const t_pathid own = static_cast<t_pathid>(long_of(info, "basevol", vol));
    char folder[MAX_PATH_CHARS];
    t_pathid parent = 0;
    watchers_stop();
    const bool deleted = path_getname(own, folder, &parent) == 0 && parent == packages_userroot(0) &&
                         path_deletefolder(parent, folder) == 0;
    watchers_start();
    packages_removepackage_infodict(name);
    packages_notifymanager();
    return deleted ? 0 : -1;
}

long packages_unpack(const char *filename, t_pathid folder, long replace, long stamp_it)
{
    State &s = state();
    Zip zip;
    char archive[MAX_PATH_CHARS];
    Contents c;
    if (!zip || !filename || path_topathname(folder, filename, archive) != 0 || !find_entries(zip, archive, c) ||
        !read_information(zip, archive, c))
        return -1;
    t_dictionary *registered = info_of(c.name);
    const t_pathid old = folder_of(registered);
    if (old && !replace)
        return -1;
    if (registered)
        packages_enablepackage_internal(c.name, 0, 0);
    const t_pathid root = packages_userroot(1);
    if (!root)
        return -1;
    if (!s.in_startup && (c.forcerestart || (old && packages_needsrestart(old))))
        return queue_install(filename, folder, c.name);
    watchers_stop();
    t_pathid installed = 0;
    if (!dispose_old_copy(root, c.name) || !extract(zip, archive, root, c) ||
        path_getpath(root, c.name->s_name, &installed) != 0) {
        watchers_start();
        return -1;
    }
    if (stamp_it)
        stamp(installed);
    s.removed.erase(c.name);
    if (packages_setactivedomain(c.name, PACKAGE_DOMAIN_USER) == 1)
        packages_enablepackage_internal(c.name, 1, 0);
    packages_notifymanager();
    watchers_start();
    return 0;
}

void packages_startup(void)
{
    State &s = state();
    if (inactive())
        return;
    s.started = true;
    packages_initpaths();
    s.in_startup = true;
    const t_pathid queue = queue_folder(false);
    t_dictionary *pending = nullptr;
    if (queue && dictionary_read(kQueueFile, queue, &pending) == 0 && pending) {
        for (const std::string &name : queued(pending, "remove"))
            packages_removepackage(gensym(name.c_str()));
        for (const std::string &name : queued(pending, "install"))
            if (plain_name(name.c_str()) && path_exists(queue, name.c_str()) &&
                packages_unpack(name.c_str(), queue, 1, 1) < 0)
                keep_archive(queue, name.c_str());
        path_deletefile(kQueueFile, queue);
        object_free(pending);
    }
    if (queue)
        path_deletefolder(preferences_folder(), kQueueFolder);
    s.in_startup = false;
}
