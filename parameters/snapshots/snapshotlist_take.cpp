/*
 * What a snapshot list does with snapshots: taking one from the client
 * (replacing the one at an index, or adding one, written to a file when a
 * path is given), restoring one to the client, reading a snapshot file or
 * list file into the list, applying a snapshot dictionary, the momentary
 * snapshot of the present state and the invalidation that follows a
 * change of the client's state.
 */
#include <cstring>

#include "../object_parameter.h"
#include "snapshotlist_record.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"

namespace vyl::snapshots {
namespace {

// Types are symbols and so compare by pointer. payload_at uses this to refuse a stored snapshot
// that the client could not take back.
bool accepts(const List *x, t_symbol *type)
{
    for (t_symbol *t : *x->types)
        if (t == type)
            return true;
    return false;
}

/* The file name without its suffix. */
t_symbol *stem_of(const char *filename)
{
    std::string stem = filename;
    // Only the last suffix goes: "a.b.txt" gives "a.b". A dot in first place is kept, so ".txt"
    // stays whole instead of becoming an empty name.
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0)
        stem.resize(dot);
    return gensym(stem.c_str());
}

// The order of preference is the name given, the stem of the file, the name of the snapshot
// already at the index, and last a name derived from the client. Retaking a snapshot without a
// name therefore keeps the name it had.
t_symbol *choose_name(List *x, t_symbol *name, const char *file, t_atom_long index)
{
    if (name && *name->s_name)
        return name;
    if (*file)
        return stem_of(file);
    t_symbol *there = snapshot_getname(snapshot_at(x, index));
    return *there->s_name ? there : client_snapshot_name(x);
}

/* The snapshot dictionary the writer builds, wrapped in a new container. */
t_dictionary *wrapped(t_object *writer)
{
    t_dictionary *snapshot = nullptr;
    snapshotwriter_buildtodictionary(writer, &snapshot);
    t_dictionary *container = container_new(snapshot);
    if (snapshot)
        object_free(snapshot);
    return container;
}

// Retaking changes the content of a snapshot but not where it is kept: the file reference, file
// position and embed setting of the old snapshot are copied to the writer before it builds. The
// position is -1 when the old reference has none.
void replace_at(List *x, t_object *writer, t_atom_long index)
{
    t_dictionary *old = container_at(x, index);
    if (t_dictionary *snapshot = container_snapshot(old)) {
        t_symbol *folder = nullptr, *filename = nullptr;
        snapshot_getfilepathandname(snapshot, &folder, &filename);
        t_atom_long position = -1;
        if (t_dictionary *ref = dictionary_at(snapshot, keys().fileref))
            dictionary_getdeflong(ref, keys().filepos, &position, -1);
        if (*filename->s_name)
            snapshotwriter_addfileref(writer, filename, folder, position);
        snapshotwriter_setembed(writer, snapshot_getembed(snapshot));
    }
    t_dictionary *container = wrapped(writer);
    // The container is addressed by its id, read from the old container, and not by its index.
    // x->current is left alone here.
    edit_replace(x, container_id(old), container);
    object_free(container);
}

/* A file snapshot whose file cannot be written stays inside the list. */
void write_or_embed(List *x, t_object *writer)
{
    if (snapshotwriter_writefilesnapshot(writer) == KERNEL_ERR_NONE)
        return;
    // The names must be read for the message before the file name is reset below. The slash is
    // printed only when there is a folder to put in front of it.
    Writer *w = as_writer(writer);
    object_error(x->client, "could not write snapshot: %s%s%s", w->folder->s_name, *w->folder->s_name ? "/" : "",
                 w->filename->s_name);
    snapshotwriter_resetfilename(writer);
    // Embedding makes the list carry the content itself, so a failed write does not lose the
    // snapshot.
    snapshotwriter_setembed(writer, 1);
}

// Inserts at the index, which take_snapshot has already brought into range, and makes the new
// snapshot current.
void add_at(List *x, t_object *writer, t_atom_long index, bool file)
{
    snapshotwriter_setembed(writer, file ? 0 : 1);
    // Writing comes before the dictionary is built, because a failed write changes the writer to
    // an embedded snapshot and the container has to reflect that.
    if (file)
        write_or_embed(x, writer);
    t_dictionary *container = wrapped(writer);
    t_symbol *fileid = snapshot_getfileid(container_snapshot(container));
    // The recorded id is what later allows snapshotlist_deleteallsnapshots to delete this file. An
    // empty id could not single out a file and is not recorded.
    if (file && *fileid->s_name)
        note_written(x, fileid);
    edit_insert(x, container, index);
    object_free(container);
    x->current = index;
}

} // namespace

