/*
 * The nobox class "project": making a project (its place checked, its
 * file read inside an event context of its own, so that every lookup made
 * while it loads asks it first), freeing it, how it follows the patchers
 * and windows it is attached to, the list of projects opened from a file,
 * and the class's start-up: its messages, attributes and category table,
 * the file types of projects and of the files their categories sort, and
 * the files layer's hooks into the project that governs an event, and
 * the patcher's hook that opens a frozen device's conflict window.
 */
#include <cstring>

#include "project_internal.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/class.h"
#include "vyl/defer.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/types.h"

namespace {

// Set at the end of project_init, once the class is registered. Until then project_of answers null
// for every object, and a non-null value keeps a second project_init from registering the class
// again.
t_class *s_class = nullptr;

/* Suffixes the categories sort, each given a row unless one exists, and
   the project's own two, which always are. */
struct TypeRow {
    const char *suffix, *type;
    long flags;
    // A null description is passed on as null. The kind is the word the category table sorts by,
    // so it must be spelled as in that table for the file to leave "other".
    const char *description, *kind;
};

const TypeRow k_type_rows[] = {
    {".vylproj", "mPrj", 0, "Vyl project", "project"},
    {".vylzip", "mZip", 0, "Vyl project archive", "projectarchive"},
    {".wav", "WAVE", 0, nullptr, "audiofile"},
    {".aif", "AIFF", 0, nullptr, "audiofile"},
    {".flac", "FLAC", 0, nullptr, "audiofile"},
    {".png", "PNG ", 0, nullptr, "imagefile"},
    {".jpg", "JPEG", 0, nullptr, "imagefile"},
    {".svg", "svg ", 0, nullptr, "vectorimagefile"},
    {".mov", "MooV", 0, nullptr, "moviefile"},
    {".mp4", "mpg4", 0, nullptr, "moviefile"},
    /* Text files the category table sorts by kind: "foo" asked as text
       must not find foo.js or foo.xml. */
    {".js", "TEXT", FILEFORMAT_FLAG_NOSUB, nullptr, "javascript"},
    {".json", "JSON", 0, nullptr, "json"},
    {".xml", "TEXT", FILEFORMAT_FLAG_NOSUB, nullptr, "xmlfile"},
};

void add_file_types()
{
    for (const TypeRow &row : k_type_rows) {
        const bool own = std::strcmp(row.kind, "project") == 0 || std::strcmp(row.kind, "projectarchive") == 0;
        // A suffix that already has a type keeps it: if .wav is known, its row is skipped. The
        // project's own two suffixes are added regardless.
        if (!own && fileformat_suffixtotype(gensym(row.suffix)) != 0)
            continue;
        fileformat_add(gensym(row.suffix), gensym(row.type), row.flags,
                       row.description ? gensym(row.description) : nullptr, gensym(row.kind));
    }
}

// The name must not be null, as its text is read at once; project_construct has refused null and
// empty names before this is reached.
t_symbol *conformed_name(t_symbol *name)
{
    return project_dictionary_text_of(name->s_name);
}

// Runs from the viewupdate qelem, later than the request for it. The window may have closed in
// between, so the box is tested again here.
void view_update(t_project *x)
{
    if (x->viewbox)
        object_method(x->viewbox, gensym("refresh"));
}

// Has the argument list that defer_low calls with. Going through the queue keeps the project from
// being freed inside its own notify method.
void free_self(t_project *x, t_symbol *, long, t_atom *)
{
    object_free(x);
}

/* Nothing keeps the project any longer: it goes at the next quiet turn. */
void free_when_unused(t_project *x)
{
    if (!x->window && x->opencount <= 0 && !x->freeing)
        defer_low(x, as_method(free_self), nullptr, 0, nullptr);
}

// Called for the items while a patcher is closing. The item that held the patcher lets go of it
// and lowers the open count; reopen is set only if the closing happened during a consolidation, so
// that the item can be told apart afterwards.
long forget_patcher(t_project *x, t_dataspec *item, t_catref *, void *arg)
{
    if (item->patcher != arg)
        return 0;
    item->patcher = nullptr;
    item->reopen = x->consolidating;
    --x->opencount;
    return 2;
}

// The window code sees the message first and can end the matter by returning nonzero. What is left
// concerns only senders being freed, told apart by comparing pointers. Once freeing is set nothing
// is handled, since project_free takes the same objects down itself.
void *project_notify(t_project *x, t_symbol *, t_symbol *message, t_object *sender, void *data)
{
    if (!x->freeing && project_window_notified(x, message, sender, data))
        return nullptr;
    if (message != gensym("free") || !sender || x->freeing)
        return nullptr;
    if (sender == x->window) {
        // The boxes are dropped along with the window they were shown in, so that refresh_view and
        // view_update find null and not a freed box.
        x->window = x->viewbox = x->detailsbox = x->dividerbox = nullptr;
        free_when_unused(x);
    } else if (sender == x->searchpathwindow) {
        x->searchpathwindow = nullptr;
        // Changes made in the search path window are gathered in a flag, and the cache is rebuilt
        // once when the window closes. Clearing the flag keeps the next closing from rebuilding
        // for nothing.
        if (x->searchpathchanged) {
            project_pathcache_rebuild(x);
            x->searchpathchanged = 0;
        }
    } else if (sender == x->windowview) {
        x->windowview = nullptr;
    } else if (project_iterate_specs(x, forget_patcher, sender) == -1 && !x->consolidating) {
        // Organizing comes before the check for disuse, because that check may queue the project
        // to be freed. While consolidating, neither happens, so patchers closed by the
        // consolidation do not end the project.
        if (x->autoorganize)
            project_organize(x, 0);
        free_when_unused(x);
    }
    return nullptr;
}

// Passed to project_iterate_specs by project_free. It does nothing to the item itself and gives
// the same result for every one.
long free_item(t_project *, t_dataspec *, t_catref *, void *)
{
    return 1;
}

void project_free(t_project *x)
{
    // A save still waiting is written first, while the contents, path and name it needs are all in
    // place. Only then is freeing set, which silences project_notify for the rest of the teardown.
    project_write_pending(x);
    x->freeing = 1;
    project_filewatchers_free(x);
    project_unload(x);
    if (x->windowview)
        object_detach_byptr(x, x->windowview);
    if (x->window)
        object_free(x->window);
    x->window = x->viewbox = x->detailsbox = x->dividerbox = x->windowview = nullptr;
    if (x->searchpathwindow) {
        // Detached before it is freed, so the window's end is not reported back to a project that
        // is half taken down.
        object_detach_byptr(x, x->searchpathwindow);
        object_free(x->searchpathwindow);
        x->searchpathwindow = nullptr;
    }
    if (x->contents) {
        // The items and search path entries go while the contents that hold them still exist;
        // deleting the contents first would leave nothing to walk.
        project_iterate_specs(x, free_item, nullptr);
        project_searchpath_clear(x);
        if (x->contents->unknown)
            object_free(x->contents->unknown);
        delete x->contents;
        x->contents = nullptr;
    }
    project_pathcache_free(x);
    // Freeing the qelems also drops a call still waiting in them, so neither view_update nor
    // project_save_queued can run on a freed project.
    if (x->viewupdate)
        qelem_free(x->viewupdate);
    if (x->save)
        qelem_free(x->save);
    x->viewupdate = x->save = nullptr;
}

t_project *project_alloc(t_symbol *name, t_pathid folder, long flags)
{
    auto *x = static_cast<t_project *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->contents = new vyl::projects::Contents;
    // The categories are laid out in the order of the category table, which must have been built
    // by now. Each entry keeps the table's own pointer, so the table has to outlive the project.
    for (t_catref *cat : project_catrefs())
        x->contents->categories.push_back({cat, {}, {}, {}});
    x->path = folder;
    x->name = conformed_name(name);
    // These starting values agree with the defaults "1" that k_rows declares for autoorganize and
    // showdependencies; change both together.
    x->autoorganize = x->savedautoorganize = 1;
    x->showdependencies = 1;
    x->noopen = (flags & PROJECT_FLAG_NOOPEN) != 0;
    x->nodatabase = (flags & PROJECT_FLAG_NODATABASE) != 0;
    x->viewrect[2] = 300;
    x->viewrect[3] = 500;
    x->viewupdate = qelem_new(x, as_method(view_update));
    x->save = qelem_new(x, as_method(project_save_queued));
    x->browsertext = gensym("");
    x->devpath = gensym(".");
    systime_datetime(&x->creationdate);
    x->modificationdate = x->creationdate;
    return x;
}

// Folder and flags arrive as pointers, packed by project_new, and are turned back into numbers.
// PROJECT_NOFOLDER and PROJECT_DEVICEFOLDER are markers and not real folders, so for them the
// location check, the own search path entry and the loading of a file are all skipped.
t_project *project_construct(t_symbol *name, void *folder_arg, void *flags_arg)
{
    const auto folder = static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(folder_arg));
    const auto flags = static_cast<long>(reinterpret_cast<t_ptr_int>(flags_arg));
    const bool own_folder = folder != PROJECT_NOFOLDER && folder != PROJECT_DEVICEFOLDER;
    if (own_folder && project_location_refused(name, folder))
        return nullptr;
    if (!name || !name->s_name[0]) {
        object_warn(nullptr, "a project without a name is like a day without sunshine. fatal.");
        return nullptr;
    }
    t_project *x = project_alloc(name, folder, flags);
    if (!x)
        return nullptr;
    {
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UNKNOWN, 0, 0, x);
        object_register(gensym("nobox"), symbol_unique(), x);
        if (own_folder) {
            // The project's own folder joins the search path before the file is read, so that
            // lookups made during loading can already use it.
            project_searchpath_addself(x);
            project_initload(x);
        }
        // Loading may have built the cache already; it is made here only if there is none, as for
        // a project without a folder of its own.
        if (!x->pathcache)
            project_pathcache_rebuild(x);
        // Whatever loading did to the search path is already covered, so it must not count as a
        // user's change and cause a rebuild when the search path window closes.
        x->searchpathchanged = 0;
    }
    return x;
}

