/*
 * A patcher's part in the workspace: the record that describes it (its
 * file or template, its project, its windows, where its unsaved edits are
 * logged), the restore of a record at launch (a patcher of a project
 * through its project), with the pending edits replayed onto the file as
 * saved, and the clean-up of a record's logs when it is not
 * restored.  A device of the host audio program is never loaded here: its
 * record goes into its open window, or waits in the workspace's data until
 * the host makes the device's patcher with the record's key.  Shown top-level patchers are the workspace's clients unless
 * "workspacedisabled" is set.  Records come from a file on disk: every
 * value is checked before use, and a log is only ever looked for by a
 * plain name inside the editor-logs folder.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatcher_kinds.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/registration.h"
#include "vyl/internal/vylworkspace.h"
#include "vyl/jpatcher_error.h"
#include "vyl/legacy.h"
#include "vyl/path.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"

using vyl::patcher::as_patcher;

namespace {

// Keys go through gensym on each call because the dictionary and attribute functions take interned
// symbols, so equal text gives the same pointer.
t_symbol *sym(const char *name)
{
    return gensym(name);
}

// While the workspace quits, record_of skips untitled patchers and leaves the log name and saved
// serial number out of the records it does write.
bool quitting()
{
    return vylworkspace_isquitting(vylworkspace_getglobal()) != 0;
}

// Covers both forms of "no text" used here: a null symbol and a symbol whose name is empty.
bool has_text(t_symbol *s)
{
    return s && s->s_name[0];
}

// Gives null for a null dictionary, a missing key, a value that can't be read as a symbol, and
// empty text, so one test by the caller covers them all. The returned text is the interned
// symbol's own and must not be freed or changed.
const char *string_of(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    return d && dictionary_getsym(d, sym(key), &s) == 0 && has_text(s) ? s->s_name : nullptr;
}

// A missing key, or a null dictionary, gives the fallback. A record without "visible" therefore
// counts as visible (fallback 1), while one without "allowmod" leaves that permission off
// (fallback 0).
long long_of(t_dictionary *d, const char *key, long fallback)
{
    t_atom_long value = fallback;
    if (d && dictionary_hasentry(d, sym(key)))
        dictionary_getlong(d, sym(key), &value);
    return static_cast<long>(value);
}

void put(t_dictionary *d, const char *key, long value)
{
    dictionary_appendlong(d, sym(key), value);
}

// The name comes from a record and is later used to open or delete a log, so it may not lead out
// of the log folder. "a.log" passes; "../a.log" and "logs/a.log" fail on the slash, and null, "",
// "." and ".." fail too.
bool is_plain_name(const char *name)
{
    return name && name[0] && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

/* One view's entry: a root view of a standard window. */
t_dictionary *view_record(t_object *view)
{
    t_dictionary *v = dictionary_new();
    put(v, "visible", object_attr_getlong(view, sym("visible")));
    t_rect rect = {0, 0, 0, 0};
    object_method(view, sym("getsaverect"), &rect);
    dictionary_appendtrect(v, sym("rect"), &rect);
    put(v, "presentation", object_attr_getlong(view, sym("presentation")));
    put(v, "locked", object_attr_getlong(view, sym("locked")));
    if (t_symbol *title = object_attr_getsym(view, sym("title")); has_text(title))
        dictionary_appendsym(v, sym("title"), title);
    return v;
}

// A view counts only when it has a frame and no "jboxview": a view displayed inside a box of
// another patcher is drawn in a window but is not one to reopen.
bool shown_in_window(t_object *view)
{
    void *frame = nullptr;
    object_method(view, sym("getframecomponent_nosearch"), &frame);
    return frame != nullptr && !object_attr_getobj(view, sym("jboxview"));
}

