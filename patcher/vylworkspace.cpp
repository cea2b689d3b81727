/*
 * The workspace object ("vylworkspace") and its file.  The file
 * "vylworkspace.json" in the settings folder holds the records of the
 * client patchers ("records", an array) and the stored data ("data", a
 * dictionary); it is replaced whole, as every saved file is, so a crash
 * while writing leaves the old file.  The run marker
 * "vylworkspace.running" lives beside it from launch to a clean quit:
 * found at the next launch, it says the last run crashed.
 */
#include "vyl/internal/vylworkspace.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/types.h"
#include "vyl/path_names.h"
#include "vyl/preferences.h"
#include "vyl/qelem.h"
#include "vyl/quittask.h"
#include "vyl/syslog.h"

namespace {

constexpr const char *k_file_name = "vylworkspace.json";
constexpr const char *k_marker_name = "vylworkspace.running";

// The one workspace. The object header comes first, so a pointer to `ob` and one to the whole
// struct are the same address, which as_workspace relies on. The memory comes from object_alloc,
// so the fields are filled by hand in vylworkspace_getglobal.
struct Workspace {
    t_object ob;
    // Stored data under the names entry_name makes; owned here and freed with the workspace.
    t_dictionary *data;
    // Patchers that get a record in the file. The pointers are borrowed: the workspace frees the
    // vector and not the patchers, so a patcher has to be removed before it goes away.
    std::vector<t_object *> *clients;
    t_qelem *writer;
    // A depth, not a flag, so nested restore brackets work; above 0 means inside.
    long inside_restore;
    // Set only while replay_records runs after a crash.
    char crashrecovery;
    char quitting;
    t_dictionary *quitcopy; /* the file's contents kept from might-quit to will-quit */
};

t_class *s_class = nullptr;
Workspace *s_global = nullptr;
t_vylworkspace_hooks s_hooks = {};

// Turns an object into a workspace, or null when it is null or of another class. The public
// functions that take a workspace go through here, which makes them harmless no-ops or failures on
// a wrong object.
Workspace *as_workspace(t_object *x)
{
    return x && object_class(x) == s_class ? reinterpret_cast<Workspace *>(x) : nullptr;
}

t_symbol *entry_name(t_symbol *key)
{
    // The fixed part with its dash takes 17 of the 127 usable characters, so keys have to differ
    // within their first 110 to get separate entries. "synth" becomes "vylworkspacedata-synth".
    char name[128];
    std::snprintf(name, sizeof name, "%s-%s", "vylworkspacedata", key ? key->s_name : "");
    return gensym(name);
}

bool settings_file(const char *name, char *out, long size)
{
    short folder = 0;
    char full[MAX_PATH_CHARS];
    if (preferences_path("", 1, &folder) != 0 || path_toabsolutesystempath(folder, name, full) != 0)
        return false;
    // The terminator counts toward the size. The path is built in a local buffer first, so `out`
    // is untouched when this fails.
    if (std::strlen(full) + 1 > static_cast<size_t>(size))
        return false;
    std::memcpy(out, full, std::strlen(full) + 1);
    return true;
}

// The caller owns the text and frees it with sysmem_freehandle; null when the dictionary couldn't
// be written.
t_handle json_text(t_dictionary *d)
{
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer)
        return nullptr;
    t_handle text = nullptr;
    if (jsonwriter_writedictionary(writer, reinterpret_cast<t_object *>(d)) == 0 &&
        jsonwriter_getoutput(writer, &text) == 0)
        jsonwriter_detachoutput(writer, 1);
    else
        text = nullptr;
    // The writer goes only after its output was detached, since the text has to outlive it.
    object_free(writer);
    return text;
}

/* The file's contents now: every client's record, and the data. */
t_dictionary *contents(Workspace *x)
{
    t_dictionary *d = dictionary_new();
    t_atomarray *records = atomarray_new(0, nullptr);
    // With this flag the array frees its records, so the caller has just the outer dictionary to
    // free.
    atomarray_flags(records, ATOMARRAY_FLAG_FREECHILDREN);
    for (t_object *patcher : *x->clients) {
        t_dictionary *record = dictionary_new();
        // A patcher that gives no data, or an empty record, is left out of the file, and its
        // unused record is freed here.
        if (jpatcher_getvylworkspacedata(patcher, record) == 0 && dictionary_getentrycount(record) > 0) {
            t_atom a;
            atom_setobj(&a, record);
            atomarray_appendatom(records, &a);
        } else {
            object_free(record);
        }
    }
    dictionary_appendatomarray(d, gensym("records"), &records->ob);
    // A clone goes in, so freeing the contents, or keeping them through a quit, leaves the live
    // data alone.
    dictionary_appenddictionary(d, gensym("data"), reinterpret_cast<t_object *>(dictionary_clone(x->data)));
    return d;
}

