/*
 * Finding and opening what a collective holds: entries by name (ASCII
 * case ignored, through an index of the lower-cased keys) and by type,
 * the search of a volume or of every collective, opening an entry as a
 * file, the entries' flags and names, and the search hook of a patcher
 * that came from a collective.  The files layer reaches these through its
 * hooks, which xpcoll_installhooks fills.
 */
#include <cstring>
#include <string>

#include "standalone.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/attr_args.h"
#include "vyl/typelist.h"

namespace {

// Files of this type are refused by xpcoll_filesearch while single_check() answers nonzero.
constexpr t_fourcc k_external = vyl_fourcc("iLaX");

// The one test of whether an entry answers a lookup. Hidden entries never do, whatever is asked. A
// null key asks for the main entry and leaves the type out of it. Otherwise the keys are compared
// as pointers, which works because equal names share one symbol, so the key must come from
// xpcoll_key. Type 0 accepts any type.
bool matches(const t_xpcentry &e, t_symbol *key, t_fourcc type)
{
    if (e.e_flags & XPCENTRY_HIDDEN)
        return false;
    if (!key)
        return (e.e_flags & XPCENTRY_MAIN) != 0;
    return e.e_key == key && (type == 0 || type == e.e_type);
}

// Returns the first entry that matches, or null. The entry stays the property of the collective,
// so callers must not free it. A null collective is accepted, and a null name finds the main entry
// by walking the list, as the index is by name only.
t_xpcentry *find_entry(t_xpcoll *x, t_symbol *name, t_fourcc type)
{
    if (!x)
        return nullptr;
    if (!name) {
        for (const auto &e : x->c_contents->entries)
            if (matches(*e, nullptr, 0))
                return e.get();
        return nullptr;
    }
    t_symbol *key = xpcoll_key(name->s_name);
    auto at = x->c_contents->by_key.find(key);
    if (at == x->c_contents->by_key.end())
        return nullptr;
    // One key may stand for several entries, for instance two that differ in type or where the
    // first is hidden, so the search goes on until one matches.
    for (t_xpcentry *e : at->second)
        if (matches(*e, key, type))
            return e;
    return nullptr;
}

// Keeps null as null, which find_entry then reads as a request for the main entry.
t_symbol *name_symbol(const char *name)
{
    return name ? gensym(name) : nullptr;
}

/* The file now opened from the collective holds a reference to it. */
void attach(t_xpcoll *x, t_filehandle file)
{
    // openfile and openentry come here only after a successful open, so a failed one leaves no
    // reference behind.
    xpcoll_reference(x);
    sysfile_setobject(file, &x->c_ob);
}

/* A copy of the entry's bytes from the collective's memory block. */
long open_in_memory(t_xpcoll *x, const t_xpcentry &e, t_filehandle *file)
{
    t_ptr_size length = 0;
    // The range is checked before anything is allocated: offset 100 with size 50 is refused when
    // the block is 120 bytes long, as 150 is past its end. The sum is taken in 64 bits, so two
    // 32-bit values cannot wrap round to a small one.
    if (!x->c_file || sysfile_geteof(x->c_file, &length) != 0 || uint64_t(e.e_offset) + e.e_size > length ||
        sysfile_setpos(x->c_file, SYSFILE_FROMSTART, t_ptr_int(e.e_offset)) != 0)
        return -1;
    t_handle copy = sysmem_newhandle(t_ptr_int(e.e_size));
    t_ptr_size n = e.e_size;
    // An empty entry skips the read and gives an empty file. For the others a short read counts as
    // a failure.
    if (!copy || (e.e_size && (sysfile_read(x->c_file, &n, *copy) != 0 || n != e.e_size)) ||
        sysfile_openhandle(copy, SYSFILE_OWNED, file) != 0) {
        if (copy)
            sysmem_freehandle(copy);
        return -1;
    }
    return 0;
}

// Opens the collective's own file anew and narrows that handle to the entry's bytes, so each
// opened entry has its own handle. The range check is the one open_in_memory makes, here against
// the length of the file on disk.
long open_on_disk(t_xpcoll *x, const t_xpcentry &e, t_filehandle *file)
{
    if (!x->c_name || path_opensysfile(x->c_name->s_name, x->c_path, file, PATH_READ_PERM) != 0)
        return -1;
    t_ptr_size length = 0;
    if (sysfile_geteof(*file, &length) != 0 || uint64_t(e.e_offset) + e.e_size > length ||
        sysfile_subfile(*file, e.e_offset, e.e_size) != 0) {
        // The handle was already stored for the caller, so it is closed and cleared before the
        // failure is reported.
        sysfile_close(*file);
        *file = nullptr;
        return -1;
    }
    return 0;
}

/* The object of the innermost event context of a patcher from a
   collective that has a volume; contexts of objects without one are
   skipped and reported. */
t_object *context_patcher()
{
    for (t_eventcontext *ec = eventcontext_get(); ec; ec = ec->ec_previous) {
        if (ec->ec_class != EVENTCONTEXT_CLASS_PASTE || !ec->ec_object)
            continue;
        if (object_attr_getlong(ec->ec_object, gensym("vol")) > 0)
            return ec->ec_object;
        t_symbol *file = object_attr_getsym(ec->ec_object, gensym("filename"));
        cpost("bad trigger of collective load for patcher %s\n", file ? file->s_name : "");
    }
    return nullptr;
}

} // namespace

