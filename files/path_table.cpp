/*
 * The path table: one path object per folder named, in slots that are kept
 * for the whole run, so a path id (-slot) stays valid; only a folder that
 * was made for a while and taken away again (a collective's temporary
 * folder) gives its slot, and those of the folders inside it, back.  One
 * lock guards everything: copies out of the table take it shared; growth,
 * new entries and lookups take it exclusively, because a lookup fills the
 * names and keys of entries in place as it compares.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "path_internal.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/pathobject.h"

/* The record plug-ins allocate as probes: id, reference, name, key. */
static_assert(sizeof(FSRef) == 80 && offsetof(t_pathobject, po_ref) == 2 &&
                  offsetof(t_pathobject, po_name) == 82 && offsetof(t_pathobject, po_key) == 2136,
              "pathobject layout");

namespace {

constexpr long kInitialSlots = 1024;
constexpr long kGrowth = 512;
constexpr long kMostSlots = 32768; /* ids are 16-bit */

/* A folder's identity on disk: device and inode number. */
struct Identity {
    uint64_t dev, ino;
    bool operator==(const Identity &o) const
    {
        return dev == o.dev && ino == o.ino;
    }
};

struct IdentityHash {
    size_t operator()(const Identity &i) const
    {
        return std::hash<uint64_t>()(i.ino * 31 + i.dev);
    }
};

struct Table {
    std::shared_mutex lock;
    std::vector<t_pathobject *> slots; /* slot 0 is never used */
    long highest = 0;
    /* The slots of each identity, in slot order: a record can only match
       one of the same identity, so a lookup reads these alone. */
    std::unordered_map<Identity, std::vector<long>, IdentityHash> by_identity;
};

Identity identity_of(const t_pathobject *po)
{
    const vyl::files::RefData d = vyl::files::ref_data(po->po_ref);
    return {d.dev, d.ino};
}

/* Entries live until the process ends, so the table is never taken down. */
Table &table()
{
    static Table &t = *new Table;
    return t;
}

/* Caller holds the lock exclusively. */
bool resize_slots(Table &t, long count)
{
    if (count <= t.highest || count > kMostSlots)
        return false;
    try {
        t.slots.resize(static_cast<size_t>(count), nullptr);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool ensure_table(Table &t)
{
    return !t.slots.empty() || resize_slots(t, kInitialSlots);
}

void set_name(t_pathobject *po, const std::string &posix)
{
    vyl::files::copy_name(posix, po->po_name);
    po->po_key = pathobject_revlowerhash(po->po_name);
}

void clear_name(t_pathobject *po)
{
    po->po_name[0] = '\0';
    po->po_key = nullptr;
}

/* The name of a record made from a reference, read from it while it still
   names the folder. */
void fill_name(t_pathobject *po)
{
    if (po->po_name[0])
        return;
    char path[MAX_PATH_CHARS];
    if (FSRefMakePathFormC(&po->po_ref, path, sizeof path) == 0)
        set_name(po, path);
}

/* A record whose name is unknown or no longer names its folder. */
bool stale(const t_pathobject *po)
{
    return !po->po_name[0] || vyl::files::ref_live_path(po->po_ref) != po->po_name;
}

/* A moved or renamed folder keeps its identity; the record that still has
   the old name takes the new one. */
bool adopt_new_name(t_pathobject *a, t_pathobject *b)
{
    bool a_stale = stale(a), b_stale = stale(b);
    if (a_stale == b_stale)
        return false;
    t_pathobject *old = a_stale ? a : b, *fresh = a_stale ? b : a;
    set_name(old, fresh->po_name);
    vyl::files::ref_moved_to(&old->po_ref, fresh->po_name);
    return true;
}

/* The caller holds the lock exclusively when a or b is a table entry. */
long equal_locked(t_pathobject *a, t_pathobject *b)
{
    if (a->po_path && b->po_path)
        return a->po_path == b->po_path;
    fill_name(a);
    fill_name(b);
    if (a->po_key && a->po_key == b->po_key) {
        if (vyl::files::same_ref(a->po_ref, b->po_ref))
            return 1;
        /* The folder that once had this name was moved or replaced. */
        for (t_pathobject *po : {a, b})
            if (stale(po)) {
                clear_name(po);
                fill_name(po);
            }
        return 0;
    }
    return vyl::files::same_ref(a->po_ref, b->po_ref) && adopt_new_name(a, b) ? 1 : 0;
}

/* Equal records name one folder, so only entries of the record's identity
   are compared (an entry's identity never changes, a move keeps it). */
t_pathid lookup_locked(Table &t, t_pathobject *po)
{
    if (po->po_path) {
        const long slot = -static_cast<long>(po->po_path);
        return slot > 0 && slot <= t.highest && t.slots[static_cast<size_t>(slot)] ? po->po_path : 0;
    }
    if (!vyl::files::ref_data(po->po_ref).valid)
        return 0;
    auto found = t.by_identity.find(identity_of(po));
    if (found == t.by_identity.end())
        return 0;
    for (long s : found->second) {
        t_pathobject *entry = t.slots[static_cast<size_t>(s)];
        if (entry && equal_locked(entry, po)) {
            po->po_path = static_cast<t_pathid>(-s);
            return po->po_path;
        }
    }
    return 0;
}

t_pathid enter_locked(Table &t, t_pathobject *po)
{
    if (!ensure_table(t))
        return 0;
    auto *entry = reinterpret_cast<t_pathobject *>(sysmem_newptr(sizeof(t_pathobject)));
    if (!entry)
        return 0;
    std::memcpy(entry, po, sizeof *entry);
    for (;;) {
        for (long s = 1; s < static_cast<long>(t.slots.size()); ++s) {
            if (t.slots[static_cast<size_t>(s)])
                continue;
            t.slots[static_cast<size_t>(s)] = entry;
            if (vyl::files::ref_data(entry->po_ref).valid) {
                std::vector<long> &same = t.by_identity[identity_of(entry)];
                same.insert(std::upper_bound(same.begin(), same.end(), s), s);
            }
            entry->po_path = po->po_path = static_cast<t_pathid>(-s);
            if (s > t.highest)
                t.highest = s;
            return po->po_path;
        }
        if (!resize_slots(t, static_cast<long>(t.slots.size()) + kGrowth)) {
            sysmem_freeptr(entry);
            return 0;
        }
    }
}

/* Caller holds the lock exclusively. */
void release_locked(Table &t, long slot)
{
    t_pathobject *entry = t.slots[static_cast<size_t>(slot)];
    if (vyl::files::ref_data(entry->po_ref).valid) {
        auto same = t.by_identity.find(identity_of(entry));
        if (same != t.by_identity.end()) {
            same->second.erase(std::remove(same->second.begin(), same->second.end(), slot), same->second.end());
            if (same->second.empty())
                t.by_identity.erase(same);
        }
    }
    t.slots[static_cast<size_t>(slot)] = nullptr;
    sysmem_freeptr(entry);
}

t_pathobject *entry_locked(Table &t, t_pathid path)
{
    long slot = -static_cast<long>(path);
    if (path >= 0 || slot >= static_cast<long>(t.slots.size()))
        return nullptr;
    t_pathobject *entry = t.slots[static_cast<size_t>(slot)];
    if (!entry)
        cpost("path_indexlookup: NULL pointer at %ld\n", slot);
    return entry;
}

} // namespace

namespace vyl::files {

long path_table_slots()
{
    Table &t = table();
    std::shared_lock<std::shared_mutex> lock(t.lock);
    return static_cast<long>(t.slots.size());
}

} // namespace vyl::files

extern "C" {

/* The default folder (id 0) comes with the search path; until then it has
   no entry here. */
t_pathobject *path_indexlookup(t_pathid path)
{
    Table &t = table();
    std::shared_lock<std::shared_mutex> lock(t.lock);
    return entry_locked(t, path);
}

void path_forgetfolder(t_pathid path)
{
    Table &t = table();
    std::unique_lock<std::shared_mutex> lock(t.lock);
    const long slot = -static_cast<long>(path);
    if (path >= 0 || slot >= static_cast<long>(t.slots.size()) || !t.slots[static_cast<size_t>(slot)])
        return;
    fill_name(t.slots[static_cast<size_t>(slot)]);
    const std::string folder = t.slots[static_cast<size_t>(slot)]->po_name;
    for (long s = 1; !folder.empty() && s <= t.highest; ++s) {
        const t_pathobject *entry = t.slots[static_cast<size_t>(s)];
        if (!entry)
            continue;
        const std::string name = entry->po_name;
        if (s == slot || (name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0 &&
                          name[folder.size()] == '/'))
            release_locked(t, s);
    }
}

long path_allocate_internal(long count, long lock)
{
    Table &t = table();
    std::unique_lock<std::shared_mutex> guard(t.lock, std::defer_lock);
    if (lock)
        guard.lock();
    return resize_slots(t, count) ? 0 : -1;
}

long pathobject_frompath(t_pathobject *po, t_pathid path)
{
    if (!po)
        return -1;
    Table &t = table();
    std::shared_lock<std::shared_mutex> lock(t.lock);
    const t_pathobject *entry = entry_locked(t, path);
    if (!entry)
        return -1;
    std::memcpy(po, entry, sizeof *po);
    return 0;
}

t_pathid pathobject_lookup(t_pathobject *po)
{
    if (!po)
        return 0;
    Table &t = table();
    std::unique_lock<std::shared_mutex> lock(t.lock);
    return lookup_locked(t, po);
}

t_pathid path_newfrompathobject(t_pathobject *po)
{
    if (!po)
        return 0;
    Table &t = table();
    std::unique_lock<std::shared_mutex> lock(t.lock);
    return enter_locked(t, po);
}

/* Lookup and entry under one hold of the lock, so that two threads naming
   the same new folder get the same id. */
t_pathid pathobject_genpath(t_pathobject *po)
{
    if (!po)
        return 0;
    if (po->po_path)
        return po->po_path;
    Table &t = table();
    std::unique_lock<std::shared_mutex> lock(t.lock);
    if (t_pathid found = lookup_locked(t, po))
        return found;
    return enter_locked(t, po);
}

t_pathid pathobject_genpath_dir(t_pathobject *po)
{
    return pathobject_genpath(po);
}

t_pathid pathobject_genpath_pack(t_pathobject *po)
{
    return pathobject_genpath(po);
}

long pathobject_equal(t_pathobject *a, t_pathobject *b)
{
    if (!a || !b)
        return 0;
    Table &t = table();
    std::unique_lock<std::shared_mutex> lock(t.lock);
    return equal_locked(a, b);
}

t_symbol *pathobject_revlowerhash(const char *name)
{
    if (!name)
        return nullptr;
    std::string key(name, strnlen(name, MAX_PATH_CHARS));
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return gensym(std::string(key.rbegin(), key.rend()).c_str());
}

} // extern "C"