bool write_contents(t_dictionary *d)
{
    char path[MAX_PATH_CHARS];
    if (!vylworkspace_filepath(path, sizeof path))
        return false;
    t_handle text = json_text(d);
    if (!text)
        return false;
    bool ok = sysfile_replace(path, *text, std::strlen(*text)) == 0;
    sysmem_freehandle(text);
    return ok;
}

// Marks the file as due instead of writing it; the queue element later calls written_by_queue.
void write_soon(Workspace *x)
{
    if (x->writer)
        qelem_set(x->writer);
}

// Gathers the contents when it runs, so the file gets the state of that moment rather than that of
// the change that asked for it.
void written_by_queue(Workspace *x)
{
    vylworkspace_writetodisk(&x->ob);
}

void workspace_free(Workspace *x)
{
    // The queue element goes first: it holds a pointer to this workspace, and its function would
    // read the data and clients freed below.
    if (x->writer)
        qelem_free(x->writer);
    if (x->quitcopy)
        object_free(x->quitcopy);
    object_free(x->data);
    delete x->clients;
    // When windows aren't to be restored, the file is removed along with the workspace.
    if (!preferences_getchar("restorewindows")) {
        char path[MAX_PATH_CHARS];
        if (vylworkspace_filepath(path, sizeof path))
            ::unlink(path);
    }
    t_object *app = gensym("vyl")->s_thing;
    t_object *kept = nullptr;
    // The application's entry is dropped only if it still points to this workspace, so another one
    // stored there is left in place.
    if (app && object_obex_lookup(app, gensym("workspace"), &kept) == 0 && kept == &x->ob)
        object_obex_chuck(app, gensym("workspace"));
    if (s_global == x)
        s_global = nullptr;
}

void free_at_quit(void *)
{
    if (s_global)
        object_free(&s_global->ob);
}

void make_class()
{
    if (s_class)
        return;
    t_class *c = class_new("vylworkspace", nullptr, as_method(workspace_free), sizeof(Workspace), nullptr, 0, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
    // Installed together with the class, and the early return above keeps both to one time.
    quittask_install(as_method(free_at_quit), nullptr);
}

/* The file's dictionary, or null when it is missing (missing set) or
   cannot be read as one. */
t_dictionary *read_file(const std::string &path, bool &missing)
{
    std::ifstream in(path, std::ios::binary);
    // Set whenever the file can't be opened. vylworkspace_launch uses this to tell an absent file,
    // which is normal, from one whose text is no dictionary, which is set aside.
    missing = !in;
    if (missing)
        return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    t_jsonreader *reader = jsonreader_new();
    t_atom result;
    // Given a plain value first, so json_freeatoms has a valid atom even when there was no reader
    // to fill it.
    atom_setlong(&result, 0);
    t_dictionary *found = nullptr;
    if (reader && jsonreader_parse(reader, text.str().c_str(), &result) == 0 && atomisdictionary(&result))
        found = static_cast<t_dictionary *>(atom_getobj(&result));
    else
        json_freeatoms(1, &result);
    if (reader)
        object_free(reader);
    return found;
}

void set_aside(const std::string &path)
{
    const std::string bad = path + ".bad";
    // Done before this run writes the workspace file, since the next write replaces it whole and
    // the unreadable contents would be lost.
    sysfile_setaside(path.c_str());
    const std::string line =
        "vyl: the workspace file " + path + " could not be read; it was set aside as " + bad + "\n";
    cocoa_utils_outputdebugstring(line.c_str());
}

/* Sends every record to the patcher class: restored inside a restore
   bracket, or only its logs deleted. */
void replay_records(Workspace *x, t_dictionary *file, bool restore, bool crash)
{
    t_object *array = nullptr;
    long count = 0;
    // With no "records" array the count stays 0 and the loop below doesn't touch this null
    // pointer.
    t_atom *items = nullptr;
    if (dictionary_getatomarray(file, gensym("records"), &array) == 0 && array)
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &items);
    // Stays set over the whole loop, so code opened by a record can learn of the crash through
    // vylworkspace_inside_restore.
    x->crashrecovery = crash ? 1 : 0;
    for (long i = 0; i < count; ++i) {
        if (!atomisdictionary(items + i))
            continue;
        auto *record = static_cast<t_dictionary *>(atom_getobj(items + i));
        // The bracket is opened and closed around each record, so the depth falls back between two
        // of them.
        if (restore)
            vylworkspace_set_inside_restore(&x->ob, 1);
        jpatcher_restorefromvylworkspace(record, restore ? 1 : 0);
        if (restore)
            vylworkspace_set_inside_restore(&x->ob, 0);
    }
    x->crashrecovery = 0;
}

