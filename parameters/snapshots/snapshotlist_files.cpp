/*
 * A snapshot list and the files of its snapshots: the refresh that merges
 * in the snapshot files the file database knows for the client and drops
 * those whose files have gone, the database listener whose updates are
 * gathered into one notification a second, the holding folder where an
 * undoable deletion keeps a snapshot's file, and the files a list wrote.
 */
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "snapshotlist_record.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/snapshotlist.h"
#include "vyl/internal/vyldb.h"
#include "vyl/path_folder.h"
#include "vyl/quittask.h"
#include "vyl/special_folders.h"

namespace fs = std::filesystem;

namespace vyl::snapshots {
namespace {

// Stands in the file-id table for an id that an earlier container has already claimed during
// clean_up. It is compared by address, which works because gensym gives one symbol per text.
t_symbol *duplicate_marker()
{
    static t_symbol *const s = gensym("##DUPLICATEXXDETECTOR##");
    return s;
}

/* ---- The query ---- */

/* The LIKE pattern that finds `"key" : "value"` in a file's metadata; the
   value's "%", "_" and "\" stand for themselves. */
std::string meta_pattern(const char *key, t_symbol *value)
{
    // For the key "name" and the value 50%_a the result is %"name" : "50\%\_a"%. The spaces around
    // the colon belong to the pattern, so it matches only metadata text spaced that way.
    std::string escaped;
    for (const char *c = value->s_name; *c; ++c) {
        if (*c == '%' || *c == '_' || *c == '\\')
            escaped += '\\';
        escaped += *c;
    }
    return std::string("%\"") + key + "\" : \"" + escaped + "\"%";
}

struct SearchData {
    t_symbol *name = nullptr, *origin = nullptr, *type = nullptr, *subtype = nullptr;
};

SearchData search_data(List *x)
{
    SearchData s;
    // A client without this method leaves all four symbols null: query_of then returns null, no
    // search is made, and matches accepts every snapshot.
    if (zgetfn(x->client, gensym("getsearchdata")))
        object_method(x->client, gensym("getsearchdata"), &s.name, &s.origin, &s.type, &s.subtype);
    return s;
}

t_dictionary *query_of(const SearchData &s)
{
    std::vector<t_atom> patterns;
    const std::pair<const char *, t_symbol *> data[] = {
        {"name", s.name}, {"origin", s.origin}, {"type", s.type}, {"subtype", s.subtype}};
    for (const auto &[key, value] : data)
        if (value) {
            t_atom a;
            atom_setsym(&a, gensym(meta_pattern(key, value).c_str()));
            patterns.push_back(a);
        }
    // No criteria gives no query at all, rather than an empty one; the caller must test for null
    // and frees a query it gets.
    if (patterns.empty())
        return nullptr;
    t_dictionary *query = dictionary_new();
    dictionary_appendatoms(query, gensym("_meta"), static_cast<long>(patterns.size()), patterns.data());
    return query;
}

/* ---- Adding what the database reports ---- */

void add_file_snapshot(List *x, t_dictionary *meta, t_symbol *filename, t_symbol *folder, t_atom_long position)
{
    t_symbol *fileid = symbol_at(meta, keys().fileid);
    if (!*fileid->s_name)
        return;
    t_symbol *name = symbol_at(meta, keys().name);
    // An id already in the table is not inserted again; its entry just receives the name found in
    // the file, which clean_up later gives to the snapshot. For a new id the name is stored after
    // insert_container, so it replaces whatever the registration put there.
    if (x->fileids->find(fileid) == x->fileids->end()) {
        t_object *writer = snapshotwriter_new(name, symbol_at(meta, keys().origin),
                                              symbol_at(meta, keys().type)->s_name,
                                              symbol_at(meta, keys().subtype)->s_name, 0);
        snapshotwriter_addfileref(writer, filename, folder, position);
        t_dictionary *snapshot = nullptr;
        snapshotwriter_buildtodictionary(writer, &snapshot);
        object_free(writer);
        insert_container(x, container_new(snapshot), container_count(x));
        // container_new wrapped a copy, so the snapshot built by the writer is still ours to free.
        object_free(snapshot);
    }
    (*x->fileids)[fileid] = name;
}

void add_result(List *x, t_dictionary *row)
{
    const char *meta_text = nullptr;
    // Rows with a non-empty "_status" are skipped, as are those without readable metadata text.
    if (*symbol_at(row, gensym("_status"))->s_name || !dictionary_hasentry(row, gensym("_meta")) ||
        dictionary_getstring(row, gensym("_meta"), &meta_text) != KERNEL_ERR_NONE || !meta_text)
        return;
    t_dictionary *meta = dictionary_fromjson(meta_text);
    if (!meta)
        return;
    t_symbol *filename = symbol_at(row, gensym("_filename"));
    t_symbol *folder = symbol_at(row, gensym("_path"));
    t_object *entries = nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    // A file holding a snapshot list yields one snapshot per dictionary entry, each with its
    // position k in the file; any other file yields a single one with position -1.
    if (dictionary_getatomarray(meta, keys().snapshotlist, &entries) == KERNEL_ERR_NONE && entries &&
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(entries), &count, &atoms) == KERNEL_ERR_NONE) {
        for (long k = 0; k < count; ++k)
            if (atomisdictionary(atoms + k))
                add_file_snapshot(x, static_cast<t_dictionary *>(atom_getobj(atoms + k)), filename, folder, k);
    } else {
        add_file_snapshot(x, meta, filename, folder, -1);
    }
    // Freed after the loop, because the entries' atoms point into this dictionary.
    object_free(meta);
}

void search_database(List *x, t_dictionary *query)
{
    // The rows belong to the result, so it is freed once they are all added. A failed search adds
    // nothing, and clean_up then judges the snapshots by their files instead.
    t_dictionary *result = dictionary_new();
    t_object *rows = nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    if (vyldb_search(result, query) == 0 &&
        dictionary_getatomarray(result, gensym("results"), &rows) == KERNEL_ERR_NONE && rows &&
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(rows), &count, &atoms) == KERNEL_ERR_NONE)
        for (long k = 0; k < count; ++k)
            if (atomisdictionary(atoms + k))
                add_result(x, static_cast<t_dictionary *>(atom_getobj(atoms + k)));
    object_free(result);
}

