/*
 * A snapshot list inside its client's saved dictionary: "autosave" always
 * and, with at least one snapshot, "snapshot", the list snapshot (type
 * "list") whose "snapshotlist" holds every snapshot; reading it back, the
 * restore of the current snapshot after a load, the new origin after the
 * patcher is saved under a new name, the files the snapshots need, and the
 * deletion of every snapshot of a patcher that was never saved.
 */
#include <cstring>

#include "snapshotlist_record.h"
#include "vyl/eventcontext.h"
#include "vyl/fileusage.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jwind.h"

namespace vyl::snapshots {
namespace {

/* Saving for an outside caller that asks for autosave (class 13). */
constexpr long k_autosave_context = 13;

// Walks from the current event context outwards through ec_previous, so an autosave still counts
// when further contexts are nested inside it. With no context at all the answer is false.
bool in_autosave_context()
{
    for (t_eventcontext *c = eventcontext_get(); c; c = c->ec_previous)
        if (c->ec_class == k_autosave_context)
            return true;
    return false;
}

// Clones are stored in list order, so the index saved beside them as current names the same
// snapshot when load_entries reads the array back.
t_object *entries_of(List *x)
{
    std::vector<t_atom> atoms(x->containers->size());
    for (size_t k = 0; k < atoms.size(); ++k)
        atom_setobj(&atoms[k], dictionary_clone(container_snapshot((*x->containers)[k])));
    t_atomarray *array = atomarray_new(static_cast<long>(atoms.size()), atoms.data());
    // This flag hands the clones to the array: freeing the array frees them too. Without it
    // nothing here would release them.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    return reinterpret_cast<t_object *>(array);
}

// A null or empty prefix matches nothing. The test is needed because strncmp over zero characters
// would call every name a match.
bool begins_with(t_symbol *s, const char *prefix)
{
    return prefix && *prefix && std::strncmp(s->s_name, prefix, std::strlen(prefix)) == 0;
}

} // namespace
} // namespace vyl::snapshots

using namespace vyl::snapshots;

void snapshotlist_readfrom_dictionary(t_object *list, t_dictionary *d)
{
    List *x = as_list(list);
    // fitting either passes the reader on or frees it and returns null, so the early return below
    // leaves nothing to release.
    t_object *reader = x ? fitting(x, snapshotreader_from_dictionary(d)) : nullptr;
    if (!reader)
        return;
    if (as_reader(reader)->type == _sym_(list) && snapshotreader_haslist(reader)) {
        // A list snapshot replaces everything in the list, while the single snapshot handled below
        // is added behind what is already there.
        load_entries(x, reader, true);
    } else if (snapshotreader_haspayload(reader)) {
        t_dictionary *snapshot = nullptr;
        snapshotreader_getsnapshot(reader, &snapshot);
        insert_container(x, container_new(snapshot), container_count(x));
        object_free(snapshot);
        // The count has just grown by one, so the last index is the new snapshot: with two already
        // present it lands at 2 and current becomes 2.
        x->current = container_count(x) - 1;
        notify_changed(x);
    }
    object_free(reader);
}

void snapshotlist_appendtodictionary(t_object *list, t_dictionary *d)
{
    List *x = as_list(list);
    if (!x || !d)
        return;
    dictionary_appendlong(d, gensym("autosave"), object_attr_getlong(x->client, gensym("autosave")));
    if (x->autosave && in_autosave_context()) {
        // Autosave refreshes the current snapshot. With none current it takes the first one, and
        // in an empty list the index stays -1, which makes take_snapshot add one. This has to
        // happen before the build below, or the saved dictionary would hold the older state.
        t_atom_long index = x->current;
        if (index < 0)
            index = container_count(x) > 0 ? 0 : -1;
        take_snapshot(x, index, nullptr, true, true, nullptr);
    }
    t_dictionary *made = nullptr;
    if (container_count(x) > 0 && snapshotlist_buildtodictionary(list, &made, nullptr) == 0 && made)
        dictionary_appenddictionary(d, keys().snapshot, &made->d_ob);
}