/* Stored device records wait in the data for their device; they outlive
   one launch. */
void keep_data(Workspace *x, t_dictionary *file)
{
    t_object *data = nullptr;
    // Copied into the live data because vylworkspace_launch frees the file's dictionary soon
    // after.
    if (dictionary_getdictionary(file, gensym("data"), &data) == 0 && data)
        dictionary_clone_to_existing(reinterpret_cast<t_dictionary *>(data), x->data);
}

} // namespace

// Makes the workspace on the first call, and its class with it; later calls give the same object.
// Null only when it can't be allocated.
t_object *vylworkspace_getglobal(void)
{
    if (s_global)
        return &s_global->ob;
    make_class();
    auto *x = static_cast<Workspace *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->data = dictionary_new();
    x->clients = new std::vector<t_object *>;
    x->writer = qelem_new(x, as_method(written_by_queue));
    x->inside_restore = 0;
    x->crashrecovery = 0;
    x->quitting = 0;
    x->quitcopy = nullptr;
    s_global = x;
    // The application only refers to it: the quit task frees it.
    if (t_object *app = gensym("vyl")->s_thing)
        object_obex_storeflags(app, gensym("workspace"), &x->ob, OBJ_FLAG_REF);
    return &x->ob;
}

// Unlike vylworkspace_getglobal this creates nothing, so it can be asked late in a quit without
// bringing a workspace back.
t_object *vylworkspace_existing(void)
{
    return s_global ? &s_global->ob : nullptr;
}

long vylworkspace_adddata(t_object *workspace, t_symbol *key, t_dictionary *d)
{
    Workspace *x = as_workspace(workspace);
    if (!x || !key || !d)
        return -1;
    // The old entry goes first, so a key has a single value, the latest. The new dictionary is put
    // in as it is, not as a clone.
    dictionary_deleteentry(x->data, entry_name(key));
    dictionary_appenddictionary(x->data, entry_name(key), reinterpret_cast<t_object *>(d));
    write_soon(x);
    return 0;
}

// Hands out the stored dictionary itself, not a copy: it holds good until the key is added again
// or removed. On failure *d is null.
long vylworkspace_getdata(t_object *workspace, t_symbol *key, t_dictionary **d)
{
    Workspace *x = as_workspace(workspace);
    if (!d)
        return -1;
    *d = nullptr;
    t_object *found = nullptr;
    if (!x || !key || dictionary_getdictionary(x->data, entry_name(key), &found) != 0 || !found)
        return -1;
    *d = reinterpret_cast<t_dictionary *>(found);
    return 0;
}

void vylworkspace_removedata(t_object *workspace, t_symbol *key)
{
    Workspace *x = as_workspace(workspace);
    if (!x || !key)
        return;
    dictionary_deleteentry(x->data, entry_name(key));
    write_soon(x);
}

void vylworkspace_addclient(t_object *workspace, t_object *patcher)
{
    Workspace *x = as_workspace(workspace);
    // A patcher already in the list is not added again, so one removal is enough to take it out.
    if (!x || !patcher || vylworkspace_hasclient(workspace, patcher))
        return;
    x->clients->push_back(patcher);
    write_soon(x);
}

void vylworkspace_removeclient(t_object *workspace, t_object *patcher)
{
    Workspace *x = as_workspace(workspace);
    if (!x)
        return;
    auto at = std::find(x->clients->begin(), x->clients->end(), patcher);
    // A patcher that isn't in the list is ignored and causes no write.
    if (at == x->clients->end())
        return;
    x->clients->erase(at);
    write_soon(x);
}

long vylworkspace_hasclient(t_object *workspace, t_object *patcher)
{
    Workspace *x = as_workspace(workspace);
    return x && std::find(x->clients->begin(), x->clients->end(), patcher) != x->clients->end() ? 1 : 0;
}

// It doesn't matter which patcher changed, as the file is rewritten whole.
void vylworkspace_notifychange(t_object *workspace, t_object *)
{
    if (Workspace *x = as_workspace(workspace))
        write_soon(x);
}

// The crash answer is filled in even for a null workspace, as 0, so the caller needn't set it
// beforehand.
long vylworkspace_inside_restore(t_object *workspace, char *crashrecovery)
{
    Workspace *x = as_workspace(workspace);
    if (crashrecovery)
        *crashrecovery = x ? x->crashrecovery : 0;
    return x && x->inside_restore > 0 ? 1 : 0;
}

void vylworkspace_set_inside_restore(t_object *workspace, long on)
{
    // Calls must come in pairs: on, on, off leaves a depth of 1, which still counts as inside.
    if (Workspace *x = as_workspace(workspace))
        x->inside_restore += on ? 1 : -1;
}

