/*
 * The fast path cache.  Three tables: folders by path id (each owning its
 * file entries, in the folder's name order), base names (the name without
 * its type's suffix, lower case) listing every entry in the order added,
 * and full names (lower case) naming the first entry of that name, so the
 * first folder of the search path wins.  Lookups come from any thread and
 * refresh or drop entries, so every table is read and changed under the
 * cache's own lock; posts and file-system calls that may post are made
 * with it released only where no entry is kept across them.  Each cached
 * folder has a file watcher; its news reaches the cache's folder-changed
 * callback on the main thread.
 */
#include "vyl/internal/pathcache.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "path_internal.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathlist.h"
#include "vyl/filewatch.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/syslog.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/vyldb.h"

namespace {

// FILE_HAS_DUPLICATES goes on the entry that holds a full name when another file of the same
// lower-case name arrives. FILE_WARNED keeps that entry's duplicate warning from being posted
// twice, and FILE_SINGLE marks an entry added by itself, outside a cached folder. They are
// separate bits, so one entry can carry several.
enum { FILE_HAS_DUPLICATES = 1, FILE_WARNED = 2, FILE_SINGLE = 4 };

struct FolderEntry;

// The two name tables hold an entry by plain pointer, so it must go through forget() before it is
// freed. Its owner keeps it in a unique_ptr, so its address stays fixed while the owner's vector
// grows.
struct FileEntry {
    t_fourcc type = 0;
    t_symbol *name = nullptr;
    t_symbol *full = nullptr;
    t_symbol *base = nullptr;
    t_pathid path = 0;
    // Set when a base-name lookup cannot read the file's information; drop_gone() then frees the
    // flagged entries that belong to a folder.
    bool gone = false;
    bool alias = false; /* as the last file information read said */
    long flags = 0;
    uint64_t date = 0;
    uint64_t size = 0;
    // Null for an entry owned by the singles list, otherwise the folder whose files vector owns it
    // and has to free it.
    FolderEntry *folder = nullptr;
};

struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};

// Its entries point back to it, so its address must not change; the folders map holds it by
// unique_ptr for as long as it is cached. Members are destroyed in reverse order, so the watcher
// goes before the file entries.
struct FolderEntry {
    std::vector<std::unique_ptr<FileEntry>> files;
    uint64_t newest = 0;
    t_pathid path = 0;
    std::unique_ptr<void, ObjectFree> watch;
};

// Changes A to Z alone, whatever the locale. The bytes of accented UTF-8 letters pass unchanged,
// so two names that differ just in the case of such a letter stay two names.
std::string lower(const char *text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Applied to the last name of a folder and to file names alike. The comparison is exact, so
// "Node_Modules" is let through.
bool filtered(const char *name)
{
    return name[0] == '.' || std::strcmp(name, "node_modules") == 0;
}

// The caller's list is in order of preference, so a lower rank is better: with the list A, B, C,
// type B has rank 1. A type not in the list gives -1.
long rank_of(t_fourcc type, const t_fourcc *typelist, short numtypes)
{
    for (short i = 0; i < numtypes; ++i)
        if (typelist[i] == type)
            return i;
    return -1;
}

// Falls back on the bare name when no full name can be made, so a warning line still names the
// file.
std::string absolute(t_pathid path, const char *name)
{
    char out[MAX_PATH_CHARS];
    return path_topathname(path, name, out) == 0 ? out : name;
}

t_object *folder_watch_new(t_pathcache_fast *cache, t_pathid path);

} // namespace

struct _pathcache_fast {
    // A std::mutex cannot be taken twice by one thread, so code that holds it must not call the
    // public functions, which take it themselves. Being declared first it is destroyed last, after
    // the folders and their watchers.
    std::mutex lock;
    std::unordered_map<t_pathid, std::unique_ptr<FolderEntry>> folders;
    // No list in here is empty between calls, since forget() removes the key along with its last
    // entry. The number of keys is therefore the number of base names in use.
    std::unordered_map<t_symbol *, std::vector<FileEntry *>> basenames;
    std::unordered_map<t_symbol *, FileEntry *> files;
    std::vector<std::unique_ptr<FileEntry>> singles;
    bool keeps_duplicates = false;
    // Filled when keeps_duplicates is set: for a name, the folders of files that arrived when
    // their full name was already taken. A folder is listed once.
    std::unordered_map<t_symbol *, std::vector<t_pathid>> duplicates;
    t_pathcache_folderchanged changed = nullptr;
    void *context = nullptr;