// The array owns the view records through the free-children flag, so they go when it is freed.
// With no view in a window an empty "views" array is still written, and restore_views then does
// nothing.
void add_views(t_jpatcher *x, t_dictionary *d)
{
    t_atomarray *views = atomarray_new(0, nullptr);
    atomarray_flags(views, ATOMARRAY_FLAG_FREECHILDREN);
    for (long i = 0; x->p_views && i < linklist_getsize(x->p_views); ++i) {
        auto *view = static_cast<t_object *>(linklist_getindex(x->p_views, i));
        if (!view || !shown_in_window(view))
            continue;
        t_atom a;
        atom_setobj(&a, view_record(view));
        atomarray_appendatom(views, &a);
    }
    dictionary_appendatomarray(d, sym("views"), &views->ob);
}

void add_file(t_jpatcher *x, t_dictionary *d)
{
    char full[MAX_PATH_CHARS];
    if (path_toabsolutesystempath(x->p_path, x->p_filename->s_name, full) == 0)
        dictionary_appendsym(d, sym("filepath"), gensym(full));
}

// The symbol is fetched only when there is a project, so a patcher without one gets no
// "projectfilepath", and open_project later answers null for its record.
void add_project(t_jpatcher *x, t_dictionary *d)
{
    if (t_symbol *file = x->p_project ? object_attr_getsym(x->p_project, sym("filepath")) : nullptr; has_text(file))
        dictionary_appendsym(d, sym("projectfilepath"), file);
}

// Only the bare name is asked for, which is the form is_plain_name accepts on the way back. The
// buffer starts empty, so a patcher without a controller, or one whose controller fills in no
// name, writes no entry.
void add_log(t_jpatcher *x, t_dictionary *d)
{
    char name[MAX_PATH_CHARS] = "";
    if (x->p_controller)
        jpatchercontroller_getlogfilepath(x->p_controller, nullptr, name);
    if (name[0])
        dictionary_appendsym(d, sym("logfilename"), gensym(name));
}

// Declared ahead because add_subpatcher needs it; nested patchers are described by the same rules
// as top-level ones.
long record_of(t_jpatcher *x, t_dictionary *d);

// The box path is the key under which msg_initsubpatcher finds the record again, so a patcher
// without a box is skipped. A record that is kept passes to the outer dictionary; one that
// record_of refused is freed here.
long add_subpatcher(t_object *patcher, void *outer)
{
    t_jpatcher *y = as_patcher(patcher);
    auto *subs = static_cast<t_dictionary *>(outer);
    if (!y || !y->p_box)
        return 0;
    t_dictionary *record = dictionary_new();
    if (record_of(y, record) == 0)
        dictionary_appenddictionary(subs, jpatcher_get_boxpath(patcher), reinterpret_cast<t_object *>(record));
    else
        object_free(record);
    return 0;
}

// Returns 0 when the record is filled and -1 when the patcher does not belong in the workspace.
// All refusals come before the first write to the dictionary, so a refused record is still as the
// caller handed it over.
long record_of(t_jpatcher *x, t_dictionary *d)
{
    t_object *view = jpatcher_get_firstview(&x->p_ob);
    if (!view || x->p_assoc)
        return -1;
    // The owner of the first view can veto the record, but it is asked only if it has the method.
    // An owner without it does not block the patcher.
    t_object *owner = object_attr_getobj(view, sym("owner"));
    if (owner && zgetfn(owner, sym("allowsavetovylworkspace")) && !object_method(owner, sym("allowsavetovylworkspace")))
        return -1;
    // Untitled means neither a file name nor a box. Such a patcher is worth a record only for its
    // unsaved edits, so a clean one is refused, and so is any untitled one at quit. A nested
    // patcher without a file name is not untitled.
    const bool untitled = !has_text(x->p_filename) && !x->p_box;
    if (untitled && (quitting() || !jpatcher_get_dirty(&x->p_ob)))
        return -1;
    if (!untitled) {
        add_file(x, d);
        add_project(x, d);
    } else {
        t_object *made_from = nullptr;
        // The obex slot holds a symbol stored as an object pointer, hence the cast back before it
        // is appended.
        object_obex_lookup(&x->p_ob, sym("##template_file_pathname##"), &made_from);
        if (made_from)
            dictionary_appendsym(d, sym("template_file_pathname"), reinterpret_cast<t_symbol *>(made_from));
        dictionary_appendsym(d, sym("name"), x->p_name ? x->p_name : _sym_(nothing));
    }
    // These two entries serve the replay of unsaved edits: restore_into hands both back before it
    // asks the controller for the pending changes.
    if (!quitting()) {
        add_log(x, d);
        put(d, "savedserialnumber", static_cast<long>(jpatcher_getsavedserialnumber(&x->p_ob)));
    }
    if (x->p_editedabstraction)
        put(d, "allowmod", 1);
    if (has_text(x->p_title))
        dictionary_appendsym(d, sym("title"), x->p_title);
    if (jpatcher_is_in_sorn(&x->p_ob))
        put(d, "sornowner", 1);
    add_views(x, d);
    return 0;
}