extern "C" {

t_xpcentry *xpcoll_getnamedentry(t_xpcoll *x, t_symbol *name)
{
    return find_entry(x, name, 0);
}

t_xpcentry *xpcoll_gettypenamedentry(t_xpcoll *x, t_symbol *name, t_fourcc type)
{
    return find_entry(x, name, type);
}

// Goes through the registered collectives in order, and the first that holds the name wins, either
// as an entry or as a file in its temp folder. Those marked XPCOLL_NOSEARCH are passed over;
// use_disk in the merge sets that mark for a moment to keep its collective out of lookups by name.
t_xpcoll *xpcoll_fromname(t_symbol *name)
{
    if (!name)
        return nullptr;
    for (size_t i = 0; t_xpcoll *x = xpcoll_registry_at(i); ++i) {
        if (x->c_flags & XPCOLL_NOSEARCH)
            continue;
        if (find_entry(x, name, 0) || xpcoll_filesearch_tempfolder(x, name->s_name, nullptr, 0, nullptr, nullptr) == 0)
            return x;
    }
    return nullptr;
}

// The pattern is a plain substring of the key, not a wildcard. Hidden entries are included, since
// matches is not asked. The caller owns the returned array and frees it, but not the entries it
// points to. With no match, or when memory runs out, the results stay null and 0.
void xpcoll_getmatchingentries(t_xpcoll *x, t_symbol *pattern, t_xpcentry ***entries, long *count)
{
    if (!entries || !count)
        return;
    *entries = nullptr;
    *count = 0;
    if (!x || !pattern)
        return;
    std::vector<t_xpcentry *> found;
    for (const auto &e : x->c_contents->entries)
        if (e->e_key && std::strstr(e->e_key->s_name, pattern->s_name))
            found.push_back(e.get());
    if (found.empty())
        return;
    *entries = reinterpret_cast<t_xpcentry **>(sysmem_newptr(t_ptr_int(found.size() * sizeof(t_xpcentry *))));
    if (!*entries)
        return;
    std::memcpy(*entries, found.data(), found.size() * sizeof(t_xpcentry *));
    *count = long(found.size());
}

// Volume 0 searches every collective by name, any other value only the collective of that volume.
// Returns 0 when found and -1 otherwise, and writes the results only through pointers that are not
// null.
short xpcoll_filesearch(const char *name, short volume, short *path, t_fourcc *type, const t_fourcc *types, short count,
                        long *lowpriority)
{
    t_xpcoll *x = volume ? xpcoll_fromvolid(volume) : xpcoll_fromname(name_symbol(name));
    if (!x || x->c_volume == 0)
        return -1;
    // The temp folder comes first, so an extracted file hides the entry of the same name and is
    // never low priority.
    if (xpcoll_filesearch_tempfolder(x, name, types, count, path, type) == 0) {
        if (lowpriority)
            *lowpriority = 0;
        return 0;
    }
    t_xpcentry *e = find_entry(x, name_symbol(name), 0);
    if (!e || !typelist_included(e->e_type, types, count) || (e->e_type == k_external && single_check()))
        return -1;
    // The path reported for an entry is the collective's volume number, which xpcoll_openfile
    // later turns back into the collective.
    if (path)
        *path = x->c_volume;
    if (type)
        *type = e->e_type;
    if (lowpriority)
        *lowpriority = (e->e_flags & XPCENTRY_LOWPRIORITY) ? 1 : 0;
    return 0;
}

// Like xpcoll_filesearch with a known volume, but without the search by name across collectives
// and without the single_check test.
short xpcoll_gettype(const char *name, short volume, const t_fourcc *types, short count, t_fourcc *type)
{
    t_xpcoll *x = xpcoll_fromvolid(volume);
    if (!x)
        return -1;
    if (xpcoll_filesearch_tempfolder(x, name, types, count, nullptr, type) == 0)
        return 0;
    t_xpcentry *e = find_entry(x, name_symbol(name), 0);
    if (!e || !typelist_included(e->e_type, types, count))
        return -1;
    if (type)
        *type = e->e_type;
    return 0;
}

uint64_t xpcoll_getentryflags(t_xpcoll *x, t_symbol *name)
{
    // Here a null name means no entry, unlike in find_entry, so the main entry's flags are not
    // reached by accident.
    t_xpcentry *e = name ? find_entry(x, name, 0) : nullptr;
    return e ? e->e_flags : 0;
}

void xpcoll_setentryflags(t_xpcoll *x, t_symbol *name, uint64_t flags)
{
    if (t_xpcentry *e = name ? find_entry(x, name, 0) : nullptr)
        e->e_flags = flags;
}

void xpcoll_renameentry(t_xpcoll *x, t_symbol *name, t_symbol *newname)
{
    // A null name is passed on and so renames the main entry; only a missing new name makes this
    // do nothing.
    if (t_xpcentry *e = newname ? find_entry(x, name, 0) : nullptr)
        xpcentry_setname(e, newname->s_name);
}

long xpcoll_haslowpriority(t_xpcoll *x)
{
    if (!x)
        return 0;
    for (const auto &e : x->c_contents->entries)
        if (e->e_flags & XPCENTRY_LOWPRIORITY)
            return 1;
    return 0;
}

long xpcoll_openentry(t_xpcoll *x, t_xpcentry *entry, t_filehandle *file)
{
    if (!x || !entry || !file)
        return -1;
    *file = nullptr;
    // A collective held in memory has no file of its own to open again, so its entries are copied
    // out; the others are read in place from disk.
    const long err = x->c_path == XPCOLL_MEMORY_PATH ? open_in_memory(x, *entry, file) : open_on_disk(x, *entry, file);
    if (err != 0)
        return -1;
    attach(x, *file);
    return 0;
}

// Tries three sources: the ordinary file search when the volume is no collective's, then the
// extracted copy in the temp folder, then the entry itself. The permission applies to the first
// two only, as an entry opened from disk is opened for reading.
short xpcoll_openfile(const char *name, short volume, t_filehandle *file, short permission)
{
    if (!file)
        return -1;
    *file = nullptr;
    t_xpcoll *x = xpcoll_fromvolid(volume);
    if (!x) {
        if (!name)
            return -1;
        // The search takes a writable name, and the open below uses the name as the search left
        // it.
        char found[MAX_PATH_CHARS];
        std::snprintf(found, sizeof found, "%s", name);
        t_pathid where = 0;
        t_fourcc type = 0;
        if (locatefile_extended(found, &where, &type, nullptr, 0) != 0)
            return -1;
        return path_opensysfile(found, where, file, permission) == 0 ? 0 : -1;
    }
    // An extracted file is opened where it was written, as it may have
    // changed since.
    short extracted = 0;
    if (xpcoll_filesearch_tempfolder(x, name, nullptr, 0, &extracted, nullptr) == 0) {
        // If the extracted file exists but cannot be opened, the call fails and does not fall back
        // to the entry.
        if (path_opensysfile(name, extracted, file, permission) != 0)
            return -1;
        attach(x, *file);
        return 0;
    }
    t_xpcentry *e = find_entry(x, name_symbol(name), 0);
    return e ? short(xpcoll_openentry(x, e, file)) : -1;
}

// Looks for a file in the collective of the patcher now being loaded. Returns 0 when found and 1
// when not. A low priority hit also returns 1, though path and type were filled in, so callers
// must go by the result and not by those values.
short event_locatefile_collectiveload(char *name, short *path, t_fourcc *type, const t_fourcc *types, short count)
{
    t_object *patcher = name ? context_patcher() : nullptr;
    if (!patcher)
        return 1;
    const short volume = short(object_attr_getlong(patcher, gensym("vol")));
    long low = 0;
    if (xpcoll_filesearch(name, volume, path, type, types, count, &low) == 0)
        return low ? 1 : 0;
    // The name as given was not found, so it is tried with the suffixes that go with the types.
    // The caller's name changes only when a candidate is accepted.
    const bool found = vyl::files::each_suffixed_name(name, types, count, [&](const char *candidate) {
        if (xpcoll_filesearch(candidate, volume, path, type, types, count, &low) != 0)
            return false;
        std::strcpy(name, candidate);
        return true;
    });
    return found && !low ? 0 : 1;
}

void xpcoll_installhooks(void)
{
    g_files_hooks.volume_openfile = xpcoll_openfile;
    g_files_hooks.volume_gettype = xpcoll_gettype;
    g_files_hooks.volume_filesearch = xpcoll_filesearch;
    g_files_hooks.volume_contextsearch = event_locatefile_collectiveload;
}

} // extern "C"