/* ---- Cleaning up ---- */

bool matches(t_dictionary *snapshot, const SearchData &s)
{
    // A null criterion accepts anything; the others are compared as symbol pointers, not as text.
    return (!s.origin || s.origin == snapshot_getorigin(snapshot)) &&
           (!s.type || s.type == snapshot_gettype(snapshot)) && (!s.name || s.name == snapshot_getname(snapshot)) &&
           (!s.subtype || s.subtype == snapshot_getsubtype(snapshot));
}

// Runs after the search, when an entry holds the name found or null if the file was not reported.
// Snapshots without a file id are left alone and embedded ones are not dropped. With two
// unembedded containers of one id, the first is judged by its file and leaves the marker, and the
// second is dropped on seeing it.
void clean_up(List *x, const SearchData &s)
{
    for (long k = 0; k < container_count(x);) {
        t_dictionary *snapshot = snapshot_at(x, k);
        t_symbol *fileid = snapshot_getfileid(snapshot);
        if (!*fileid->s_name) {
            ++k;
            continue;
        }
        auto found = x->fileids->find(fileid);
        t_symbol *seen = found == x->fileids->end() ? nullptr : found->second;
        const bool embedded = snapshot_getembed(snapshot);
        bool drop = false;
        if (seen == duplicate_marker())
            drop = !embedded;
        else if (seen)
            snapshot_setname(snapshot, seen);
        else
            drop = !embedded && (!snapshot_fileexists(snapshot) || !matches(snapshot, s));
        if (drop) {
            // After a drop k stays put, because the next container has moved into its place.
            const bool was_current = k == x->current;
            erase_container(x, k);
            follow_deletion(x, k, was_current);
        } else {
            ++k;
        }
        (*x->fileids)[fileid] = duplicate_marker();
    }
    // Back to null for each id, so that names and markers of this pass are not taken for results
    // of the next.
    for (auto &entry : *x->fileids)
        entry.second = nullptr;
}

/* ---- The holding folder ---- */

short (*s_holding_parent)(void) = nullptr;
std::map<std::string, std::string> s_held; // where a file was -> where it waits

// Returns "" when there is no parent folder or the folder cannot be made; hold_file then leaves
// the file where it is.
std::string holding_folder()
{
    const t_pathid parent = s_holding_parent ? s_holding_parent() : path_tempfolder();
    char posix[MAX_PATH_CHARS];
    if (!parent || path_toabsolutesystempath(parent, "", posix) != 0)
        return "";
    const std::string folder = std::string(posix) + "/DeletedSnapshots";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return ec ? "" : folder;
}

// Runs at quit. The error code overload keeps one file that cannot be removed from stopping the
// loop.
void empty_holding_folder()
{
    std::error_code ec;
    for (const auto &[was, held] : s_held)
        fs::remove(held, ec);
    s_held.clear();
}