/* ---- Restoring ---- */

/* The record's file as a folder and a name; a file gone since is said. */
bool resolve_file(const char *filepath, char *name, t_pathid *folder)
{
    if (path_frompathname(filepath, folder, name) == 0)
        return true;
    error("crash recovery: patcher no longer exists at path [%s]", filepath);
    return false;
}

/* The record's project, opened from its file; one that will not open is
   said, and the patcher is then reopened as if it had none. */
t_object *open_project(t_dictionary *d)
{
    const char *projectpath = string_of(d, "projectfilepath");
    char name[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    if (!projectpath || path_frompathname(projectpath, &folder, name) != 0)
        return nullptr;
    const t_vylworkspace_hooks *hooks = vylworkspace_hooks();
    t_object *project = hooks->project_load ? hooks->project_load(name, static_cast<short>(folder)) : nullptr;
    if (!project)
        error("crash recovery: unable to load project from path [%s]", projectpath);
    return project;
}

// Opening through the project's hook keeps the patcher tied to its project. Null, with a message
// posted, covers both a hook that is not set and a project that could not open the name.
t_object *open_from_project(t_object *project, t_dictionary *d, const char *name)
{
    const t_vylworkspace_hooks *hooks = vylworkspace_hooks();
    t_object *patcher = hooks->project_openpatcher ? hooks->project_openpatcher(project, gensym(name)) : nullptr;
    if (!patcher)
        error("crash recovery: unable to open patcher [%s] from project [%s]", name,
              string_of(d, "projectfilepath"));
    return patcher;
}

// The unique load may hand back a patcher already restored from another record. The
// "##wasrestored##" mark set by restore_into reveals this, and a second copy is loaded so that two
// records of the same file do not end up in one patcher. If the plain load hook is not set, the
// patcher already found is returned.
t_object *open_from_file(const char *name, t_pathid folder)
{
    const t_vylworkspace_hooks *hooks = vylworkspace_hooks();
    if (!hooks->fileload_unique)
        return nullptr;
    t_object *patcher = hooks->fileload_unique(name, static_cast<short>(folder));
    t_object *restored = nullptr;
    if (patcher && object_obex_lookup(patcher, sym("##wasrestored##"), &restored) == 0 && restored && hooks->fileload)
        patcher = hooks->fileload(name, static_cast<short>(folder));
    return patcher;
}

/* Loading a template by file is not built: an untitled record reopens as
   an empty patcher that takes the record's edits. */
t_object *open_untitled()
{
    return static_cast<t_object *>(object_new_typed(_sym_(nobox), _sym_(jpatcher), 0, nullptr));
}

// Reserves the number in a restored untitled name so that a new patcher does not get it too. With
// a prefix of "Doc", "Doc12" reserves 12; "Doc" alone parses as 0 and reserves nothing, and
// neither does a name with another prefix.
void mark_untitled_number(const char *name)
{
    const t_vylworkspace_hooks *hooks = vylworkspace_hooks();
    const char *prefix = hooks->untitledprefix ? hooks->untitledprefix() : nullptr;
    if (!prefix || !hooks->setuntitlednum_inuse || std::strncmp(name, prefix, std::strlen(prefix)) != 0)
        return;
    long n = std::strtol(name + std::strlen(prefix), nullptr, 10);
    if (n > 0)
        hooks->setuntitlednum_inuse(n);
}

// Rectangle and modes are set before "vis" is sent, so the window appears with them in place. An
// unreadable "rect" leaves the view's own rectangle alone. Note that "vis" goes to the patcher,
// not to this view.
void restore_view(t_object *view, t_dictionary *v, t_jpatcher *x)
{
    t_rect rect;
    if (dictionary_gettrect(v, sym("rect"), &rect) == 0)
        object_attr_setdouble_array(view, sym("rect"), 4, &rect.x);
    object_attr_setlong(view, sym("presentation"), long_of(v, "presentation", 0));
    object_attr_setlong(view, sym("locked"), long_of(v, "locked", 0));
    if (long_of(v, "visible", 1) != 0)
        object_method(&x->p_ob, sym("vis"));
}

// The first entry reuses the view the patcher already has and later ones make new views: two
// entries on a patcher with one view add one view. An entry that is not a dictionary is skipped
// but keeps its index, so if entry 0 is bad, entry 1 still makes a new view.
void restore_views(t_jpatcher *x, t_dictionary *d)
{
    t_object *array = nullptr;
    long count = 0;
    t_atom *items = nullptr;
    if (dictionary_getatomarray(d, sym("views"), &array) == 0 && array)
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &items);
    for (long i = 0; i < count; ++i) {
        if (!atomisdictionary(items + i))
            continue;
        t_object *view = i == 0 ? jpatcher_get_firstview(&x->p_ob) : nullptr;
        if (!view)
            view = static_cast<t_object *>(object_method(&x->p_ob, sym("makeview"), nullptr));
        if (view)
            restore_view(view, static_cast<t_dictionary *>(atom_getobj(items + i)), x);
    }
}

