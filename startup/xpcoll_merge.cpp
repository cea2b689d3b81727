/*
 * Unfreezing a device: each entry of its collective is compared with the
 * file of that name the search path finds, gets a merge action (which the
 * user may change for a conflict), and the merge writes the collective's
 * files into the device's folder, keeping a copy of whatever it replaces,
 * or of the collective's version it does not use, in one dated
 * "discarded" folder per merge.  A disk file is overwritten only once its
 * copy was kept.
 */
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "startup_internal.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/attr_args.h"

namespace fs = std::filesystem;

namespace {

constexpr t_fourcc k_folder = vyl_fourcc("fold");
constexpr t_fourcc k_external = vyl_fourcc("iLaX");
constexpr t_fourcc k_json = vyl_fourcc("JSON");

// The state of one run over the entries, built on the stack by xpcoll_initmerge or xpcoll_merge.
// The two folder ids begin at 0, meaning not made yet, and are filled at first use so that the
// whole run shares them.
struct MergeContext {
    t_xpcoll *collective;
    t_object *patcher;
    // Bit 1 includes the main entry, which is otherwise left alone; bit 2 keeps the written files
    // within the device folder, as destination shows.
    long flags;
    short parent;
    std::string folder_name;
    short device_folder = 0;
    short discarded = 0;
    // Only initmerge_entry sets these two, and xpcoll_initmerge returns them as bits.
    bool some_lowpriority = false;
    bool lowpriority_missing = false;
};

bool is_main(const t_xpcentry *e)
{
    return (e->e_flags & XPCENTRY_MAIN) != 0;
}

bool is_lowpriority(const t_xpcentry *e)
{
    return (e->e_flags & XPCENTRY_LOWPRIORITY) != 0;
}

// Externals are compared by date alone. With equal dates but sizes 10 and 12, a text file differs
// from its disk version while an external counts as the same.
bool same_as_disk(const t_xpcentry *e)
{
    return e->e_date == e->e_diskdate && (e->e_type == k_external || e->e_size == e->e_disksize);
}

// Makes the folder at first need, so a merge that writes nothing creates nothing. Returns 0 when
// there is no folder name or it could not be made; a failure is not remembered, and the next call
// tries again.
short device_folder(MergeContext &c)
{
    if (!c.device_folder && !c.folder_name.empty()) {
        t_pathid made = 0;
        if (path_createfolder(c.parent, c.folder_name.c_str(), &made) == 0)
            c.device_folder = short(made);
    }
    return c.device_folder;
}

/* "discarded/discarded_<local date and time>" in the device folder, made
   once per merge. */
short discarded_folder(MergeContext &c)
{
    // The id is kept after the first success, so one merge stays in one folder even when it runs
    // on into another second.
    if (c.discarded || !device_folder(c))
        return c.discarded;
    t_pathid top = 0, made = 0;
    if (path_createfolder(c.device_folder, "discarded", &top) != 0)
        return 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 is written as 03. With zero
    // padding and the largest unit first, the names sort by time.
    std::snprintf(name, sizeof name, "discarded_%.4d-%.2d-%.2d_%.2d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (path_createfolder(short(top), name, &made) == 0)
        c.discarded = short(made);
    return c.discarded;
}

// The full path a file would have in the folder, whether or not it exists. It is used for messages
// only; the file calls take the folder id and the name.
std::string potential_name(short folder, const char *name)
{
    char out[MAX_PATH_CHARS] = {};
    path_topotentialname(folder, name, out, 0);
    return out;
}

/* The entry's bytes as a new file in the folder, dated like the entry. */
bool write_entry(t_xpcoll *x, t_xpcentry *e, short folder)
{
    const char *name = e->e_name->s_name;
    t_filehandle from = nullptr, to = nullptr;
    if (!plain_name(name) || xpcoll_openentry(x, e, &from) != 0)
        return false;
    t_handle bytes = nullptr;
    bool written =
        sysfile_readtohandle(from, &bytes) == KERNEL_ERR_NONE && path_createsysfile(name, folder, e->e_type, &to) == 0;
    // The bytes are in memory by now, or the read has failed, so the source is closed on both
    // paths before the target is written.
    sysfile_close(from);
    if (written) {
        t_ptr_size count = t_ptr_size(sysmem_handlesize(bytes));
        written = sysfile_write(to, &count, *bytes) == KERNEL_ERR_NONE;
        // The close stands first in the expression so that it runs even after a failed write; the
        // other way round, a failure would leave the file open.
        written = sysfile_close(to) == KERNEL_ERR_NONE && written; // a failure keeps what was there
        // The date is set after the close, since writing would change it again. An entry without a
        // date keeps the time of writing.
        if (written && e->e_date)
            path_setfilemoddate(name, folder, e->e_date);
    }
    if (bytes)
        sysmem_freehandle(bytes);
    return written;
}

bool write_external(t_xpcoll *x, t_xpcentry *e, short folder)
{
    return xpcoll_writemachoextern(x, e, e->e_name->s_name, e->e_name->s_name, folder, 1) == 0;
}

/* Keeps the disk's version in the discarded folder before it is
   replaced; false when it could not be kept. */
bool keep_disk_version(MergeContext &c, t_xpcentry *e)
{
    const short kept = discarded_folder(c);
    const char *name = e->e_name->s_name;
    const std::string from = potential_name(e->e_diskpath, name), to = potential_name(kept, name);
    // A folder id of 0 ends the test before any copy is tried. Externals and folders go through
    // the recursive copy, other files through the plain one.
    const bool copied = kept && (e->e_type == k_external || e->e_type == k_folder
                                     ? xpcoll_copymachoextern(nullptr, e, kept) == 0
                                     : path_copyfile(e->e_diskpath, name, kept, name) == 0);
    post(copied ? "copied original disk file from %s to %s\n" : "error copying original disk file from %s to %s\n",
         from.c_str(), to.c_str());
    return copied;
}

// A file with no disk version goes into the device folder. One with a disk version is written over
// it, unless bit 2 is set and its path does not begin with the device folder's; then it goes into
// the device folder too. May return 0, which use_collective reports as an error.
short destination(MergeContext &c, const t_xpcentry *e)
{
    const short own = device_folder(c);
    if (!e->e_diskpath)
        return own;
    if (!(c.flags & 2))
        return e->e_diskpath;
    char disk[MAX_PATH_CHARS] = {}, inside[MAX_PATH_CHARS] = {};
    path_topathname(e->e_diskpath, "", disk);
    path_topathname(own, "", inside);
    return own && std::strncmp(disk, inside, std::strlen(inside)) == 0 ? e->e_diskpath : own;
}

void use_collective(MergeContext &c, t_xpcentry *e)
{
    // The disk file is replaced only when its copy was kept.
    if (e->e_diskpath < 0 && !keep_disk_version(c, e))
        return;
    const short to = destination(c, e);
    const char *name = e->e_name->s_name;
    const std::string where = potential_name(to, name);
    char folder[MAX_PATH_CHARS] = {}, rest[MAX_PATH_CHARS] = {};
    // A name such as "samples/zipfolder" stands for a whole folder: the scan gives "samples" and
    // "zipfolder". The length test comes first because the scan itself sets no limit, and neither
    // part can be longer than the name.
    if (std::strlen(name) < MAX_PATH_CHARS && std::sscanf(name, "%[^/]/%s", folder, rest) == 2 &&
        std::strcmp(rest, "zipfolder") == 0) {
        // Nothing is written for such an entry. The message only tells whether the folder is there
        // at the destination.
        t_pathid found = 0;
        post(path_getpath(to, folder, &found) == 0 ? "folder written to %s\n" : "error writing folder to %s\n",
             potential_name(to, folder).c_str());
        return;
    }
    const bool written =
        to && (e->e_type == k_external ? write_external(c.collective, e, to) : write_entry(c.collective, e, to));
    post(written ? "file written to %s\n" : "error writing file to %s\n", where.c_str());
    // The file the device carried is the project's own from now on.
    if (t_object *project = event_getproject(nullptr))
        object_method(project, gensym("setfilewantsglobal"), e->e_name, nullptr);
}

// Leaves the disk file as it is and puts the collective's version into the discarded folder, so
// that neither is lost.
void use_disk(MergeContext &c, t_xpcentry *e)
{
    const char *name = e->e_name->s_name;
    // Only a patcher that has a classupdate method is told that the file's content now comes from
    // disk.
    if (e->e_type == k_json && c.patcher && zgetfn(c.patcher, gensym("classupdate"))) {
        const long flags = c.collective->c_flags;
        // While the patcher updates, searches by name must pass over this collective, or they
        // would find the version just rejected. The flags are then restored whole, so a mark that
        // was set before stays set.
        c.collective->c_flags |= XPCOLL_NOSEARCH;
        object_method(c.patcher, gensym("classupdate"), gensym(name));
        c.collective->c_flags = flags;
    }
    const short kept = discarded_folder(c);
    if (!kept)
        return;
    post("backing up file: %s\n", potential_name(kept, name).c_str());
    const bool written =
        e->e_type == k_external ? write_external(c.collective, e, kept) : write_entry(c.collective, e, kept);
    if (!written)
        error("unable to open file for writing: %s\n", potential_name(kept, name).c_str());
}

/* The collective's version, unless the current project wants the file
   from the application's places. */
long wanted_action(t_xpcentry *e)
{
    t_object *project = event_getproject(nullptr);
    const bool global = project && object_method(project, gensym("filewantsglobal"), e->e_name);
    return global ? XPCENTRY_ACTION_USEDISK : XPCENTRY_ACTION_USECOLLECTIVE;
}

// Finds the disk file for an entry, records its folder, date and size, and picks the action. It
// writes nothing to disk, so it can be run again.
void initmerge_entry(t_xpcentry *e, MergeContext &c)
{
    if (is_main(e) && !(c.flags & 1)) {
        e->e_action = XPCENTRY_ACTION_NONE;
        return;
    }
    if (is_lowpriority(e))
        c.some_lowpriority = true;
    if (e->e_type == k_folder) {
        e->e_action = XPCENTRY_ACTION_USECOLLECTIVE;
        return;
    }
    char name[MAX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s", e->e_name ? e->e_name->s_name : "");
    t_pathid found = 0;
    t_fourcc type = 0;
    uint64_t created = 0, modified = 0, accessed = 0, size = 0;
    // The search accepts only the entry's own type and leaves collectives out; otherwise it could
    // find the entry itself and compare it with its own copy.
    if (!name[0] || locatefile_extended_flags(name, &found, &type, &e->e_type, 1, LOCATEFILE_NOCOLLECTIVES) != 0 ||
        path_getfiledatesandsize(name, found, &created, &modified, &accessed, &size) != 0) {
        // A disk date of 0 is how the rest of the code knows there is no disk version, so
        // xpcentry_isconflict will not count this entry.
        e->e_diskdate = 0;
        e->e_diskpath = 0;
        e->e_action = XPCENTRY_ACTION_USECOLLECTIVE;
        if (is_lowpriority(e))
            c.lowpriority_missing = true;
        return;
    }
    e->e_diskpath = short(found);
    // The action is chosen anew only when the disk file differs from what was last recorded, so a
    // choice the user made survives a second run. Dates and sizes are kept as their low 32 bits,
    // and the comparison must cut them the same way: a size of 5000000000 is recorded as
    // 705032704.
    if (uint32_t(modified) != e->e_diskdate || uint32_t(size) != e->e_disksize) {
        e->e_diskdate = uint32_t(modified);
        e->e_disksize = uint32_t(size);
        e->e_action = is_lowpriority(e) ? long(XPCENTRY_ACTION_NONE) : wanted_action(e);
    }
    // These two cases override even an earlier choice: without a date there is nothing to compare
    // with, and identical versions need no merging.
    if (!e->e_diskdate)
        e->e_action = XPCENTRY_ACTION_USECOLLECTIVE;
    else if (same_as_disk(e))
        e->e_action = XPCENTRY_ACTION_NONE;
}

/* The merge messages answer through the method's pointer-sized result. */
void *answer(long value)
{
    return reinterpret_cast<void *>(t_ptr_int(value));
}

void *msg_initmerge(t_xpcoll *x, t_ptr_int flags)
{
    return answer(xpcoll_initmerge(x, long(flags)));
}

void *msg_numconflicts(t_xpcoll *x)
{
    return answer(xpcoll_numconflicts(x));
}

void *msg_numunresolvedconflicts(t_xpcoll *x)
{
    return answer(xpcoll_numunresolvedconflicts(x));
}

void *msg_nummergeaction(t_xpcoll *x, t_ptr_int action)
{
    return answer(xpcoll_nummergeaction(x, long(action)));
}

void *msg_nummergeactionusedisk(t_xpcoll *x)
{
    return answer(xpcoll_nummergeaction(x, XPCENTRY_ACTION_USEDISK));
}

void *msg_nummergeactionusecollective(t_xpcoll *x)
{
    return answer(xpcoll_nummergeaction(x, XPCENTRY_ACTION_USECOLLECTIVE));
}

// Message arguments arrive pointer-sized, so the folder id and flags are narrowed here before the
// real call.
void *msg_merge(t_xpcoll *x, t_object *patcher, t_ptr_int parent, const char *folder, t_ptr_int flags)
{
    return answer(xpcoll_merge(x, patcher, short(parent), folder, long(flags)));
}

// Carries out the action xpcoll_initmerge or the user set for one entry. A failure is posted and
// ends this entry only; the merge goes on with the next.
void merge_entry(t_xpcentry *e, MergeContext &c)
{
    if ((is_main(e) && !(c.flags & 1)) || !e->e_name)
        return;
    const char *name = e->e_name->s_name;
    if (xpcoll_filesearch_tempfolder(c.collective, name, nullptr, 0, nullptr, nullptr) == 0) {
        cpost("xpcentry_merge: %s will be skipped, already resolved in the device's project folder\n", name);
        return;
    }
    if (xpcentry_ismachosubfile(e))
        return;
    // A trial open, closed at once. It makes sure the entry can be read before use_collective
    // touches the disk file it would replace.
    t_filehandle probe = nullptr;
    if (xpcoll_openentry(c.collective, e, &probe) != 0) {
        error("xpcentry_merge: can't open entry %s\n", name);
        return;
    }
    sysfile_close(probe);
    switch (e->e_action) {
    // Every entry should have been decided before the merge, so an unknown action is reported as a
    // bug and the entry is left alone. XPCENTRY_ACTION_NONE falls to the default and does nothing.
    case XPCENTRY_ACTION_UNKNOWN: object_bug(nullptr, "xpcentry_merge: mergeaction is unknown\n"); break;
    case XPCENTRY_ACTION_USECOLLECTIVE: use_collective(c, e); break;
    case XPCENTRY_ACTION_USEDISK: use_disk(c, e); break;
    default: break;
    }
}

// Brings both counts up to date, but only when c_stale is set. Code that changes an action or the
// recorded disk values must set that mark, as xpcentry_setmergeaction and xpcoll_initmerge do, or
// the old counts are returned.
void recount(t_xpcoll *x)
{
    if (!x->c_stale)
        return;
    x->c_conflicts = x->c_unresolved = 0;
    for (const auto &e : x->c_contents->entries)
        if (xpcentry_isconflict(e.get())) {
            ++x->c_conflicts;
            x->c_unresolved += e->e_action == XPCENTRY_ACTION_UNKNOWN;
        }
    x->c_stale = 0;
}

} // namespace

extern "C" {

// True when a disk version exists and differs. The chosen action plays no part, so a conflict
// stays one after the user has settled it; only the unresolved count goes down.
long xpcentry_isconflict(t_xpcentry *e)
{
    return e && e->e_diskdate != 0 && !same_as_disk(e);
}

t_xpcentry *xpcoll_getconflict(t_xpcoll *x, long index)
{
    if (!x || index < 0)
        return nullptr;
    // The index is lowered only at conflicts. With conflicts at entries 2 and 5, index 1 passes
    // entry 2, drops to 0 and returns entry 5.
    for (const auto &e : x->c_contents->entries)
        if (xpcentry_isconflict(e.get()) && index-- == 0)
            return e.get();
    return nullptr;
}

long xpcentry_mergeaction(t_xpcentry *e)
{
    return e ? e->e_action : long(XPCENTRY_ACTION_UNKNOWN);
}

void xpcentry_setmergeaction(t_xpcentry *e, long action)
{
    if (!e)
        return;
    e->e_action = action;
    if (e->e_collective)
        e->e_collective->c_stale = 1;
}

long xpcoll_initmerge(t_xpcoll *x, long flags)
{
    if (!x)
        return 0;
    x->c_stale = 1;
    MergeContext c{x, nullptr, flags, 0, ""};
    for (const auto &e : x->c_contents->entries)
        initmerge_entry(e.get(), c);
    // Gives 0, 1 or 3: a missing low priority entry has also set the first mark, so 2 never comes
    // alone.
    return (c.some_lowpriority ? 1 : 0) | (c.lowpriority_missing ? 2 : 0);
}

long xpcoll_numconflicts(t_xpcoll *x)
{
    if (!x)
        return 0;
    recount(x);
    return x->c_conflicts;
}

long xpcoll_numunresolvedconflicts(t_xpcoll *x)
{
    if (!x)
        return 0;
    recount(x);
    return x->c_unresolved;
}

// Counts over all entries, not just the conflicts, and afresh at each call, so c_stale does not
// matter here.
long xpcoll_nummergeaction(t_xpcoll *x, long action)
{
    long n = 0;
    if (x)
        for (const auto &e : x->c_contents->entries)
            n += e->e_action == action;
    return n;
}

// Expects the actions to be set already by xpcoll_initmerge. The result is 0 even when entries
// failed; those are only reported by messages.
long xpcoll_merge(t_xpcoll *x, t_object *patcher, short parent, const char *folder, long flags)
{
    if (!x)
        return 0;
    MergeContext c{x, patcher, flags, parent, folder ? folder : ""};
    for (const auto &e : x->c_contents->entries)
        merge_entry(e.get(), c);
    return 0;
}

// Copies the disk version, not the collective's, with everything below it and over files already
// there. It works through system paths because the standard library knows nothing of folder ids.
// The error code form makes a failed copy return -1 instead of throwing.
long xpcoll_copymachoextern(t_object *, t_xpcentry *e, short destination)
{
    char from[MAX_PATH_CHARS] = {}, to[MAX_PATH_CHARS] = {};
    if (!e || !e->e_name || !plain_name(e->e_name->s_name) ||
        path_toabsolutesystempath(e->e_diskpath, e->e_name->s_name, from) != 0 ||
        path_toabsolutesystempath(destination, e->e_name->s_name, to) != 0)
        return -1;
    std::error_code failed;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, failed);
    return failed ? -1 : 0;
}

void xpcoll_addmergemethods(t_class *c)
{
    // ATOMTYPE_CANT methods are called from code with unchecked arguments, so each caller must
    // pass exactly what the msg_ function declares.
    class_addmethod(c, as_method(msg_initmerge), "initmerge", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_numconflicts), "numconflicts", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_numunresolvedconflicts), "numunresolvedconflicts", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_nummergeaction), "nummergeaction", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_nummergeactionusedisk), "nummergeactionusedisk", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_nummergeactionusecollective), "nummergeactionusecollective", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_merge), "merge", ATOMTYPE_CANT, 0);
}