// An index inside the list with replace set overwrites that snapshot; everything else inserts. The
// embed argument is only the writer's starting value, as add_at sets it from the presence of a
// path and replace_at copies it from an old snapshot.
void take_snapshot(List *x, t_atom_long index, t_symbol *name, bool replace, bool embed, t_symbol *filepath)
{
    /* Both as long as a path: the splitting fills either with up to that. */
    char folder[MAX_PATH_CHARS] = "", file[MAX_PATH_CHARS] = "";
    const bool tofile = filepath && *filepath->s_name;
    if (tofile)
        path_splitnames(filepath->s_name, folder, file);
    if (tofile && !*file) { // a bare name: a file of the snapshot folder
        // The splitting left the whole name in folder, so it is moved across. Both buffers have
        // the same size, so the copy fits.
        std::strcpy(file, folder);
        folder[0] = '\0';
    }
    if (!client_can_snapshot(x))
        return;
    t_symbol *chosen = choose_name(x, name, file, index);
    t_symbol *type = nullptr, *subtype = nullptr, *origin = nullptr;
    t_dictionary *payload = client_payload(x, &type, &subtype, &origin);
    t_object *writer = snapshotwriter_new(chosen, origin, type->s_name, subtype->s_name, embed ? 1 : 0);
    if (!writer) {
        if (payload)
            object_free(payload);
        return;
    }
    snapshotwriter_addpayload(writer, payload);
    if (tofile) {
        snapshotwriter_addfileref(writer, gensym(file), gensym(folder), -1);
        // A snapshot with a path is inserted even when replace was asked for, so it never
        // overwrites the one at the index.
        replace = false;
    }
    if (index >= 0 && replace && index < container_count(x)) {
        replace_at(x, writer, index);
    } else {
        // An index equal to the count is a valid insertion point at the end. With three snapshots,
        // 3 stays 3, while -1 and 7 both become 3.
        if (index < 0 || index > container_count(x))
            index = container_count(x);
        add_at(x, writer, index, tofile);
    }
    // This matters after a replacement, which does not touch current; add_at has already set it.
    if (x->current < 0)
        x->current = index;
    set_valid(x, 1);
    if (tofile)
        snapshotlist_forceupdatefilesnapshots(&x->ob);
    if (payload)
        object_free(payload);
    object_free(writer);
}

// Takes over the reader. It comes back only if its type is one the client accepts; otherwise it is
// freed and null is returned, so callers free only what they get back.
t_object *fitting(List *x, t_object *reader)
{
    if (!reader)
        return nullptr;
    if (snapshotreader_fitstype(reader, static_cast<long>(x->types->size()), x->types->data(), 1))
        return reader;
    object_free(reader);
    return nullptr;
}

// Replaces the whole list with the entries of the reader and returns the current index, or -1 for
// none. The reader stays with the caller. With notify false, the caller must report the change
// itself.
t_atom_long load_entries(List *x, t_object *reader, bool notify)
{
    t_dictionary *list = nullptr;
    snapshotreader_getlist(reader, &list);
    clear_containers(x);
    t_object *entries = nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    if (list && dictionary_getatomarray(list, keys().entries, &entries) == KERNEL_ERR_NONE && entries)
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(entries), &count, &atoms);
    // Entries that are not dictionaries are skipped. The atoms point into the array held by the
    // list dictionary, so that dictionary is freed only after this loop.
    for (long k = 0; k < count; ++k)
        if (atomisdictionary(atoms + k))
            insert_container(x, container_new(static_cast<t_dictionary *>(atom_getobj(atoms + k))),
                             container_count(x));
    t_atom_long current = 0;
    if (list)
        dictionary_getdeflong(list, keys().current, &current, 0);
    // A stored index outside the loaded entries means no current snapshot. An empty list ends here
    // too: the default 0 is not below a count of 0, so current becomes -1.
    if (current < 0 || current >= container_count(x))
        current = -1;
    x->current = current;
    if (list)
        object_free(list);
    if (notify)
        notify_changed(x);
    return current;
}

