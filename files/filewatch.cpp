/*
 * The "filewatcher" object.  Its folder subscription hands each notice to
 * the main thread through a queue element; the element restarts a
 * one-second clock there, so a burst of saves gives one check, and the
 * check compares the file's modification time (to the nanosecond) and size
 * with the last ones seen, so two writes within one second are both seen
 * while a touch that keeps them tells the owner nothing.  A watched folder
 * always counts as changed.
 */
#include "vyl/filewatch.h"

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "filewatch_internal.h"
#include "path_internal.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/clock.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/post.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/syslog.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"

namespace {

// The delay counts from the latest notice: notices at 0, 300 and 800 ms lead to one check at about
// 1800 ms.
constexpr double kSettleMs = 1000.0;

/* What a check compares: the modification time and the size. */
struct Stamp {
    int64_t seconds, nanoseconds;
    uint64_t size;
    bool operator==(const Stamp &o) const
    {
        return seconds == o.seconds && nanoseconds == o.nanoseconds && size == o.size;
    }
};

// The object header has to stay the first member, because the allocated object is used both as a
// t_object and as this struct. An empty name means that the folder in path is itself what is
// watched.
struct t_filewatcher {
    t_object ob;
    t_object *owner;
    t_pathid path;
    char name[2048];
    // Kept for the attribute only. Checks compare the stamp, so a value written to this attribute
    // does not affect what counts as a change.
    t_atom_long moddate;
    Stamp stamp;
    t_clock *clock;
    vyl::files::FolderSubscription *subscription;
    t_qelem *notice;
    char started;
};

t_class *s_watcher_class = nullptr;

/* The watched file's modification date (the "moddate" attribute) and its
   stamp; -1 when unreadable. */
long read_stamp(t_filewatcher *x, t_atom_long *date, Stamp *stamp)
{
    // Both outputs are written only after all three lookups have succeeded, so a failure leaves
    // the caller's values as they were. With no flags given, statx follows a symbolic link and
    // reports on its target.
    uint64_t modified = 0;
    std::string posix;
    struct statx st;
    if (path_getfilemoddate(x->name, x->path, &modified) != 0 || !vyl::files::resolve(x->path, x->name, posix) ||
        statx(AT_FDCWD, posix.c_str(), 0, STATX_MTIME | STATX_SIZE, &st) != 0)
        return -1;
    *date = static_cast<t_atom_long>(modified);
    *stamp = {st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec, st.stx_size};
    return 0;
}

void watcher_check(t_filewatcher *x)
{
    if (x->path > 0)
        return;
    t_atom_long date = 0;
    Stamp stamp = {};
    // A watcher without a name skips the comparison and goes straight to the message. For a named
    // file, an unreadable moment, such as between a delete and a rename, sends nothing and keeps
    // the old stamp, so the file is compared with its last known state at the next check.
    if (x->name[0]) {
        if (read_stamp(x, &date, &stamp) != 0 || stamp == x->stamp)
            return;
        // Stored before the owner is told, so an owner that reads "moddate" while handling the
        // message gets the new date.
        x->moddate = date;
        x->stamp = stamp;
    }
    // The folder id travels as a pointer-sized argument; going through intptr_t keeps the sign of
    // a negative id.
    object_method(x->owner, gensym("filechanged"), x->name, reinterpret_cast<void *>(static_cast<intptr_t>(x->path)));
}

void watcher_noticed(t_filewatcher *x)
{
    clock_fdelay(x->clock, kSettleMs);
}

void watcher_stop(t_filewatcher *x)
{
    // The order matters. Once the subscription has ended, no new notice can be set; then a notice
    // already queued is dropped, and last the clock it might have restarted. Unsetting the clock
    // first would let a queued notice arm it again. Stopping a watcher that has no subscription is
    // allowed, since a null one is ignored.
    vyl::files::folder_unsubscribe(x->subscription);
    x->subscription = nullptr;
    qelem_unset(x->notice);
    clock_unset(x->clock);
    x->started = 0;
}

long watcher_start(t_filewatcher *x)
{
    if (x->path > 0)
        return -1;
    // Takes the state at the start as the baseline, so only later changes are reported. If the
    // file can't be read, the call ends here and a watch that is already running goes on
    // undisturbed.
    if (x->name[0] && read_stamp(x, &x->moddate, &x->stamp) != 0)
        return -1;
    // Ends the earlier subscription first; otherwise its pointer would be overwritten below and it
    // could no longer be ended.
    if (x->started)
        watcher_stop(x);
    // The empty name asks for the folder itself. Changes to its other files therefore cause
    // notices too, and the stamp comparison in watcher_check filters them out.
    std::string folder;
    if (!vyl::files::posix_of(x->path, "", folder)) {
        object_error(nullptr, "filewatcher: %s: can't reference file, error %d", x->name, -1);
        return -1;
    }
    int error = 0;
    x->subscription = vyl::files::folder_subscribe(folder, x->notice, &error);
    if (!x->subscription)
        object_error(nullptr, "filewatcher: %s: can't subscribe to file, error %d", x->name, error);
    x->started = 1;
    return 0;
}

// Only prepares the watcher; nothing is observed until "start". The queue element is made once
// here and lasts until the watcher is freed, so it can serve several starts and stops.
void *watcher_new(t_object *owner, t_pathid path, const char *name)
{
    auto *x = static_cast<t_filewatcher *>(object_alloc(s_watcher_class));
    if (!x)
        return nullptr;
    x->owner = owner;
    x->path = path;
    std::strncpy(x->name, name ? name : "", sizeof x->name - 1);
    // strncpy writes no terminator when the source fills the space, so names are cut at 2047 bytes
    // and ended here.
    x->name[sizeof x->name - 1] = '\0';
    x->clock = clock_new(x, as_method(watcher_check));
    clock_set_mainthread(x->clock, 1);
    x->notice = qelem_new(x, as_method(watcher_noticed));
    return x;
}

void watcher_free(t_filewatcher *x)
{
    // Stopping comes first because the service's thread may set the queue element for as long as
    // the subscription exists; freeing the element earlier would leave the service with a dangling
    // pointer.
    watcher_stop(x);
    qelem_free(x->notice);
    object_free(x->clock);
}

void add_attribute(const char *name, t_symbol *type, long offset, bool readonly)
{
    // Read-only attributes carry both opaque flags, which refuse sets from code and from the user.
    const long flags = readonly ? static_cast<long>(ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER) : 0;
    class_addattr(s_watcher_class, attr_offset_new(name, type, flags, nullptr, nullptr, offset));
}

void make_class()
{
    if (s_watcher_class)
        return;
    s_watcher_class = class_new("filewatcher", nullptr, as_method(watcher_free),
                                sizeof(t_filewatcher), nullptr, 0, 0);
    class_addmethod(s_watcher_class, as_method(watcher_start), "start", 0);
    class_addmethod(s_watcher_class, as_method(watcher_stop), "stop", 0);
    add_attribute("path", _sym_(filepath), offsetof(t_filewatcher, path), true);
    add_attribute("moddate", gensym("atom_long"), offsetof(t_filewatcher, moddate), false);
    add_attribute("started", _sym_(char), offsetof(t_filewatcher, started), true);
    class_register(_sym_(nobox), s_watcher_class);
}

} // namespace

extern "C" {

void *filewatcher_new(t_object *owner, t_pathid path, const char *name)
{
    make_class();
    t_path_fileinfo info;
    // A plain folder is turned into its own id with an empty name, which selects the
    // always-changed behaviour. A package, though a folder on disk, keeps its name and is compared
    // by stamp like a file. A name that can't be looked up also passes through unchanged, and the
    // start then fails if it is still unreadable.
    if (name && name[0] && path_fileinfo(name, path, &info) == 0 && (info.flags & PATH_FILEINFO_FOLDER) &&
        !(info.flags & PATH_FILEINFO_PACKAGE)) {
        t_pathid folder = 0;
        if (path_getpath(path, name, &folder) != 0) {
            cocoa_utils_outputdebugstring("filewatcher_new: error in path_getpath(), fatal.\n");
            return nullptr;
        }
        return watcher_new(owner, folder, "");
    }
    return watcher_new(owner, path, name);
}

long filewatcher_start(void *watcher)
{
    return watcher ? watcher_start(static_cast<t_filewatcher *>(watcher)) : -1;
}

void filewatcher_stop(void *watcher)
{
    if (watcher)
        watcher_stop(static_cast<t_filewatcher *>(watcher));
}

} // extern "C"
