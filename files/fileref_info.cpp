/*
 * What a file reference learns about its item: filled from a folder and
 * name or from a platform reference, with the catalog information (folder
 * or not, dates, size) read once and cached; packages and the file type
 * decided once; the parent folder as a path object and a path id.  A
 * symbolic link stands for an alias, as in fileref.cpp.
 */
#include "vyl/internal/fileref.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "path_internal.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/symbol.h"
#include "vyl/systime.h"

namespace {

// Seconds since 1970 become seconds of the library's own epoch, so 0 becomes SYSTIME_EPOCH_OFFSET.
// Anything before 1970 gives 0.
uint64_t file_date(const struct statx_timestamp &t)
{
    return t.tv_sec < 0 ? 0 : static_cast<uint64_t>(t.tv_sec) + SYSTIME_EPOCH_OFFSET;
}

// Follows symbolic links, since no flag forbids it. On failure info is left untouched.
bool read_catinfo(const std::string &posix, t_fileref_catinfo *info)
{
    struct statx st;
    if (posix.empty() || statx(AT_FDCWD, posix.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    *info = {};
    info->isfolder = S_ISDIR(st.stx_mode) ? 1 : 0;
    // Not every file system records a birth time, and the mask tells whether one came back.
    // Without it the modification date stands in.
    info->created = file_date((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime);
    info->modified = file_date(st.stx_mtime);
    info->accessed = file_date(st.stx_atime);
    // Type and creator stay 0 here; only catalog information given by a caller can carry them.
    info->size = st.stx_size;
    return true;
}

bool alias_type(t_fourcc type)
{
    return type == vyl_fourcc("alis") || type == vyl_fourcc("fdrp") || type == vyl_fourcc("slnk");
}

// The reference is cleared before fsref is copied in, so fsref must not point into ref. On a
// failed read the reference is left cleared apart from its platform reference.
long fill(t_fileref *ref, const FSRef *fsref, const t_fileref_catinfo *given, const char *name, t_pathobject *po,
          bool resolve)
{
    if (!ref || !fsref)
        return -1;
    std::memset(ref, 0, sizeof *ref);
    ref->fr_ref = *fsref;
    bool resolved = false;
    // Given information that shows a folder or an ordinary type saves the check for a link.
    if (resolve && (!given || (!given->isfolder && alias_type(given->type)))) {
        long wasalias = 0;
        fileref_resolvealias(ref, 1, nullptr, &wasalias);
        resolved = wasalias != 0;
    }
    t_fileref_catinfo info;
    // After resolving, the given information describes the link and not its target, so it is read
    // afresh. The given name is dropped below for the same reason.
    if (!given || resolved) {
        if (!read_catinfo(vyl::files::ref_live_path(ref->fr_ref), &info))
            return -1;
    } else {
        info = *given;
    }
    if (info.isfolder) {
        ref->fr_flags |= FILEREF_FOLDER;
        // fr_package stays 0, undecided, because a folder may be a package; fileref_ispackage
        // settles it when asked.
        ref->fr_type = vyl_fourcc("fold");
    } else {
        ref->fr_type = info.type;
        ref->fr_creator = info.creator;
        // 2 means known not to be a package, so a plain file is never examined for it.
        ref->fr_package = 2;
    }
    ref->fr_created = info.created;
    ref->fr_modified = info.modified;
    ref->fr_accessed = info.accessed;
    ref->fr_size = info.size;
    if (name && !resolved)
        ref->fr_name = gensym(name);
    if (po)
        ref->fr_path = pathobject_genpath(po);
    return 0;
}

// Ignores case and needs at least one character before the suffix: "a.VYO" passes for ".vyo", the
// bare name ".vyo" does not.
bool has_suffix(const char *name, const char *suffix)
{
    const size_t n = std::strlen(name), s = std::strlen(suffix);
    return n > s && strcasecmp(name + n - s, suffix) == 0;
}

} // namespace

extern "C" {

long fileref_frompath(t_fileref *ref, t_pathid path, const char *name)
{
    if (!ref)
        return -1;
    // Path 0 stands for no folder, so the name must then be a full path; a null one is refused by
    // fileref_fromstring.
    if (path == 0)
        return fileref_fromstring(ref, name);
    std::string posix;
    FSRef fsref;
    if (!vyl::files::posix_of(path, name, posix) || !vyl::files::make_ref(posix, &fsref))
        return -1;
    return fill(ref, &fsref, nullptr, nullptr, nullptr, true);
}

long fileref_fromfsref(t_fileref *ref, const FSRef *fsref)
{
    return fill(ref, fsref, nullptr, nullptr, nullptr, true);
}

long fileref_fromfsref_no_alias_resolution(t_fileref *ref, const FSRef *fsref)
{
    return fill(ref, fsref, nullptr, nullptr, nullptr, false);
}

// info, name and po may each be null. Without info the item is read from disk.
long fileref_fromfsref_catinfo(t_fileref *ref, const FSRef *fsref, const t_fileref_catinfo *info, const char *name,
                               t_pathobject *po)
{
    return fill(ref, fsref, info, name, po, true);
}

long fileref_fromfsref_catinfo_no_alias_resolution(t_fileref *ref, const FSRef *fsref,
                                                   const t_fileref_catinfo *info, const char *name,
                                                   t_pathobject *po)
{
    return fill(ref, fsref, info, name, po, false);
}

long fileref_tofsref(const t_fileref *ref, FSRef *out)
{
    if (!ref || !out)
        return -1;
    *out = ref->fr_ref;
    return 0;
}

// Only the flag changes, so switching it off brings back whatever was decided before. While it is
// on, fileref_isfolder answers 0.
void fileref_forcepackage(t_fileref *ref, long on)
{
    if (!ref)
        return;
    if (on)
        ref->fr_flags |= FILEREF_FORCEPACKAGE;
    else
        ref->fr_flags &= ~FILEREF_FORCEPACKAGE;
}

long fileref_ispackage(t_fileref *ref)
{
    if (!ref)
        return 0;
    // A forced package returns before fr_type is touched, so its type is whatever the reference
    // already held.
    if ((ref->fr_flags & FILEREF_FORCEPACKAGE) || ref->fr_package == 1)
        return 1;
    if (ref->fr_package == 2)
        return 0;
    /* The name is learnt from the item's path when not given. */
    char known[MAX_PATH_CHARS];
    const char *name = fileref_getname(ref, known) == 0 ? known : nullptr;
    // These two suffixes settle the matter by name alone, without looking at the item on disk.
    if (name && (has_suffix(name, ".vyo") || has_suffix(name, ".component"))) {
        ref->fr_package = 1;
        ref->fr_type = vyl_fourcc(has_suffix(name, ".vyo") ? "iLaX" : "AUpi");
        return 1;
    }
    const std::string posix = vyl::files::ref_live_path(ref->fr_ref);
    char suffix[64] = "";
    t_fourcc type = 0;
    if (posix.empty() || !fileformat_ispkg(posix.c_str(), 0, suffix, &type)) {
        ref->fr_package = 2;
        return 0;
    }
    ref->fr_package = 1;
    // The type listed for the suffix is preferred to the one fileformat_ispkg reported, which
    // serves when none is listed.
    const t_fourcc listed = name ? fileformat_suffixtotype(gensym(suffix)) : 0;
    ref->fr_type = listed ? listed : type;
    return 1;
}

// The first answer is kept, even a 0 for an unknown type, so a later call with another sniff value
// gets the same result.
t_fourcc fileref_getfiletype(t_fileref *ref, long sniff)
{
    if (!ref)
        return 0;
    if (ref->fr_flags & FILEREF_TYPEKNOWN)
        return ref->fr_type;
    t_fourcc type = 0;
    if (ref->fr_flags & FILEREF_FOLDER) {
        // fileref_ispackage has to run first, because it stores the package's type in fr_type as
        // it decides.
        type = fileref_ispackage(ref) ? ref->fr_type : vyl_fourcc("fold");
    } else {
        char name[MAX_PATH_CHARS];
        const t_pathid parent = fileref_getparentpath(ref);
        if (!parent || fileref_getname(ref, name) != 0 ||
            !fileformat_filetype_foldertest(name, parent, &type, nullptr, 0, sniff, 0))
            type = 0;
    }
    ref->fr_type = type;
    ref->fr_flags |= FILEREF_TYPEKNOWN;
    return type;
}

long fileref_getparent(t_fileref *ref, t_pathobject *out)
{
    if (!ref || !out)
        return -1;
    const std::string posix = vyl::files::ref_live_path(ref->fr_ref);
    const size_t slash = posix.rfind('/');
    // The root has no parent, and an empty path means that the item could not be found.
    if (posix.empty() || posix == "/" || slash == std::string::npos)
        return -1;
    FSRef parent;
    // For /a/b the parent is /a. For /a the slash is at 0 and the part before it is empty, so the
    // root is named outright.
    if (!vyl::files::make_ref(slash == 0 ? "/" : posix.substr(0, slash), &parent))
        return -1;
    return pathobject_fromfsref(out, &parent) == 0 ? 0 : -1;
}

t_pathid fileref_getparentpath(t_fileref *ref)
{
    if (!ref)
        return 0;
    // 0 means not yet learnt; a failed attempt leaves it 0 and is tried again on the next call.
    if (!ref->fr_path) {
        t_pathobject po;
        if (fileref_getparent(ref, &po) == 0)
            ref->fr_path = pathobject_genpath(&po);
    }
    return ref->fr_path;
}

long fileref_getdatesandsize(t_fileref *ref, uint64_t *modified, uint64_t *accessed, uint64_t *created,
                             uint64_t *size)
{
    // Cleared first, so a null reference or a failed read leaves zeros and not stale values.
    for (uint64_t *out : {modified, accessed, created, size})
        if (out)
            *out = 0;
    if (!ref)
        return 0;
    // A creation date of 0 marks dates and size as unread. References made from text start that
    // way, and fileref_setdates returns them to it.
    if (!ref->fr_created) {
        t_fileref_catinfo info;
        if (!read_catinfo(vyl::files::ref_live_path(ref->fr_ref), &info))
            return -1;
        ref->fr_created = info.created;
        ref->fr_modified = info.modified;
        ref->fr_accessed = info.accessed;
        ref->fr_size = info.size;
    }
    if (modified)
        *modified = ref->fr_modified;
    if (accessed)
        *accessed = ref->fr_accessed;
    if (created)
        *created = ref->fr_created;
    if (size)
        *size = ref->fr_size;
    return 0;
}

long fileref_getdates(t_fileref *ref, uint64_t *modified, uint64_t *accessed, uint64_t *created)
{
    return fileref_getdatesandsize(ref, modified, accessed, created, nullptr);
}

long fileref_getsize(t_fileref *ref, uint64_t *size)
{
    return fileref_getdatesandsize(ref, nullptr, nullptr, nullptr, size);
}

/* The cached dates are dropped, so the next read sees what was set. */
long fileref_setdates(t_fileref *ref, const uint64_t *modified, const uint64_t *accessed, const uint64_t *)
{
    if (!ref)
        return -1;
    const std::string posix = vyl::files::ref_live_path(ref->fr_ref);
    // A missing date, or one before 1970, becomes UTIME_OMIT, which leaves that time on the file
    // as it is. A date equal to the offset gives second 0.
    auto to_time = [](const uint64_t *date, struct timespec &t) {
        if (!date || *date < SYSTIME_EPOCH_OFFSET) {
            t.tv_sec = 0;
            t.tv_nsec = UTIME_OMIT;
        } else {
            t.tv_sec = static_cast<time_t>(*date - SYSTIME_EPOCH_OFFSET);
            t.tv_nsec = 0;
        }
    };
    struct timespec times[2];
    // utimensat takes the access time first and the modification time second. It has no place for
    // a creation date, hence the unnamed last parameter.
    to_time(accessed, times[0]);
    to_time(modified, times[1]);
    if (posix.empty() || utimensat(AT_FDCWD, posix.c_str(), times, 0) != 0)
        return -1;
    // Zeroing this one field is enough, as the next fileref_getdatesandsize then reads all four
    // values again.
    ref->fr_created = 0;
    return 0;
}

} // extern "C"