long xpcoll_unfreezedevice(t_xpcoll *x, t_object *patcher, t_object *device)
{
    if (!x || !patcher || !device)
        return -1;
    // Held until the end, as the patcher lets go of the collective below while the merge still
    // needs it. Each way out from here on must release it.
    xpcoll_reference(x);
    post("unfreezing device...");
    const short project = short(t_ptr_int(object_method(device, gensym("getprojectpath"))));
    const short temp = x->c_tempfolder;
    // The project folder stands in as the temp folder only while the asset folders are looked up,
    // and the former one is back before the merge.
    x->c_tempfolder = project;
    xpcoll_findassets_folders(x, project);
    x->c_tempfolder = temp;
    xpcoll_initmerge(x, 0);
    // Stops before any file is written and while the patcher still has its collective, so the user
    // can settle the conflicts and try again.
    if (xpcoll_numunresolvedconflicts(x) != 0) {
        xpcoll_dereference(x);
        t_symbol *name = object_attr_getsym(patcher, gensym("name"));
        error("%s has new unresolved conflicts and cannot be unfrozen", name ? name->s_name : "");
        return -1;
    }
    object_method(patcher, gensym("setcoll"), nullptr);
    char name[MAX_PATH_CHARS] = {};
    t_pathid parent = 0;
    // Splits the project folder into parent and name because the merge takes them apart;
    // device_folder joins them again and so arrives at the project folder itself.
    path_getname(project, name, &parent);
    xpcoll_merge(x, patcher, short(parent), name, 2);
    xpcoll_dereference(x);
    post("unfreeze complete");
    return 0;
}

} // extern "C"