// Shared by top-level and nested patchers. An object of another class than jpatcher is left
// untouched.
void restore_into(t_jpatcher *x, t_dictionary *d)
{
    if (object_classname(&x->p_ob) != _sym_(jpatcher))
        return;
    // The value 1 is a mark and not an object. open_from_file only tests it for null, and nothing
    // may call through it.
    object_obex_store(&x->p_ob, sym("##wasrestored##"), reinterpret_cast<t_object *>(1));
    if (const char *name = string_of(d, "name")) {
        mark_untitled_number(name);
        object_attr_setsym(&x->p_ob, sym("name"), gensym(name));
    }
    // The log name and serial number must be in place before
    // jpatchercontroller_restorependingchanges runs below. A log name that is not plain is
    // ignored, and the rest of the record is still applied.
    t_object *controller = jpatcher_get_controller(&x->p_ob);
    if (const char *log = string_of(d, "logfilename"); log && controller && is_plain_name(log))
        jpatchercontroller_setlogfilename(controller, log);
    if (dictionary_hasentry(d, sym("savedserialnumber")))
        jpatcher_setsavedserialnumber(&x->p_ob, long_of(d, "savedserialnumber", 0));
    if (long_of(d, "allowmod", 0))
        x->p_editedabstraction = 1;
    restore_views(x, d);
    if (controller)
        jpatchercontroller_restorependingchanges(controller);
    // The dirty state is refreshed after the replay because loading_finished reads it to decide
    // whether to tell the user.
    jpatcher_updatedirty(&x->p_ob);
    object_notify(&x->p_ob, sym("restorefromworkspace"), nullptr);
}