void *msg_serialize(t_project *x)
{
    return project_serialize(&x->ob);
}

void *msg_deserialize(t_project *x, t_dictionary *d)
{
    project_deserialize(&x->ob, d);
    return nullptr;
}

short hook_locatefile(t_object *project, char *name, short *path, uint32_t *type, const uint32_t *types, short count,
                      long flags)
{
    return project_object_locatefile(project, name, path, type, types, count, flags);
}

// One hook serves both directions: with set nonzero the text is taken as the new default,
// otherwise the stored default is asked for through the same buffer.
void hook_defaultfoldername(char *text, long device, long set)
{
    if (set)
        project_setdefaultpotentialpath(text, device);
    else
        project_storeddefaultpath(text, device);
}

} // namespace

// The checked way from a t_object to a t_project: null, an object of another class, or a call
// before the class is registered gives null.
t_project *project_of(t_object *x)
{
    return x && s_class && object_class(x) == s_class ? reinterpret_cast<t_project *>(x) : nullptr;
}

extern "C" {

// The constructor's arguments travel as pointers, so the two numbers are widened to pointer size
// first; project_construct undoes this in the same order. The result is null when the constructor
// refuses the name or place.
t_object *project_new(t_symbol *name, t_pathid folder, long flags)
{
    return static_cast<t_object *>(object_new_imp(
        gensym("nobox"), gensym("project"), name, reinterpret_cast<void *>(static_cast<t_ptr_int>(folder)),
        reinterpret_cast<void *>(static_cast<t_ptr_int>(flags)), nullptr, nullptr, nullptr, nullptr, nullptr));
}

void project_init(void)
{
    project_catrefs_build();
    g_files_hooks.project_locatefile = hook_locatefile;
    g_files_hooks.project_defaultfolder = project_getdefaultpotentialvol;
    g_files_hooks.project_defaultfoldername = hook_defaultfoldername;
    jpatcher_set_resolveconflicts_hook(resolveconflicts_show);
    // The table and hooks above are set on every call, so they come back after a project_shutdown.
    // The class, its messages and the file types are set up once.
    if (s_class)
        return;
    t_class *c = class_new("project", as_method(project_construct), as_method(project_free), sizeof(t_project), nullptr,
                           ATOMTYPE_CANT, 0);
    project_commands_addmessages(c);
    project_queries_addmessages(c);
    project_searchpath_addmessages(c);
    project_pathcache_addmessages(c);
    project_folders_addmessages(c);
    project_device_addmessages(c);
    project_load_addmessages(c);
    project_watch_addmessages(c);
    project_add_addmessages(c);
    project_copies_addmessages(c);
    project_newfiles_addmessages(c);
    project_menus_addmessages(c);
    project_drops_addmessages(c);
    project_details_addmessages(c);
    class_addmethod(c, as_method(msg_serialize), "serialize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_deserialize), "deserialize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(project_notify), "notify", ATOMTYPE_CANT, 0);
    project_attributes_add(c);
    class_register(gensym("nobox"), c);
    s_class = c;
    add_file_types();
}

void project_shutdown(void)
{
    // The hooks are cleared first, so that no file lookup or conflict window reaches the project
    // code while it is taken down. The category table goes last, since projects hold pointers into
    // it. s_class stays set, as the class remains registered.
    g_files_hooks.project_locatefile = nullptr;
    g_files_hooks.project_defaultfolder = nullptr;
    g_files_hooks.project_defaultfoldername = nullptr;
    jpatcher_set_resolveconflicts_hook(nullptr);
    project_folders_shutdown();
    project_catrefs_free();
}

} // extern "C"