bool move_file(const std::string &from, const std::string &to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec)
        return true;
    // Another file system: copy, then remove the original.
    ec.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    fs::remove(from, ec);
    return true;
}

/* The POSIX path the snapshot's "fileref" names, or "". */
std::string named_file(t_dictionary *snapshot)
{
    t_symbol *folder = nullptr, *filename = nullptr;
    snapshot_getfilepathandname(snapshot, &folder, &filename);
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS], posix[MAX_PATH_CHARS];
    if (!*filename->s_name || path_frompathname(folder->s_name, &path, rest) != 0 ||
        path_toabsolutesystempath(path, filename->s_name, posix) != 0)
        return "";
    return posix;
}

} // namespace

// The updating flag keeps a nested call from starting a second pass and silences notify_changed
// while containers come and go. Once files_current is set, further calls return at once until it
// is cleared, as the forced update does.
void refresh_file_snapshots(List *x)
{
    if (x->files_current || x->updating)
        return;
    x->updating = 1;
    const SearchData s = search_data(x);
    if (t_dictionary *query = query_of(s)) {
        search_database(x, query);
        object_free(query);
    }
    clean_up(x, s);
    x->updating = 0;
    x->files_current = 1;
    x->momentary_valid = 0;
}

void attach_to_database(List *x)
{
    x->listener = vyldb_getlistener();
    // A failed attachment leaves the listener null, so detach_from_database has nothing to undo.
    if (x->listener && object_attach_byptr_register(x, x->listener, _sym_(nobox)) != KERNEL_ERR_NONE)
        x->listener = nullptr;
}

void detach_from_database(List *x)
{
    if (x->listener)
        object_detach_byptr(x, x->listener);
    x->listener = nullptr;
}

void database_notify(List *x, t_symbol *, t_symbol *message, t_object *sender, void *)
{
    if (!sender || sender != x->listener)
        return;
    // The listener is going away, so the pointer is dropped before it can dangle.
    if (message == _sym_(free)) {
        detach_from_database(x);
    } else if (message == gensym("update") && x->clock && !clock_isset_nolock(x->clock)) {
        // A clock already running is not restarted, so steady updates cannot postpone it: updates
        // at 0, 300 and 900 ms lead to one tick at 1000 ms.
        clock_delay(x->clock, 1000);
    }
}

void hold_file(t_dictionary *snapshot)
{
    const std::string was = named_file(snapshot);
    const std::string folder = was.empty() ? "" : holding_folder();
    if (folder.empty())
        return;
    static bool emptied_at_quit = false;
    // The quit task is installed once, with the first file that can be held.
    if (!emptied_at_quit) {
        quittask_install(as_method(empty_holding_folder), nullptr);
        emptied_at_quit = true;
    }
    const std::string held = folder + "/" + std::to_string(s_held.size() + 1) + "_" + fs::path(was).filename().string();
    if (move_file(was, held)) {
        s_held[was] = held;
        // The database forgets the file at its old place, so a later search does not bring the
        // deleted snapshot back.
        vyldb_removefile(was.c_str());
    }
}

void unhold_file(t_dictionary *snapshot)
{
    // The path is worked out from the "fileref" again and must equal the one hold_file used as
    // key; a null snapshot gives "" and ends here.
    const std::string was = snapshot ? named_file(snapshot) : "";
    auto found = s_held.find(was);
    if (was.empty() || found == s_held.end())
        return;
    if (move_file(found->second, was))
        vyldb_addfile(was.c_str());
    s_held.erase(found);
}

void note_written(List *x, t_symbol *fileid)
{
    x->written->insert(fileid);
}

bool wrote(const List *x, t_symbol *fileid)
{
    return *fileid->s_name && x->written->count(fileid) > 0;
}

void forget_written(List *x)
{
    x->written->clear();
}

} // namespace vyl::snapshots

using namespace vyl::snapshots;

void snapshot_set_holding_parent(short (*folder)(void))
{
    s_holding_parent = folder;
}

void snapshotlist_updatefilesnapshots_def(t_object *list)
{
    if (List *x = as_list(list))
        refresh_file_snapshots(x);
}

void snapshotlist_forceupdatefilesnapshots(t_object *list)
{
    List *x = as_list(list);
    if (!x)
        return;
    // Clearing the flag makes the refresh run in full; the notification follows it because
    // updating would have suppressed one sent earlier.
    x->files_current = 0;
    refresh_file_snapshots(x);
    notify_changed(x);
}