/* After a crash, restored unsaved edits are shown, with the way back. */
void loading_finished(t_jpatcher *x)
{
    // The flag starts at 0, so nothing is shown unless the workspace sets it. A patcher left clean
    // after its restore is not announced either.
    char crash = 0;
    vylworkspace_inside_restore(vylworkspace_getglobal(), &crash);
    if (!crash || !jpatcher_get_dirty(&x->p_ob))
        return;
    object_method(&x->p_ob, sym("vis"));
    jpatcher_error_obtrusive(&x->p_ob, &x->p_ob, "Unsaved changes were restored! Revert or undo to rollback.", nullptr,
                             nullptr, nullptr);
}

// The record is parked on the patcher while it is being restored, because msg_initsubpatcher looks
// there for the nested records. The pointer is borrowed: the caller keeps the dictionary alive
// through the call, and the field is cleared so that it does not outlive it.
void restore_and_finish(t_jpatcher *x, t_dictionary *d)
{
    x->p_workspacerestore = reinterpret_cast<t_object *>(d);
    restore_into(x, d);
    loading_finished(x);
    x->p_workspacerestore = nullptr;
}

/* The device's patcher when its window is open: by the record's file
   (the name, when it has one), else by its title. */
t_object *open_device_window(t_dictionary *d, const char *name, t_pathid folder)
{
    // With a name, a failed search is final: the title is not tried as a second choice. A hook
    // that is not set counts as "not open".
    const t_vylworkspace_hooks *hooks = vylworkspace_hooks();
    if (name)
        return hooks->findtoplevelwindow ? hooks->findtoplevelwindow(name, static_cast<short>(folder)) : nullptr;
    const char *title = string_of(d, "title");
    return title && hooks->findwindowbytitle ? hooks->findwindowbytitle(gensym(title)) : nullptr;
}

/* A device not open now: its record waits under its file path, else its
   title, for the host to make the device's patcher with that key. */
void keep_device_record(t_dictionary *d)
{
    const char *key = string_of(d, "filepath");
    if (!key)
        key = string_of(d, "title");
    // With neither a path nor a title there is no key to wait under, and the record is dropped.
    if (!key)
        return;
    post("Edits to VFS device will be recovered when edited (device is at %s)", key);
    // A clone is stored because the record belongs to the caller and this entry has to outlast the
    // call. workspace_restore_waiting picks it up by the same key.
    vylworkspace_adddata(vylworkspace_getglobal(), gensym(key), dictionary_clone(d));
}

// Recurses through "subpatchers", since nested patchers have logs of their own. A log name that is
// not plain is skipped rather than deleted, and its nested records are still visited.
void delete_logs(t_dictionary *d)
{
    if (const char *log = string_of(d, "logfilename"); log && is_plain_name(log))
        path_deletefile(log, jpatchercontroller_geteditorlogspath());
    t_object *subs = nullptr;
    if (dictionary_getdictionary(d, sym("subpatchers"), &subs) != 0 || !subs)
        return;
    long count = 0;
    t_symbol **keys = nullptr;
    auto *nested = reinterpret_cast<t_dictionary *>(subs);
    dictionary_getkeys(nested, &count, &keys);
    for (long i = 0; i < count; ++i) {
        t_object *record = nullptr;
        if (dictionary_getdictionary(nested, keys[i], &record) == 0 && record)
            delete_logs(reinterpret_cast<t_dictionary *>(record));
    }
    // The key array was allocated by dictionary_getkeys and has to be given back with its count.
    dictionary_freekeys(nested, count, keys);
}

/* ---- Messages and the client list ---- */

long msg_getvylworkspacedata(t_jpatcher *x, t_dictionary *d)
{
    return jpatcher_getvylworkspacedata(&x->p_ob, d);
}

void msg_restorefromvylworkspace(t_jpatcher *, t_dictionary *d, long restore)
{
    jpatcher_restorefromvylworkspace(d, restore);
}