    /* Caller holds the lock. */
    FileEntry *add(FolderEntry *folder, const char *name, t_pathid path, t_fourcc type, const t_fileref *ref);
    void forget(FileEntry *entry);
    FileEntry *locate(const char *asked, const t_fourcc *typelist, short numtypes, bool &gone_seen);
    void drop_gone(t_symbol *base);
    void erase_single(FileEntry *entry);
};

namespace {

/* The object of class "folder_entry" that owns a cached folder's watcher.
   Its "filechanged" hands the news on through a queue element, so the
   callback, which may well remove the folder and free this object, runs
   after the watcher's own clock has returned. */
struct t_folder_watch {
    t_object ob;
    t_pathcache_fast *cache;
    t_pathid path;
    void *watcher;
    t_qelem *report;
};

t_class *s_folder_watch_class = nullptr;

// The callback and its context are copied under the lock but called without it, because the
// callback may remove the folder, which takes the same lock. That removal also frees x, so x must
// not be touched after the call.
void folder_watch_report(t_folder_watch *x)
{
    t_pathcache_folderchanged changed;
    void *context;
    {
        std::lock_guard<std::mutex> guard(x->cache->lock);
        changed = x->cache->changed;
        context = x->cache->context;
    }
    if (changed)
        changed(context, x->path);
}

void folder_watch_filechanged(t_folder_watch *x, const char *, void *)
{
    qelem_set(x->report);
}

void folder_watch_free(t_folder_watch *x)
{
    // The watcher goes first, so that it cannot send "filechanged" to a queue element that has
    // already been freed.
    if (x->watcher)
        object_free(x->watcher);
    qelem_free(x->report);
}

t_object *folder_watch_new(t_pathcache_fast *cache, t_pathid path)
{
    if (!s_folder_watch_class) {
        s_folder_watch_class = class_new("folder_entry", nullptr, as_method(folder_watch_free),
                                         sizeof(t_folder_watch), nullptr, 0, 0);
        class_addmethod(s_folder_watch_class, as_method(folder_watch_filechanged), "filechanged", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), s_folder_watch_class);
    }
    auto *x = static_cast<t_folder_watch *>(object_alloc(s_folder_watch_class));
    if (!x)
        return nullptr;
    x->cache = cache;
    x->path = path;
    // The queue element must exist before the watcher starts, because a change reported at once
    // goes straight to it. If no watcher can be made the object is still returned, and the folder
    // is cached without news of changes.
    x->report = qelem_new(x, as_method(folder_watch_report));
    x->watcher = filewatcher_new(&x->ob, path, "");
    if (x->watcher)
        filewatcher_start(x->watcher);
    return &x->ob;
}

} // namespace

// The caller gets null for a filtered name, with nothing changed. Otherwise the entry joins both
// name tables and passes to its owner, the folder if there is one, else the singles list. The raw
// pointer stays good after that, since moving a unique_ptr does not move the entry.
FileEntry *_pathcache_fast::add(FolderEntry *folder, const char *name, t_pathid path, t_fourcc type,
                                const t_fileref *ref)
{
    if (filtered(name))
        return nullptr;
    auto entry = std::make_unique<FileEntry>();
    if (!type)
        fileformat_type(name, &type);
    char base[MAX_PATH_CHARS];
    vyl::files::copy_name(name, base);
    // The entry's own type alone decides which suffix goes. If that is ".wav", then "Kick.wav"
    // gets the full name "kick.wav" and the base name "kick".
    fileformat_stripsuffix(base, &type, 1);
    entry->type = type;
    entry->name = gensym(name);
    entry->full = gensym(lower(name).c_str());
    entry->base = gensym(lower(base).c_str());
    entry->path = path;
    entry->folder = folder;
    entry->flags = folder ? 0 : FILE_SINGLE;
    // A listed file brings its date and size along, which saves a file-system call. Without a
    // reference, or with a zero date, they are read from disk, and a failed read leaves both zero.
    if (ref && ref->fr_modified) {
        entry->date = ref->fr_modified;
        entry->size = ref->fr_size;
    } else {
        uint64_t created = 0, accessed = 0;
        if (path_getfiledatesandsize(name, path, &created, &entry->date, &accessed, &entry->size) != 0)
            entry->date = entry->size = 0;
    }
    FileEntry *raw = entry.get();
    // The first entry keeps the full name and is just marked. Later ones are still found through
    // their base name.
    auto first = files.find(raw->full);
    if (first == files.end()) {
        files.emplace(raw->full, raw);
    } else {
        first->second->flags |= FILE_HAS_DUPLICATES;
        if (keeps_duplicates) {
            std::vector<t_pathid> &where = duplicates[raw->name];
            if (std::find(where.begin(), where.end(), path) == where.end())
                where.push_back(path);
        }
    }
    basenames[raw->base].push_back(raw);
    if (folder) {
        folder->files.push_back(std::move(entry));
        folder->newest = std::max(folder->newest, raw->date);
    } else {
        singles.push_back(std::move(entry));
    }
    return raw;
}

