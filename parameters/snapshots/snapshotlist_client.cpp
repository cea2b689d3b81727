/*
 * The messages a snapshot list adds to its client: taking, restoring,
 * adding, deleting, renaming, moving, exporting and importing snapshots
 * (the first nine tagged "snapshot"; those taking atoms run on the main
 * thread), the questions the snapshot views ask, and "proposename", a free
 * name counted in brackets.
 */
#include <cstdlib>
#include <string>

#include "snapshotlist_record.h"
#include "vyl/defer.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/memory.h"

namespace vyl::snapshots {
namespace {

// Adds the snapshot messages to a client object and answers them, looking up the client's List
// anew on each call and doing little or nothing when there is none. Messages that take atoms pass
// through deferred() to a do_ function, while the others are called directly with typed arguments.
// Handlers check positions and names, hand the work to the list's editing functions, and report
// changes with notify_changed. The name proposal at the end asks its questions through the
// client's own messages.
bool is_number(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_LONG || atom_gettype(a) == ATOMTYPE_FLOAT;
}

bool is_symbol(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_SYM;
}

/* The optional leading path, index and name of "snapshot" and
   "addsnapshot". */
struct Form {
    t_symbol *path = nullptr;
    t_symbol *name = nullptr;
    // Tells a missing index from one given as -1.
    bool has_index = false;
    t_atom_long index = -1;
};

Form form_of(long argc, t_atom *argv)
{
    Form f;
    long k = 0;
    // Each part is optional but the order is fixed, so a lone symbol is read as the path. "a 2 b"
    // gives path a, index 2 and name b; "2 b" gives no path; "a b" gives path a and name b.
    if (k < argc && is_symbol(argv + k))
        f.path = atom_getsym(argv + k++);
    if (k < argc && is_number(argv + k)) {
        f.index = atom_getlong(argv + k++);
        f.has_index = true;
    }
    if (k < argc && is_symbol(argv + k))
        f.name = atom_getsym(argv + k);
    return f;
}

void do_snapshot(t_object *client, t_symbol *, short argc, t_atom *argv)
{
    List *x = list_of_client(client);
    if (!x)
        return;
    const Form f = form_of(argc, argv);
    // Without an index the current snapshot is meant, and without a path it is to be replaced.
    t_atom_long index = f.has_index ? f.index : x->current;
    bool replace = !f.path;
    // An index outside the list switches replacing off. With three snapshots, 3 or 5 becomes -1; a
    // negative index becomes -1 only when no path is given and is otherwise passed on as it is.
    if (index < 0 || index >= container_count(x)) {
        replace = false;
        if (!f.path || index >= container_count(x))
            index = -1;
    }
    take_snapshot(x, index, f.name, replace, true, f.path);
    notify_changed(x);
}

void do_addsnapshot(t_object *client, t_symbol *, short argc, t_atom *argv)
{
    List *x = list_of_client(client);
    if (!x)
        return;
    const Form f = form_of(argc, argv);
    t_atom_long index = f.has_index ? f.index : -1;
    // The position just after the last is allowed here, unlike in do_snapshot: with three
    // snapshots, 3 is kept and 4 becomes -1.
    if (index < 0 || index > container_count(x))
        index = -1;
    take_snapshot(x, index, f.name, false, true, f.path);
    notify_changed(x);
}

void do_restore(t_object *client, t_symbol *, short argc, t_atom *argv)
{
    if (List *x = list_of_client(client))
        restore(x, argc, argv);
}

void do_deletesnapshot(t_object *client, t_symbol *, short argc, t_atom *argv)
{
    List *x = list_of_client(client);
    // The position must be an integer atom; a float is ignored.
    if (!x || argc < 1 || atom_gettype(argv) != ATOMTYPE_LONG)
        return;
    const t_atom_long index = atom_getlong(argv);
    t_dictionary *container = container_at(x, index);
    if (!container)
        return;
    edit_delete(x, container_id(container));
    // An optional second number picks the snapshot to be current afterwards. It is capped at the
    // last one, so with four left 9 becomes 3, and in an emptied list the result is -1. Values
    // below 1 leave current as edit_delete set it.
    if (argc > 1 && is_number(argv + 1) && atom_getlong(argv + 1) >= 1)
        x->current = std::min<t_atom_long>(atom_getlong(argv + 1), container_count(x) - 1);
    notify_changed(x);
}

void do_exportsnapshot(t_object *client, t_symbol *, short argc, t_atom *argv)
{
    List *x = list_of_client(client);
    if (!x)
        return;
    // A missing or non-integer position ends in the same error as one outside the list.
    t_dictionary *snapshot =
        argc > 0 && atom_gettype(argv) == ATOMTYPE_LONG ? snapshot_at(x, atom_getlong(argv)) : nullptr;
    if (!snapshot) {
        object_error(client, "No valid snapshot position given.");
        return;
    }
    t_symbol *path = argc > 1 && is_symbol(argv + 1) ? atom_getsym(argv + 1) : nullptr;
    char filename[MAX_PATH_CHARS] = "";
    short folder = 0;
    char folder_name[MAX_PATH_CHARS];
    // Without a path symbol the snapshot's own name is passed along as the name to use. If no file
    // name or folder comes out, the export ends without an error message.
    if (snapshot_userpathtofilename(path, snapshot_getname(snapshot), filename, &folder) != 0 || !*filename ||
        path_topotentialname(folder, "", folder_name, 0) != 0)
        return;
    // The writer is filled from the snapshot and works on its own data, so the one in the list
    // keeps its file reference.
    t_object *writer = snapshotwriter_fromsnapshot(snapshot);
    if (!writer)
        return;
    // Replaces the file reference the writer took over from the snapshot, so the file goes to the
    // chosen folder.
    snapshotwriter_addfileref(writer, gensym(filename), gensym(folder_name), -1);
    if (snapshotwriter_writefilesnapshot(writer) != KERNEL_ERR_NONE)
        object_error(client, "could not write snapshot: %s", filename);
    object_free(writer);
}

void do_importsnapshot(t_object *client, t_symbol *, short argc, t_atom *argv)
{
    List *x = list_of_client(client);
    if (!x)
        return;
    long k = 0;
    t_atom_long hint = -1;
    if (k < argc && is_number(argv + k))
        hint = atom_getlong(argv + k++);
    t_symbol *name = k < argc && is_symbol(argv + k) ? atom_getsym(argv + k) : nullptr;
    // Remembered so that an import does not move the selection; it is put back after a successful
    // read.
    const t_atom_long current = x->current;
    // Only results below -1 are failures; -1 itself goes on to the notification.
    if (read_into_list(x, name, hint) < -1) {
        if (name && *name->s_name)
            object_error(client, "could not read snapshot: %s", name->s_name);
        else
            object_error(client, "could not read snapshot");
        return;
    }
    x->current = current;
    notify_changed(x);
}

/* ---- Untyped messages ---- */

void msg_setsnapshotname(t_object *client, t_atom_long index, t_symbol *name)
{
    List *x = list_of_client(client);
    t_dictionary *container = x ? container_at(x, index) : nullptr;
    if (!container || !name)
        return;
    // The container is passed on by its id, which stays with it when positions shift.
    edit_rename(x, container_id(container), name);
    notify_changed(x);
}

void msg_movesnapshot(t_object *client, t_atom_long from, t_atom_long to)
{
    List *x = list_of_client(client);
    if (!x)
        return;
    const long count = container_count(x);
    // The target may be one past the last position but the source may not: with three snapshots,
    // from runs from 0 to 2 and to from 0 to 3. Equal positions are ignored without a
    // notification.
    if (from < 0 || from >= count || to < 0 || to > count || from == to)
        return;
    edit_move(x, container_id(container_at(x, from)), to);
    notify_changed(x);
}

void msg_setembedsnapshot(t_object *client, t_atom_long, t_atom_long)
{
    if (List *x = list_of_client(client))
        notify_changed(x);
}

void msg_filetype(t_object *, long *count, t_fourcc **types, char *free_it)
{
    // The buffer returned below is the caller's to free, as the flag tells it. If the allocation
    // fails, the count is 0.
    if (!count || !types)
        return;
    *types = reinterpret_cast<t_fourcc *>(sysmem_newptrclear(128));
    *count = *types ? snapshot_types(*types) : 0;
    if (free_it)
        *free_it = 1;
}

void msg_setcurrentsnapshot(t_object *client, t_atom_long index)
{
    // Stored as given and without a notification. The range is tested where the index is used, as
    // in do_snapshot and container_at.
    if (List *x = list_of_client(client))
        x->current = index;
}

t_atom_long msg_getcurrentsnapshot(t_object *client)
{
    List *x = list_of_client(client);
    if (!x)
        return -1;
    // The refresh comes before the read, so the answer includes any change it makes to the list.
    refresh_file_snapshots(x);
    return x->current;
}

t_atom_long msg_getnumsnapshots(t_object *client)
{
    List *x = list_of_client(client);
    if (!x)
        return 0;
    refresh_file_snapshots(x);
    return container_count(x);
}

t_atom_long msg_restoreenabled(t_object *client)
{
    List *x = list_of_client(client);
    return x ? snapshotlist_hassnapshot(&x->ob) : 0;
}

t_symbol *msg_getsnapshotname(t_object *client, t_atom_long index)
{
    List *x = list_of_client(client);
    if (!x)
        return keys().empty;
    refresh_file_snapshots(x);
    return snapshot_getname(snapshot_at(x, index));
}

t_atom_long msg_getembedsnapshot(t_object *client, t_atom_long index)
{
    List *x = list_of_client(client);
    return x ? snapshot_getembed(snapshot_at(x, index)) : 0;
}

t_atom_long msg_getfileinfo(t_object *client, t_atom_long index, t_symbol **filename, short *path)
{
    List *x = list_of_client(client);
    t_dictionary *snapshot = x ? snapshot_at(x, index) : nullptr;
    // Gives -1 without a snapshot, and the two outputs are then left untouched.
    return snapshot ? snapshot_getfilenameandvol(snapshot, filename, path) : -1;
}

void msg_applysnapshot(t_object *client, t_dictionary *d)
{
    snapshotlist_applysnapshot(client, d);
}

t_object *msg_snapshotlist(t_object *client)
{
    List *x = list_of_client(client);
    return x ? &x->ob : nullptr;
}

void msg_updatefilesnapshots(t_object *client)
{
    if (List *x = list_of_client(client))
        refresh_file_snapshots(x);
}

void msg_devalidatesnapshot(t_object *client)
{
    if (List *x = list_of_client(client))
        snapshotlist_devalidate_snapshot(&x->ob);
}

/* ---- "proposename" ---- */

/* A trailing "[n...]": the whole match is cut and counting starts at n. */
bool bracketed_counter(const std::string &name, std::string *stem, t_atom_long *counter)
{
    auto *re = static_cast<t_object *>(object_new(_sym_(nobox), gensym("vylpcre"), "\\[(\\d.*)\\]$", nullptr));
    if (!re)
        return false;
    t_atomarray *matches = nullptr;
    const auto found = reinterpret_cast<t_atom_long>(
        object_method(re, gensym("execute"), name.c_str(), &matches, static_cast<t_object **>(nullptr)));
    object_free(re);
    // The whole match, then the array of its one group.
    t_atom whole, groups, group;
    // Each step is tried only if the one before it succeeded, because every atom read here is
    // filled by an earlier call.
    bool matched = found == 0 && matches && atomarray_getindex(matches, 0, &whole) == KERNEL_ERR_NONE &&
                   atomarray_getindex(matches, 1, &groups) == KERNEL_ERR_NONE &&
                   atom_gettype(&groups) == ATOMTYPE_OBJ &&
                   atomarray_getindex(static_cast<t_atomarray *>(atom_getobj(&groups)), 0, &group) ==
                       KERNEL_ERR_NONE &&
                   is_symbol(&whole);
    if (matched) {
        // The group counts only when it is a single whole number.
        long long n = 0;
        // The group is accepted either as a number or as text, so both forms are handled.
        if (atom_gettype(&group) == ATOMTYPE_LONG) {
            n = atom_getlong(&group);
        } else if (is_symbol(&group)) {
            const char *digits = atom_getsym(&group)->s_name;
            char *end = nullptr;
            n = std::strtoll(digits, &end, 10);
            // The text must be a number to its very end. In "a[1][2]" the match starts at the
            // first bracket and the group is "1][2", so parsing stops at the "]" and the name
            // counts as having no counter.
            matched = end && *end == '\0' && end != digits;
        } else {
            matched = false;
        }
        const std::string cut = atom_getsym(&whole)->s_name;
        // The match sits at the end of the name, so its length is enough to cut it: "Lead[12]"
        // loses 4 of its 8 characters, leaving stem "Lead" and counter 12. Without a match both
        // outputs keep the caller's values.
        if (matched && cut.size() <= name.size()) {
            *stem = name.substr(0, name.size() - cut.size());
            *counter = n;
        }
    }
    if (matches)
        object_free(matches);
    return matched;
}

bool name_taken(t_object *client, const std::string &name)
{
    // Count and names are asked for by message rather than read from the vector, so the handlers
    // above refresh the file snapshots first.
    const auto count = reinterpret_cast<t_atom_long>(object_method(client, gensym("getnumsnapshots")));
    for (t_atom_long k = 0; k < count; ++k) {
        auto *there = static_cast<t_symbol *>(object_method(client, gensym("getsnapshotname"), k));
        if (there && name == there->s_name)
            return true;
    }
    return false;
}

t_symbol *msg_proposename(t_object *client, t_atom_long index)
{
    List *x = list_of_client(client);
    if (!x)
        return keys().empty;
    std::string name;
    // A negative index asks for a name for a new snapshot: the client's own suggestion is used
    // unchanged if it is free. With an index, the name of that snapshot is the base and a counter
    // is always added.
    if (index < 0) {
        name = client_snapshot_name(x)->s_name;
        if (!name.empty() && !name_taken(client, name))
            return gensym(name.c_str());
    } else {
        name = snapshot_getname(snapshot_at(x, index))->s_name;
    }
    if (name.empty())
        return keys().empty;
    std::string stem = name;
    t_atom_long counter = 1;
    // The result can be ignored, since without a usable counter the stem stays the full name and
    // counting starts at 1.
    bracketed_counter(name, &stem, &counter);
    std::string candidate;
    // Counts up to the first free name. "Lead" is tried as "Lead[1]" first; for "Lead[3]" with
    // "Lead[3]" and "Lead[4]" taken, the answer is "Lead[5]".
    do
        candidate = stem + "[" + std::to_string(counter++) + "]";
    while (name_taken(client, candidate));
    return gensym(candidate.c_str());
}

/* A deferred message: run now on the main thread, else queued to it. */
template <void (*Fn)(t_object *, t_symbol *, short, t_atom *)>
void deferred(t_object *client, t_symbol *s, long argc, t_atom *argv)
{
    // Each handler gets its own instance of this template, so the message table can hold a plain
    // function address for it.
    defer(client, as_method(Fn), s, static_cast<short>(argc), argv);
}

} // namespace

void client_addmethods(t_object *client)
{
    struct Message {
        const char *name;
        method fn;
        short type;
    };
    // The GIMME entries receive atoms. The CANT entries are called with C arguments directly, so a
    // changed signature here has to be matched by every caller of that message.
    const Message tagged[] = {
        {"snapshot", as_method(deferred<do_snapshot>), ATOMTYPE_GIMME},
        {"restore", as_method(deferred<do_restore>), ATOMTYPE_GIMME},
        {"addsnapshot", as_method(deferred<do_addsnapshot>), ATOMTYPE_GIMME},
        {"deletesnapshot", as_method(deferred<do_deletesnapshot>), ATOMTYPE_GIMME},
        {"setsnapshotname", as_method(msg_setsnapshotname), ATOMTYPE_CANT},
        {"movesnapshot", as_method(msg_movesnapshot), ATOMTYPE_CANT},
        {"setembedsnapshot", as_method(msg_setembedsnapshot), ATOMTYPE_CANT},
        {"exportsnapshot", as_method(deferred<do_exportsnapshot>), ATOMTYPE_GIMME},
        {"importsnapshot", as_method(deferred<do_importsnapshot>), ATOMTYPE_GIMME},
    };
    const Message plain[] = {
        {"filetype", as_method(msg_filetype), ATOMTYPE_CANT},
        {"setcurrentsnapshot", as_method(msg_setcurrentsnapshot), ATOMTYPE_CANT},
        {"getcurrentsnapshot", as_method(msg_getcurrentsnapshot), ATOMTYPE_CANT},
        {"getnumsnapshots", as_method(msg_getnumsnapshots), ATOMTYPE_CANT},
        {"restoreenabled", as_method(msg_restoreenabled), ATOMTYPE_CANT},
        {"getsnapshotname", as_method(msg_getsnapshotname), ATOMTYPE_CANT},
        {"getembedsnapshot", as_method(msg_getembedsnapshot), ATOMTYPE_CANT},
        {"getfileinfo", as_method(msg_getfileinfo), ATOMTYPE_CANT},
        {"applysnapshot", as_method(msg_applysnapshot), ATOMTYPE_CANT},
        {"snapshotlist", as_method(msg_snapshotlist), ATOMTYPE_CANT},
        {"proposename", as_method(msg_proposename), ATOMTYPE_CANT},
        {"updatefilesnapshots", as_method(msg_updatefilesnapshots), ATOMTYPE_CANT},
        {"devalidatesnapshot", as_method(msg_devalidatesnapshot), ATOMTYPE_CANT},
    };
    // The tag is open only while the first table is added. Moving untag below the second loop
    // would mark the plain messages as well.
    tag_with_snapshot(client, _sym_(sticky_method));
    for (const Message &m : tagged)
        object_addmethod(client, m.fn, m.name, m.type, 0);
    untag(client, _sym_(sticky_method));
    for (const Message &m : plain)
        object_addmethod(client, m.fn, m.name, m.type, 0);
}

} // namespace vyl::snapshots