// Nested records all sit in one flat dictionary on the top patcher's record, whatever their depth,
// so the lookup goes to the top and uses the box path. Outside a restore p_workspacerestore is
// null and this does nothing. It calls restore_into alone, so the notice in loading_finished is
// left to the top patcher.
void msg_initsubpatcher(t_jpatcher *x)
{
    t_object *top = jpatcher_get_toppatcher(&x->p_ob);
    t_jpatcher *outer = as_patcher(top);
    auto *current = outer ? reinterpret_cast<t_dictionary *>(outer->p_workspacerestore) : nullptr;
    t_object *subs = nullptr;
    if (!current || dictionary_getdictionary(current, sym("subpatchers"), &subs) != 0 || !subs)
        return;
    t_object *record = nullptr;
    if (dictionary_getdictionary(reinterpret_cast<t_dictionary *>(subs), jpatcher_get_boxpath(&x->p_ob), &record) ==
            0 &&
        record)
        restore_into(x, reinterpret_cast<t_dictionary *>(record));
}

bool is_client(t_jpatcher *x)
{
    return vylworkspace_hasclient(vylworkspace_getglobal(), &x->p_ob) != 0;
}

// A change in a nested patcher is reported for its top patcher, the one that is a client. If the
// top is not a client, the change is not passed on.
void msg_notifyvylworkspacechange(t_jpatcher *x)
{
    t_object *top = jpatcher_get_toppatcher(&x->p_ob);
    t_object *workspace = vylworkspace_getglobal();
    if (vylworkspace_hasclient(workspace, top))
        vylworkspace_notifychange(workspace, top);
}

// No arguments count as 0, which turns the workspace back on. Only a patcher without a parent is
// added back, while removal is asked for in either case.
t_kernel_err set_workspacedisabled(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    const bool off = count > 0 && atoms && atom_getlong(atoms) != 0;
    x->p_workspacedisabled = off ? 1 : 0;
    t_object *workspace = vylworkspace_getglobal();
    if (off)
        vylworkspace_removeclient(workspace, &x->p_ob);
    else if (!jpatcher_getparentpatcher(&x->p_ob))
        vylworkspace_addclient(workspace, &x->p_ob);
    return KERNEL_ERR_NONE;
}

/* One patcher of a walk: its log now; counted when it has unsaved edits. */
long write_change_log(t_object *patcher, void *modified)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_controller)
        return 0;
    // The log is written whether or not the patcher is dirty; only the count depends on that. A
    // patcher without a controller is neither logged nor counted.
    jpatchercontroller_writelogfile(x->p_controller);
    if (jpatcher_get_dirty(patcher))
        ++*static_cast<long *>(modified);
    return 0;
}

} // namespace

namespace vyl::patcher {

// The first two handlers take a native dictionary pointer instead of atoms, which is why they are
// registered with ATOMTYPE_CANT.
void workspace_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_getvylworkspacedata), "getvylworkspacedata", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_restorefromvylworkspace), "restorefromvylworkspace", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_initsubpatcher), "restorefromvylworkspace_initsubpatcher", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_notifyvylworkspacechange), "notifyvylworkspacechange", 0);
    set_setter(c, "workspacedisabled", as_method(set_workspacedisabled));
}

// Showing can happen repeatedly, so a patcher that is already a client is not added again. Having
// a parent or a box rules a patcher out, because nested ones are recorded under their top patcher.
void workspace_shown(t_jpatcher *x)
{
    if (!x->p_workspacedisabled && !jpatcher_getparentpatcher(&x->p_ob) && !x->p_box && !is_client(x))
        vylworkspace_addclient(vylworkspace_getglobal(), &x->p_ob);
}