// Unlists the entry without freeing it, so it has to run before the owner lets go. The full name
// is erased when it leads to this very entry; otherwise removing a later duplicate would unlist
// the first file of that name.
void _pathcache_fast::forget(FileEntry *entry)
{
    auto named = files.find(entry->full);
    if (named != files.end() && named->second == entry)
        files.erase(named);
    auto base = basenames.find(entry->base);
    if (base == basenames.end())
        return;
    std::vector<FileEntry *> &list = base->second;
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    if (list.empty())
        basenames.erase(base);
}

void _pathcache_fast::erase_single(FileEntry *entry)
{
    forget(entry);
    singles.erase(std::remove_if(singles.begin(), singles.end(),
                                 [entry](const std::unique_ptr<FileEntry> &e) { return e.get() == entry; }),
                  singles.end());
}

void _pathcache_fast::drop_gone(t_symbol *base)
{
    auto found = basenames.find(base);
    if (found == basenames.end())
        return;
    // The entries are collected before they are removed, because forget() shortens the list being
    // walked and may erase it altogether. Singles are passed over, as no folder owns them.
    std::vector<FileEntry *> gone;
    for (auto it = found->second.rbegin(); it != found->second.rend(); ++it)
        if ((*it)->gone && (*it)->folder)
            gone.push_back(*it);
    for (FileEntry *entry : gone) {
        forget(entry);
        auto &owned = entry->folder->files;
        owned.erase(std::remove_if(owned.begin(), owned.end(),
                                   [entry](const std::unique_ptr<FileEntry> &e) { return e.get() == entry; }),
                    owned.end());
    }
}

// A lookup takes one of two routes. Without types, or when the name ends in the suffix of a wanted
// type, the full-name table answers; otherwise the base-name list is searched for the best type.
// If ".wav" is wanted, "Kick.wav" is stripped to "kick", which differs from "kick.wav", and goes
// the first way, while "kick" goes the second. Both routes read the file's information from disk
// first, so a vanished file is not returned.
FileEntry *_pathcache_fast::locate(const char *asked, const t_fourcc *typelist, short numtypes, bool &gone_seen)
{
    if (numtypes < 1)
        typelist = nullptr;
    const std::string full_text = lower(asked);
    char base[MAX_PATH_CHARS];
    vyl::files::copy_name(full_text, base);
    if (typelist)
        fileformat_stripsuffix(base, typelist, numtypes);
    t_symbol *full = gensym(full_text.c_str());
    t_path_fileinfo info;
    if (!typelist || full_text != base) {
        auto found = files.find(full);
        if (found == files.end())
            return nullptr;
        FileEntry *entry = found->second;
        if (path_extendedfileinfo(entry->name->s_name, entry->path, &info, typelist, numtypes, 0) != 0) {
            // This unlinks the full name and frees nothing: the entry still belongs to its owner
            // and to its base-name list.
            files.erase(found);
            return nullptr;
        }
        entry->type = info.type;
        entry->alias = info.flags & PATH_FILEINFO_ALIAS;
        return entry;
    }
    auto found = basenames.find(gensym(base));
    if (found == basenames.end())
        return nullptr;
    FileEntry *best = nullptr;
    // Starts one past the worst rank, so a first match wins: with three types it is 3, against
    // ranks 0 to 2. Later entries need a strictly lower rank, so of two files of equal type the
    // one added earlier is kept.
    long best_rank = numtypes;
    for (FileEntry *entry : found->second) {
        if (path_extendedfileinfo(entry->name->s_name, entry->path, &info, typelist, numtypes, 0) != 0) {
            // Flagged here and removed after the loop, which is still walking this list.
            entry->gone = gone_seen = true;
            continue;
        }
        entry->type = info.type;
        entry->alias = info.flags & PATH_FILEINFO_ALIAS;
        const long rank = rank_of(info.type, typelist, numtypes);
        if (rank < 0)
            continue;
        // A file whose whole name is the one asked for beats a better type: "kick" finds the file
        // "kick" even if "kick.wav" ranks higher. The search stops there, so later entries are not
        // checked on disk.
        if (entry->full == full) {
            best = entry;
            break;
        }
        if (rank < best_rank) {
            best = entry;
            best_rank = rank;
        }
    }
    // The best entry survives this, because its file was read successfully in the loop above.
    if (gone_seen)
        drop_gone(found->first);
    return best;
}