// Returns the index where the file landed. -2 means it could not be read or did not fit, which
// differs from -1, a list file that loaded without a current snapshot. The caller has to notify.
t_atom_long read_into_list(List *x, t_symbol *name, t_atom_long hint)
{
    t_object *reader = fitting(x, snapshotreader_from_userpath(name, 0));
    if (!reader)
        return -2;
    t_symbol *fileid = snapshotreader_getfileid(reader);
    // Without a given index, a snapshot already in the list with the same file id is replaced, so
    // reading a file twice does not add it twice. The first match ends the loop. An empty id is
    // never matched, or unrelated snapshots without a file would be taken for the same one.
    if (hint == -1 && *fileid->s_name)
        for (long k = 0; k < container_count(x) && hint == -1; ++k)
            if (snapshot_getfileid(snapshot_at(x, k)) == fileid)
                hint = k;
    t_atom_long landed = -1;
    if (as_reader(reader)->type == _sym_(list) && snapshotreader_haslist(reader)) {
        landed = load_entries(x, reader, false);
    } else {
        t_dictionary *snapshot = nullptr;
        snapshotreader_getsnapshot(reader, &snapshot);
        t_dictionary *container = container_new(snapshot);
        object_free(snapshot);
        // A hint beyond the end is treated like no hint: the snapshot is appended.
        if (hint >= 0 && hint < container_count(x)) {
            replace_container(x, hint, container);
            landed = hint;
        } else {
            landed = container_count(x);
            insert_container(x, container, landed);
        }
    }
    object_free(reader);
    return landed;
}

// The caller frees the payload. Null covers a missing snapshot, a type the client does not accept
// and a snapshot the reader cannot parse.
t_dictionary *payload_at(List *x, t_atom_long index)
{
    t_dictionary *snapshot = snapshot_at(x, index);
    if (!snapshot || !accepts(x, snapshot_gettype(snapshot)))
        return nullptr;
    t_object *reader = snapshotreader_from_dictionary(snapshot);
    t_dictionary *payload = nullptr;
    if (reader) {
        snapshotreader_getpayload(reader, &payload);
        object_free(reader);
    }
    return payload;
}

// Arguments are an optional number followed by an optional file name. "2 foo" reads foo into place
// 2 and restores it, "foo" alone lets read_into_list choose the place, and no arguments restore
// the current snapshot.
void restore(List *x, long argc, t_atom *argv)
{
    // Applying a payload can make the client ask for another restore. The flag stops that from
    // nesting, so each way out after it is set has to clear it.
    if (x->restoring) {
        object_warn(x->client, "recursive snapshot restore - cancelled");
        return;
    }
    x->restoring = 1;
    t_atom_long index = -1;
    long k = 0;
    if (k < argc && (atom_gettype(argv) == ATOMTYPE_LONG || atom_gettype(argv) == ATOMTYPE_FLOAT))
        index = atom_getlong(argv + k++);
    if (k < argc && atom_gettype(argv + k) == ATOMTYPE_SYM) {
        t_symbol *name = atom_getsym(argv + k);
        const t_atom_long landed = read_into_list(x, name, index);
        // Only -2 is a failure. A landed value of -1 goes on with no current snapshot, finds no
        // payload below and changes nothing in the client.
        if (landed < -1) {
            object_error(x->client, "could not read snapshot: %s", name->s_name);
            x->restoring = 0;
            return;
        }
        x->current = index = landed;
    }
    if (index == -1)
        index = x->current;
    if (t_dictionary *payload = payload_at(x, index)) {
        client_apply(x, payload);
        object_free(payload);
        x->current = index;
        // Set after client_apply, so a change reported by the client while it takes the payload
        // does not leave the restored snapshot marked invalid.
        set_valid(x, 1);
        notify_changed(x);
    }
    x->restoring = 0;
    // The flag must be cleared first, because tell_parent does nothing while a restore is running.
    tell_parent(x);
}

void tell_parent(List *x)
{
    if (x->restoring || !vyl::params::object_parameter_is_parameter(x->client))
        return;
    t_object *patcher = nullptr;
    object_obex_lookup(x->client, gensym("#P"), &patcher);
    // When the client is itself the patcher found under "#P", there is no outer holder to tell.
    t_object *holder = patcher && patcher != x->client ? jpatcher_get_hubholder(patcher) : nullptr;
    if (holder)
        object_method(holder, gensym("devalidatesnapshot"));
}

} // namespace vyl::snapshots

using namespace vyl::snapshots;