// The counterpart of keep_device_record. The key is a symbol stored in the obex as an object
// pointer; a patcher without it, or with no data waiting under it, is left as it is.
void workspace_restore_waiting(t_jpatcher *x)
{
    t_object *key = nullptr;
    if (object_obex_lookup(&x->p_ob, sym("vylworkspace_restore_key"), &key) != 0 || !key)
        return;
    t_object *workspace = vylworkspace_getglobal();
    auto *name = reinterpret_cast<t_symbol *>(key);
    t_dictionary *d = nullptr;
    if (vylworkspace_getdata(workspace, name, &d) != 0 || !d)
        return;
    // The inside-restore state is raised around the restore because loading_finished asks the
    // workspace about it. The data is removed last: the restore still reads the dictionary, and
    // once it is gone the same edits can't be applied twice.
    vylworkspace_set_inside_restore(workspace, 1);
    restore_and_finish(x, d);
    vylworkspace_set_inside_restore(workspace, 0);
    vylworkspace_removedata(workspace, name);
}

// Takes the workspace only if there is one, so a patcher can be let go when none exists.
void workspace_forget(t_jpatcher *x)
{
    if (t_object *workspace = vylworkspace_existing())
        vylworkspace_removeclient(workspace, &x->p_ob);
}

} // namespace vyl::patcher

long jpatcher_getvylworkspacedata(t_object *patcher, t_dictionary *d)
{
    t_jpatcher *x = as_patcher(patcher);
    // The patcher's own record decides: if record_of refuses it, its nested patchers are not
    // recorded either.
    if (!x || !d || record_of(x, d) != 0)
        return -1;
    // Nested patchers shown in windows of their own, by box path.
    t_dictionary *subs = dictionary_new();
    long stop = 0;
    // The walk starts from the patchers held by the boxes rather than from this one, so it does
    // not list itself as its own subpatcher. One object may hold several patchers;
    // object_subpatcher advances the index until it answers null.
    for (t_object *box : x->p_boxes->items()) {
        t_object *object = box ? jbox_get_object(box) : nullptr;
        long index = 0;
        while (t_object *held = object ? object_subpatcher(object, &index, nullptr) : nullptr)
            jpatcher_traverse(held, add_subpatcher, subs, &stop);
    }
    // An empty dictionary is freed instead of written, so the presence of "subpatchers" means at
    // least one nested record.
    if (dictionary_getentrycount(subs) > 0)
        dictionary_appenddictionary(d, sym("subpatchers"), reinterpret_cast<t_object *>(subs));
    else
        object_free(subs);
    return 0;
}

// Returns how many of the patchers visited have both a controller and unsaved edits. With three
// visited, two of them dirty but one of those without a controller, the result is 1.
long jpatcher_writechangelogs(t_object *patcher)
{
    long modified = 0;
    long stop = 0;
    jpatcher_traverse(patcher, write_change_log, &modified, &stop);
    return modified;
}

t_object *jpatcher_restorefromvylworkspace(t_dictionary *d, long restore)
{
    if (!d)
        return nullptr;
    // With restore at 0 the record is being discarded: its logs are deleted and no patcher is
    // opened.
    if (!restore) {
        delete_logs(d);
        return nullptr;
    }
    t_object *project = open_project(d);
    const char *filepath = string_of(d, "filepath");
    char name[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    if (filepath && !resolve_file(filepath, name, &folder))
        return nullptr;
    t_object *patcher = nullptr;
    // A project that opened takes precedence, then the device case, then the file, and last an
    // empty patcher when the record has no path. A project that failed to open leaves null here,
    // so the patcher falls back to its own file.
    if (project) {
        patcher = open_from_project(project, d, name);
    } else if (long_of(d, "sornowner", 0)) {
        patcher = open_device_window(d, filepath ? name : nullptr, folder);
        // Null here does not mean the edits are lost: the record now waits in the workspace under
        // its key.
        if (!patcher) {
            keep_device_record(d);
            return nullptr;
        }
    } else {
        patcher = filepath ? open_from_file(name, folder) : open_untitled();
    }
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return nullptr;
    // Reached only with a patcher in hand. The record stays the caller's and is not freed here.
    restore_and_finish(x, d);
    return patcher;
}