namespace {

/* Shared, so a lookup on another thread keeps a replaced cache alive.
   Never destroyed: at exit its watchers would reach the watch service,
   which may already be gone. */
std::shared_ptr<t_pathcache_fast> &s_system = *new std::shared_ptr<t_pathcache_fast>;
// Guards which cache is the system's, not what is in it; the contents have the cache's own lock.
std::mutex s_system_lock;

std::shared_ptr<t_pathcache_fast> system_cache()
{
    std::lock_guard<std::mutex> guard(s_system_lock);
    return s_system;
}

/* The system's cache follows the search path: folders that joined it are
   added, folders that left it removed; the file database follows too. */
void follow_search_path()
{
    std::shared_ptr<t_pathcache_fast> held = system_cache();
    t_pathcache_fast *cache = held.get();
    if (!cache)
        return;
    std::vector<t_pathid> listed;
    for (t_pathid p = 0; path_getnext(path_listhead(PATHLIST_SEARCH), &p) == 0;)
        listed.push_back(p);
    // Stale folders are noted first and removed afterwards, because pathcache_fast_removefolder()
    // takes the lock itself and erases from the map walked here.
    std::vector<t_pathid> stale;
    {
        std::lock_guard<std::mutex> guard(cache->lock);
        for (const auto &folder : cache->folders)
            if (std::find(listed.begin(), listed.end(), folder.first) == listed.end())
                stale.push_back(folder.first);
    }
    for (t_pathid p : stale) {
        pathcache_fast_removefolder(cache, p);
        vyldb_removefolder(p);
    }
    // The database is told after the cache has taken the folder, so one already cached, or refused
    // for its name or because it cannot be opened, is not passed on.
    for (t_pathid p : listed)
        if (!pathcache_fast_containsfolder(cache, p) && pathcache_fast_addfolder(cache, p) == 0)
            vyldb_addfolder(p);
}

/* The system's cache's folder-changed callback.  A folder gone from disk
   leaves the search path with everything found inside it (the cache
   follows); a folder still there is rescanned for new and vanished
   subfolders and has its files read again, by the file database too. */
void follow_changed_folder(void *, t_pathid path)
{
    if (!path_exists(path, "")) {
        path_remove(path_listhead(PATHLIST_SEARCH), path, 1);
        return;
    }
    vyldb_enablenotifications(0);
    vyl::files::search_path_rescan(path);
    vyldb_enablenotifications(1);
    // The cache is fetched and asked after the rescan, since that may have changed the search path
    // and with it the cached folders.
    std::shared_ptr<t_pathcache_fast> held = system_cache();
    if (!held || !pathcache_fast_containsfolder(held.get(), path))
        return;
    // The removal has to come first: pathcache_fast_addfolder() leaves a folder it already holds
    // as it is, and the files would not be entered anew.
    pathcache_fast_removefolder(held.get(), path);
    pathcache_fast_addfolder(held.get(), path);
    vyldb_addfolder(path);
}

// Answers 1, not found, when there is no cache. The local reference keeps the cache alive until
// the lookup ends, even if path_freecache() runs meanwhile.
short system_lookup(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, short numtypes)
{
    std::shared_ptr<t_pathcache_fast> cache = system_cache();
    return cache ? pathcache_fast_locatefile(cache.get(), name, path, type, typelist, numtypes) : 1;
}

} // namespace

namespace vyl::files {

void search_path_changed()
{
    follow_search_path();
}

} // namespace vyl::files