void vylworkspace_notifymightquit(t_object *workspace)
{
    Workspace *x = as_workspace(workspace);
    if (!x)
        return;
    x->quitting = 1;
    if (x->quitcopy)
        object_free(x->quitcopy);
    // The records are taken now, so patchers that close and leave the client list before will-quit
    // are still in the file. A second might-quit replaces the copy with a newer one.
    x->quitcopy = contents(x);
}

void vylworkspace_notifywillquit(t_object *workspace)
{
    Workspace *x = as_workspace(workspace);
    if (!x)
        return;
    x->quitting = 0;
    if (x->quitcopy) {
        // Writes the copy from might-quit, not the present state. Without a copy nothing is
        // written here.
        write_contents(x->quitcopy);
        object_free(x->quitcopy);
        x->quitcopy = nullptr;
    }
    // The run ends as it should: the next launch is no crash recovery.
    char marker[MAX_PATH_CHARS];
    if (vylworkspace_markerpath(marker, sizeof marker))
        ::unlink(marker);
}

void vylworkspace_notifyquitcancelled(t_object *workspace)
{
    Workspace *x = as_workspace(workspace);
    if (!x)
        return;
    x->quitting = 0;
    if (x->quitcopy)
        object_free(x->quitcopy);
    // Cleared so that a later will-quit doesn't write, or free again, a copy that is gone.
    x->quitcopy = nullptr;
}

long vylworkspace_isquitting(t_object *workspace)
{
    Workspace *x = as_workspace(workspace);
    return x && x->quitting ? 1 : 0;
}

// Writes the present state at once and answers 0, or -1 on failure. Both the queue and
// vylworkspace_keepchanges end up here.
long vylworkspace_writetodisk(t_object *workspace)
{
    Workspace *x = as_workspace(workspace);
    if (!x)
        return -1;
    t_dictionary *d = contents(x);
    bool ok = write_contents(d);
    object_free(d);
    return ok ? 0 : -1;
}

// Has the clients write their change logs and answers the sum of what they report. When that is 0,
// the file and a pending quit copy stay as they are.
long vylworkspace_keepchanges(t_object *workspace)
{
    Workspace *x = as_workspace(workspace);
    if (!x)
        return 0;
    long modified = 0;
    for (t_object *patcher : *x->clients)
        modified += jpatcher_writechangelogs(patcher);
    if (modified == 0)
        return 0;
    // A quit asked for before (its save question still up) left the logs
    // out of the records it kept; these records name them.
    vylworkspace_notifyquitcancelled(workspace);
    // Written directly rather than through write_soon, so the file names the new logs by the time
    // this returns.
    vylworkspace_writetodisk(workspace);
    return modified;
}

void vylworkspace_launch(void)
{
    t_object *workspace = vylworkspace_getglobal();
    Workspace *x = as_workspace(workspace);
    char path[MAX_PATH_CHARS];
    char marker[MAX_PATH_CHARS];
    if (!x || !vylworkspace_filepath(path, sizeof path) || !vylworkspace_markerpath(marker, sizeof marker))
        return;
    // Read before the marker is written at the end; in the other order each launch would look like
    // one after a crash.
    const bool crashed = ::access(marker, F_OK) == 0;
    bool missing = false;
    t_dictionary *file = read_file(path, missing);
    if (!file && !missing)
        set_aside(path);
    if (file) {
        // The data goes in before the records are replayed, so a patcher being restored can
        // already find what was stored for its devices.
        keep_data(x, file);
        // A crash restores the windows even with "restorewindows" off. After a clean quit with it
        // off, `restore` is false and the records only have their logs deleted.
        replay_records(x, file, crashed || preferences_getchar("restorewindows"), crashed);
        object_free(file);
    }
    const char running[] = "running\n";
    // The array's size includes the terminator, so one is taken off and 8 bytes are written.
    sysfile_replace(marker, running, sizeof running - 1);
}

bool vylworkspace_filepath(char *out, long size)
{
    return out && settings_file(k_file_name, out, size);
}

bool vylworkspace_markerpath(char *out, long size)
{
    return out && settings_file(k_marker_name, out, size);
}

// The struct is copied, so the caller's may go out of scope. Null puts back empty hooks.
void vylworkspace_set_hooks(const t_vylworkspace_hooks *hooks)
{
    s_hooks = hooks ? *hooks : t_vylworkspace_hooks{};
}

// Never null, though single hooks may be. The address stays the same, so a kept pointer sees later
// changes.
const t_vylworkspace_hooks *vylworkspace_hooks(void)
{
    return &s_hooks;
}