// The result is a writer that the caller must free. It carries the payload of the current snapshot
// as well as the full list, and goes without that payload when payload_at finds none of an
// accepted type.
t_object *snapshotlist_create_listsnapshot(t_object *list, t_dictionary *momentary)
{
    List *x = as_list(list);
    if (!x)
        return nullptr;
    t_object *writer = snapshotwriter_new(x->name, x->classname, "list", "Undefined", 1);
    if (t_dictionary *payload = payload_at(x, x->current)) {
        snapshotwriter_addpayload(writer, payload);
        object_free(payload);
    }
    t_dictionary *listed = dictionary_new();
    dictionary_appendlong(listed, keys().current, x->current);
    dictionary_appendatomarray(listed, keys().entries, entries_of(x));
    // The momentary snapshot is cloned, so the caller keeps its own dictionary.
    // snapshotlist_applysnapshot prefers this entry to the current snapshot when it is present.
    if (momentary)
        dictionary_appenddictionary(listed, keys().momentary, &dictionary_clone(momentary)->d_ob);
    snapshotwriter_addlist(writer, listed);
    object_free(listed);
    return writer;
}

// Returns 0 only when the build succeeded and produced a dictionary, which the caller then owns.
// *out is cleared first, so a failure before the build leaves it null.
long snapshotlist_buildtodictionary(t_object *list, t_dictionary **out, t_dictionary *momentary)
{
    if (!out)
        return -1;
    *out = nullptr;
    t_object *writer = snapshotlist_create_listsnapshot(list, momentary);
    if (!writer)
        return -1;
    const t_kernel_err err = snapshotwriter_buildtodictionary(writer, out);
    object_free(writer);
    return err == KERNEL_ERR_NONE && *out ? 0 : -1;
}

long snapshotlist_initial_restore(t_object *list)
{
    List *x = as_list(list);
    if (!x)
        return 0;
    long restored = 0;
    if (x->current >= 0 && snapshotlist_hassnapshot(list)) {
        // No arguments means no index and no file name, so restore falls back to x->current. The 1
        // returned says a restore was tried, not that the client accepted the payload.
        restore(x, 0, nullptr);
        restored = 1;
    }
    x->files_current = 0;
    return restored;
}

// Rebuilds each affected snapshot through a writer and swaps its container in place, so indices
// and x->current stay valid. Listeners are told once at the end, and only if something was
// replaced.
void snapshotlist_rewriteorigin(t_object *list, t_symbol *origin)
{
    List *x = as_list(list);
    if (!x || !origin)
        return;
    const char *untitled = jwind_getuntitledprefix();
    bool replaced = false;
    for (long k = 0; k < container_count(x); ++k) {
        t_dictionary *snapshot = snapshot_at(x, k);
        t_symbol *old = snapshot_getorigin(snapshot);
        // Symbols are unique per string, so comparing pointers is enough to see that the origin is
        // already right.
        if (!snapshot || old == origin)
            continue;
        // A snapshot that is neither embedded nor backed by an existing file has no content to
        // rebuild from, so it is left as it is.
        if (!snapshot_getembed(snapshot) && !snapshot_fileexists(snapshot))
            continue;
        t_object *writer = snapshotwriter_fromsnapshot(snapshot);
        if (!writer)
            continue;
        snapshotwriter_setorigin(writer, origin);
        // A snapshot whose old origin was an untitled patcher keeps its file name; one from a
        // named patcher loses it and no longer refers to the file of that earlier patcher.
        if (!begins_with(old, untitled))
            snapshotwriter_resetfilename(writer);
        t_dictionary *made = nullptr;
        snapshotwriter_buildtodictionary(writer, &made);
        object_free(writer);
        replace_container(x, k, container_new(made));
        object_free(made);
        replaced = true;
    }
    if (replaced)
        notify_changed(x);
}

void snapshotlist_fileusage(t_object *list, void *usage)
{
    List *x = as_list(list);
    // The null checks sit in the loop condition, so a missing list or usage object ends the loop
    // before the first pass. Snapshots without a resolvable file are passed over.
    for (long k = 0; x && usage && k < container_count(x); ++k) {
        t_symbol *filename = nullptr;
        short path = 0;
        if (snapshot_getfilenameandvol(snapshot_at(x, k), &filename, &path) == 0)
            fileusage_addfile(usage, 0, filename->s_name, path);
    }
}

void snapshotlist_deleteallsnapshots(t_object *list)
{
    List *x = as_list(list);
    if (!x)
        return;
    // Only the files this list wrote in this run: files read in from
    // elsewhere belong to whoever made them.
    while (container_count(x) > 0) {
        // Index 0 is read each time because erasing moves the rest down. The file has to go before
        // the container is erased, since the snapshot that names it lives in that container.
        t_dictionary *snapshot = snapshot_at(x, 0);
        if (snapshot && wrote(x, snapshot_getfileid(snapshot)))
            snapshot_deletefile(snapshot);
        erase_container(x, 0);
    }
    x->current = 0;
    // With the list empty, the record of written files has served its purpose; it had to last
    // through the loop because wrote consults it.
    forget_written(x);
}