extern "C" {

t_pathcache_fast *pathcache_fast_new(long slots)
{
    auto *cache = new (std::nothrow) _pathcache_fast;
    if (!cache)
        return nullptr;
    // A starting size, not a limit; the tables grow as needed. A count below 1 gives 101 buckets.
    const size_t buckets = static_cast<size_t>(slots < 1 ? 101 : slots);
    cache->folders.reserve(buckets);
    cache->basenames.reserve(buckets);
    cache->files.reserve(buckets);
    return cache;
}

void pathcache_fast_free(t_pathcache_fast *cache)
{
    delete cache;
}

void pathcache_fast_setfolderchangedcallback(t_pathcache_fast *cache, t_pathcache_folderchanged function,
                                             void *context)
{
    if (!cache)
        return;
    // Both are set under one lock, so a report cannot pair the new function with the old context.
    // A null function turns reports off.
    std::lock_guard<std::mutex> guard(cache->lock);
    cache->changed = function;
    cache->context = context;
}

// Returns 0 when the folder is cached, also if it was already, and -1 when it is filtered or
// cannot be opened.
long pathcache_fast_addfolder(t_pathcache_fast *cache, t_pathid path)
{
    char own[MAX_PATH_CHARS];
    if (!cache || path_topathname(path, "", own) != 0)
        return -1;
    char last[MAX_PATH_CHARS];
    path_namefrompathname(own, last);
    if (filtered(last))
        return -1;
    t_folderstate *state = path_openfolder(path);
    if (!state)
        return -1;
    auto folder = std::make_unique<FolderEntry>();
    folder->path = path;
    // Watching begins before the files are listed, so a change made during the listing can still
    // be reported.
    folder->watch.reset(folder_watch_new(cache, path));
    std::vector<t_fileref> refs;
    t_fileref ref;
    while (path_foldernextfileref(state, &ref, 0))
        refs.push_back(ref);
    path_closefolder(state);
    // The folder was read without the lock, so another thread may have added it in the meantime,
    // and this copy is then dropped. The guard is declared after the folder and so is destroyed
    // first, which means the copy and its watcher are freed with the lock released.
    std::lock_guard<std::mutex> guard(cache->lock);
    if (cache->folders.count(path))
        return 0;
    for (const t_fileref &r : refs)
        cache->add(folder.get(), r.fr_name->s_name, path, 0, &r);
    cache->folders.emplace(path, std::move(folder));
    return 0;
}

void pathcache_fast_removefolder(t_pathcache_fast *cache, t_pathid path)
{
    if (!cache)
        return;
    std::lock_guard<std::mutex> guard(cache->lock);
    auto found = cache->folders.find(path);
    if (found == cache->folders.end())
        return;
    // The name tables must let go of the entries before the erase below frees them with their
    // folder.
    for (const auto &entry : found->second->files)
        cache->forget(entry.get());
    cache->folders.erase(found);
}

long pathcache_fast_addfile(t_pathcache_fast *cache, const char *name, t_pathid path, t_fourcc type)
{
    if (!cache || !name)
        return -1;
    std::lock_guard<std::mutex> guard(cache->lock);
    return cache->add(nullptr, name, path, type, nullptr) ? 0 : -1;
}

long pathcache_fast_removefile(t_pathcache_fast *cache, const char *name)
{
    if (!cache || !name)
        return -1;
    std::lock_guard<std::mutex> guard(cache->lock);
    bool gone = false;
    // With no types, locate() goes by the full name, suffix included. An entry that belongs to a
    // folder is refused, as it leaves with its folder.
    FileEntry *entry = cache->locate(name, nullptr, 0, gone);
    if (!entry || entry->folder)
        return -1;
    cache->erase_single(entry);
    return 0;
}

long pathcache_fast_removefileinfolder(t_pathcache_fast *cache, const char *name, t_pathid path)
{
    // A zero path names no folder, so the file is removed by its name alone.
    if (!path)
        return pathcache_fast_removefile(cache, name);
    if (!cache || !name)
        return -1;
    std::lock_guard<std::mutex> guard(cache->lock);
    auto found = cache->files.find(gensym(name));
    if (found == cache->files.end())
        return -1;
    FileEntry *entry = found->second;
    if (entry->path != path) {
        entry->flags &= ~FILE_HAS_DUPLICATES;
        return 0;
    }
    if (entry->folder)
        return -1;
    cache->erase_single(entry);
    return 0;
}

// On success name is overwritten with the stored spelling, so "kick" may come back as "Kick.wav";
// the buffer needs room for more than was passed in. Returns 0 when found and 1 when not, and a
// miss leaves name, path and type as they were.
short pathcache_fast_locatefile(t_pathcache_fast *cache, char *name, t_pathid *path, t_fourcc *type,
                                const t_fourcc *typelist, short numtypes)
{
    if (!cache || !name || !path)
        return 1;
    std::vector<std::string> warnings;
    t_symbol *found_name;
    t_pathid found_path;
    bool alias;
    {
        std::lock_guard<std::mutex> guard(cache->lock);
        bool gone = false;
        FileEntry *entry = cache->locate(name, typelist, numtypes, gone);
        if (!entry)
            return 1;
        // The flag is set under the lock, so two threads finding the same file do not both warn.
        if ((entry->flags & FILE_HAS_DUPLICATES) && !(entry->flags & FILE_WARNED)) {
            entry->flags |= FILE_WARNED;
            warnings.push_back(std::string("you have multiple files in your search path with the name ") +
                               entry->name->s_name);
            warnings.push_back("  using this file: " + absolute(entry->path, entry->name->s_name));
            if (cache->keeps_duplicates) {
                warnings.push_back("here are the other files with this name:");
                for (t_pathid other : cache->duplicates[entry->name])
                    warnings.push_back("  " + absolute(other, entry->name->s_name));
            }
        }
        // Copied while locked, because another thread may free the entry as soon as the lock is
        // released.
        found_name = entry->name;
        found_path = entry->path;
        alias = entry->alias;
        if (type)
            *type = entry->type;
    }
    for (const std::string &line : warnings)
        object_warn(nullptr, "%s", line.c_str());
    vyl::files::copy_name(found_name->s_name, name);
    // Starts as the found folder, which is the answer for a file that is not an alias.
    t_pathid target = found_path;
    if (alias)
        path_resolvefile(name, found_path, &target);
    *path = target;
    return 0;
}

long pathcache_fast_containsfolder(t_pathcache_fast *cache, t_pathid path)
{
    if (!cache)
        return 0;
    std::lock_guard<std::mutex> guard(cache->lock);
    return cache->folders.count(path) ? 1 : 0;
}

void pathcache_fast_counts(t_pathcache_fast *cache, long *folders, long *files, long *basenames)
{
    if (!cache)
        return;
    std::lock_guard<std::mutex> guard(cache->lock);
    // Files are counted at their owners, because duplicates share one key in the full-name table:
    // two files "a.wav" in two folders count as 2.
    long all = 0;
    for (const auto &folder : cache->folders)
        all += static_cast<long>(folder.second->files.size());
    if (folders)
        *folders = static_cast<long>(cache->folders.size());
    if (files)
        *files = all + static_cast<long>(cache->singles.size());
    if (basenames)
        *basenames = static_cast<long>(cache->basenames.size());
}

void path_buildcache(void)
{
    std::shared_ptr<t_pathcache_fast> fresh(pathcache_fast_new(997), pathcache_fast_free);
    if (!fresh)
        return;
    // Set without the lock, since no other thread can reach this cache until it is stored below.
    fresh->keeps_duplicates = true;
    fresh->changed = follow_changed_folder;
    // Takes over the replaced cache, so that it is not freed while s_system_lock is held. It goes
    // when this function returns, or later if a lookup still uses it.
    std::shared_ptr<t_pathcache_fast> old;
    {
        std::lock_guard<std::mutex> guard(s_system_lock);
        old = std::move(s_system);
        s_system = fresh;
    }
    if (old)
        cocoa_utils_outputdebugstring("error: s_pathcache_fast is already allocated!");
    locatefile_setcache(system_lookup);
    // Fills the cache after it is installed, because follow_search_path() works on the system's
    // cache. Until a folder has been added, lookups for its files miss.
    follow_search_path();
}

t_pathcache_fast *path_getcache(void)
{
    return system_cache().get();
}

void path_freecache(void)
{
    // Lookups are unhooked before the cache is let go; one already running holds its own
    // reference.
    locatefile_setcache(nullptr);
    std::lock_guard<std::mutex> guard(s_system_lock);
    s_system.reset();
}

} // extern "C"