void snapshotlist_applysnapshot(t_object *client, t_dictionary *d)
{
    List *x = list_of_client(client);
    if (!x || !d)
        return;
    t_dictionary *payload = nullptr;
    if (t_object *reader = fitting(x, snapshotreader_from_dictionary(d))) {
        if (as_reader(reader)->type == _sym_(list) && snapshotreader_haslist(reader)) {
            const t_atom_long current = load_entries(x, reader, false);
            // The momentary dictionary belongs to the reader and is only borrowed, so it is used
            // before the reader is freed below.
            t_dictionary *momentary = dictionary_at(as_reader(reader)->list, keys().momentary);
            if (t_object *held = momentary ? snapshotreader_from_dictionary(momentary) : nullptr) {
                snapshotreader_getpayload(held, &payload);
                object_free(held);
                // The state applied is not one of the listed snapshots, so none is current. The
                // same holds for a single snapshot, which is applied without being added to the
                // list.
                x->current = -1;
            } else {
                payload = payload_at(x, current);
            }
        } else {
            snapshotreader_getpayload(reader, &payload);
            x->current = -1;
        }
        object_free(reader);
    }
    if (payload) {
        client_apply(x, payload);
        object_free(payload);
    }
    set_valid(x, 1);
    notify_changed(x);
}

// The caller owns *out on success. The result is cached until snapshotlist_devalidate_snapshot
// clears momentary_valid, so repeated calls without a change do not ask the client for its state
// again.
long snapshotlist_momentary_snapshot(t_object *list, t_dictionary **out)
{
    List *x = as_list(list);
    if (!x || !out)
        return -1;
    *out = nullptr;
    if (x->momentary_valid && x->momentary) {
        *out = dictionary_clone(x->momentary);
        return 0;
    }
    if (!client_can_snapshot(x))
        return -1;
    t_symbol *name = client_snapshot_name(x);
    t_symbol *type = nullptr, *subtype = nullptr, *origin = nullptr;
    t_dictionary *payload = client_payload(x, &type, &subtype, &origin);
    t_object *writer = snapshotwriter_new(name, origin, type->s_name, subtype->s_name, 1);
    snapshotwriter_addpayload(writer, payload);
    t_dictionary *made = nullptr;
    snapshotwriter_buildtodictionary(writer, &made);
    object_free(writer);
    if (payload)
        object_free(payload);
    if (!made)
        return -1;
    if (x->momentary)
        object_free(x->momentary);
    // The cache keeps a clone and the caller gets the built dictionary, so neither can change or
    // free the other's copy.
    x->momentary = dictionary_clone(made);
    x->momentary_valid = 1;
    *out = made;
    return 0;
}

t_kernel_err snapshotlist_getvalueof(t_object *list, long *count, t_atom **atoms)
{
    t_dictionary *momentary = nullptr;
    // Having no snapshot to give is not an error: the call succeeds and leaves count and atoms
    // untouched.
    if (!count || !atoms || snapshotlist_momentary_snapshot(list, &momentary) != 0 || !momentary)
        return KERNEL_ERR_NONE;
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE) {
        object_free(momentary);
        return KERNEL_ERR_OUT_OF_MEM;
    }
    // The dictionary passes to whoever receives the atom; it is freed here only when the
    // allocation fails.
    atom_setobj(*atoms, momentary);
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err snapshotlist_setvalueof(t_object *list, long count, t_atom *atoms)
{
    List *x = as_list(list);
    if (x && count > 0 && atoms && atomisdictionary(atoms))
        snapshotlist_applysnapshot(x->client, static_cast<t_dictionary *>(atom_getobj(atoms)));
    return KERNEL_ERR_NONE;
}

void snapshotlist_devalidate_snapshot(t_object *list)
{
    List *x = as_list(list);
    if (!x)
        return;
    // set_valid is used only while a current snapshot exists to be marked; otherwise just the flag
    // of the list is cleared.
    if (x->valid && snapshot_at(x, x->current))
        set_valid(x, 0);
    else if (x->valid)
        x->valid = 0;
    tell_parent(x);
    // Cleared on every call, even during a restore, so the next momentary snapshot is built from
    // the client's new state.
    x->momentary_valid = 0;
}

// Looks only at what the list already holds, whereas snapshotlist_hassnapshot refreshes the file
// snapshots before it answers.
long snapshotlist_will_restore(t_object *list)
{
    List *x = as_list(list);
    return x && x->current >= 0 && snapshot_at(x, x->current) ? 1 : 0;
}

long snapshotlist_hassnapshot(t_object *list)
{
    List *x = as_list(list);
    if (!x)
        return 0;
    refresh_file_snapshots(x);
    t_dictionary *container = container_at(x, x->current);
    // A container without entries counts as no snapshot.
    return container && dictionary_getentrycount(container) > 0 ? 1 : 0;
}
