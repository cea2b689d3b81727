/*
 * What the files of the project library share: the category table, the
 * items, the search path and its cache, the folders, the lookups and the
 * project file.  Shared by the files of this folder only.
 */
#ifndef VYL_PROJECTS_PROJECT_INTERNAL_H
#define VYL_PROJECTS_PROJECT_INTERNAL_H

#include <ctime>
#include <string>
#include <vector>

#include "project_record.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/symbol.h"

/* Device kinds. */
constexpr uint32_t k_device_audio = 0x61616161;      /* 'aaaa' */
constexpr uint32_t k_device_midi = 0x6d6d6d6d;       /* 'mmmm' */
constexpr uint32_t k_device_instrument = 0x69696969; /* 'iiii' */

/* ---- The category table (project_categories.cpp) ---- */

void project_catrefs_build();
void project_catrefs_free();
/* In table order; empty when the table could not be made. */
const std::vector<t_catref *> &project_catrefs();
/* The first category that takes the kind ("other" for unknown kinds). */
t_catref *project_category_for_kind(t_symbol *kind);
/* The category of that name, letter case ignored; null when none. */
t_catref *project_category_named(const char *name);
long project_catref_index(t_catref *cat);

/* ---- Items (project_items.cpp) ---- */

/* The items of a category of the project; null for a null category. */
vyl::projects::Category *project_category_to_dict(t_project *x, t_catref *cat);
/* The item of that name in the category, exactly, or else with letter
   case ignored when loose is set; null when none. */
t_dataspec *project_spec_from_cat_item_impl(t_project *x, t_catref *cat, t_symbol *name, long loose);
/* 1 when no category holds the name (letter case ignored); else 0 with
   the first item found. */
long project_itemname_is_unique(t_project *x, t_symbol *name, t_dataspec **found);
/* The category an item is filed under, or null. */
t_catref *project_category_of_item(t_project *x, t_dataspec *item);

/* Walks every item, category by category and each from its last to its
   first: the function answering 1 removes and frees the item, 2 ends the
   walk (which then answers -1). */
using t_project_itemfn = long (*)(t_project *x, t_dataspec *item, t_catref *cat, void *arg);
long project_iterate_specs(t_project *x, t_project_itemfn fn, void *arg);

t_dataspec *project_init_dataspec(t_symbol *name, t_symbol *kind, long isexplicit, long local, long toplevel,
                                  t_pathid folder);
/* A new item located as far as possible (missing when not found), or null
   for a file inside a collective of a project that is no device project. */
t_dataspec *project_create_dataspec(t_project *x, t_symbol *name, t_symbol *kind, long isexplicit, long local,
                                    long toplevel, t_pathid folder);
/* Files the item under its kind's category: 0, or -1 when none takes it. */
long project_add_dataspec(t_project *x, t_dataspec *item);
/* Removes the item, or only makes it implicit when others still use it
   (unless forced); the parents tables forget it either way. */
void project_delete_dataspec(t_project *x, t_dataspec *item, long force);
/* Frees an item already out of its category. */
void project_free_dataspec(t_project *x, t_dataspec *item);
/* Takes the item out of its category without freeing it. */
void project_unfile_dataspec(t_project *x, t_dataspec *item);
/* The item's file changed: no item depends on it any longer, and the
   implicit items left without parents go. */
void project_forget_dependencies(t_project *x, t_dataspec *item);
/* Removes every implicit item. */
void project_remove_implicit(t_project *x);
long project_item_flags(const t_dataspec *item);

/* Tells the attached clients of an item's change ("add", "delete",
   "modified") with where it is, and schedules a view update. */
void project_notify_item(t_project *x, t_symbol *message, t_dataspec *item);
void project_schedule_view_update(t_project *x);

/* The loose index of a category after its display order changed. */
void project_reindex_category(vyl::projects::Category &cat);

/* ---- Adding and removing (project_add.cpp) ---- */

/* An item for a file known to be in the folder (0: looked up), with the
   recorded folder; null for a collective's folder or a file not there. */
t_dataspec *project_create_dataspec_forfile(t_project *x, t_symbol *name, t_pathid folder, long isexplicit, long local,
                                            long toplevel, t_pathid recorded);
/* Adds the file of the folder as an explicit item (before the named item
   of its category when given): 1 when an item was added. */
long project_add_file(t_project *x, const char *name, t_pathid folder, t_symbol *before, t_dataspec **out);
/* The kind of the file by its name and type ("file" when none fits). */
t_symbol *project_file_kind(const char *name, t_pathid folder);
/* The Add New File command: a new file where the user chooses (starting
   in the category's folder when one is given), filed and opened. */
void project_do_add_newfile(t_project *x, t_catref *cat);
/* The Add Existing File command: every file chosen in an open panel filed. */
void project_add_existingfile(t_project *x);
void project_newfiles_addmessages(t_class *c);
/* Adds every file of the folder tree: -1 when the folder cannot be read. */
long project_addfolder(t_project *x, t_pathid folder);
/* Moves the named item to the index of its category's order. */
long project_reorderitem(t_project *x, vyl::projects::Category *cat, t_symbol *name, long index);
void project_add_addmessages(t_class *c);

/* ---- The project file (project_file.cpp, project_file_write.cpp) ---- */

t_dictionary *project_serialize_contents(t_project *x, long withouttoplevel);
t_dictionary *project_serialize_searchpath(t_project *x);
void project_deserialize_contents(t_project *x, t_dictionary *contents);
void project_deserialize_searchpath(t_project *x, t_dictionary *searchpath);
/* Reads and applies "<name>.vylproj" of the project folder. */
void project_initload(t_project *x);
/* A change of items, settings or search path: the file is written back
   soon, once for all changes of one turn. */
void project_changed(t_project *x);
/* Writes the file now when a change waits. */
void project_write_pending(t_project *x);
/* The function of the project's save queue element. */
void project_save_queued(t_project *x);
/* A text entry of a file's dictionary (a symbol or a string) in Unicode
   form C; null when absent, empty or of another type. */
t_symbol *project_dictionary_text(t_dictionary *d, const char *key);
/* A text read from a file, in Unicode form C; null when empty. */
t_symbol *project_dictionary_text_of(const char *text);
/* The absolute path of the project file; false when there is none. */
bool project_file_pathname(t_project *x, char *out);

/* ---- The search path and its cache (project_searchpath.cpp,
   project_pathcache.cpp) ---- */

/* "<none>": the path of an empty slot. */
t_symbol *project_sym_none();
/* Adds an entry (the project folder becomes the self entry, first); -1
   when the folder is missing and no file entry is kept for it. */
long project_searchpath_doadd(t_project *x, t_symbol *path, long recursive, long index, long enabled,
                              long includeincollective, t_symbol *label, t_dictionary *d);
void project_searchpath_addself(t_project *x);
/* Adds the entry a project file's dictionary describes, at the end. */
void project_searchpath_getproperties(t_project *x, t_dictionary *d);
void project_searchpath_clear(t_project *x);
t_searchpathentry *project_searchpath_entry(t_project *x, long slot);
/* The folder as an absolute path name; false when it has none. */
bool project_folder_pathname(t_pathid folder, char *out);
void project_pathcache_rebuild(t_project *x);
void project_pathcache_free(t_project *x);
/* 1 when a folder is never scanned, organised, consolidated or listed. */
long project_folder_filtered_impl(t_project *x, t_pathid parent, const char *name, long packagetest);
/* Every unfiltered folder below the folder, depth first, each once. */
void project_subfolders(t_project *x, t_pathid folder, std::vector<t_pathid> &out);
void project_searchpath_addmessages(t_class *c);
void project_pathcache_addmessages(t_class *c);

/* ---- Folders (project_folders.cpp) ---- */

/* A project with a name and a folder of its own (not 0, not 32767). */
long project_has_path(t_project *x);
t_pathid project_getprojectfolder(t_project *x);
/* The project folder's name: the project's, " Project" for a device. */
void project_getprojectfoldername(t_project *x, char *out);
t_pathid project_getpathforcategory(t_project *x, t_catref *cat);
/* Makes (or finds) the subfolder, refusing a link of that name: a folder a
   project puts files into never leads out of its tree. */
short project_makefolder(t_pathid parent, const char *name, t_pathid *made);
/* The default (device) projects folder, made the first time it is asked
   for when make is set; 0 when it cannot be had. */
t_pathid project_default_folder(long device, bool make);
t_pathid project_get_defaultpath(t_project *x);
void project_set_devpathtype(t_project *x, t_atom_long type);
void project_set_devpath(t_project *x, t_symbol *text, long rebuild);
t_pathid project_get_devpath(t_project *x);
void project_folders_addmessages(t_class *c);
void project_folders_shutdown();
/* Refused locations (posted): the home folder, the desktop, a root. */
bool project_location_refused(t_symbol *name, t_pathid folder);
short project_getdefaultpotentialvol(long device);
void project_getdefaultpotentialpath(char *out, long device);
void project_setdefaultpotentialpath(char *text, long device);
/* The default folder's name as set or made so far; "" when none. */
void project_storeddefaultpath(char *out, long device);

/* ---- Lookups (project_locate.cpp) ---- */

/* The wanted side of a lookup: the project's own places or the
   application's. */
enum { PROJECT_SIDE_GLOBAL = 0, PROJECT_SIDE_PROJECT = 1 };
short project_doresolvefile(t_project *x, char *name, t_pathid *path, long collective);
short project_path_resolvefile_recursive(t_project *x, const char *name, t_pathid folder, t_pathid *out);
short project_locatefile_flags(t_project *x, char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                               short numtypes, long *side, long flags);
short project_locate_dataspec(t_project *x, t_dataspec *item, char *name, t_pathid *path, long *side);

/* ---- Opening (project_load.cpp) ---- */

/* The list of projects opened from a file (the thing of
   "##currently_open_projects##" while it holds any). */
void project_openlist_add(t_project *x);
void project_unload(t_project *x);
/* A top-level patcher item read from the file opens on a later turn,
   unless the project was made not to open them; the open actions run
   after every opening scheduled before them. */
void project_schedule_open(t_project *x, t_dataspec *item);
void project_schedule_openactions(t_project *x);
/* An item closed for a while opens again on a later turn. */
void project_schedule_reopen(t_project *x, t_dataspec *item);
/* Evaluates "openactions.txt" of the project folder. */
void project_openactions_read(t_project *x);
/* Opens the item (a patcher is loaded and takes the project, any other
   file goes to the text editor) or brings its patcher forward: 1 when
   opened or tried, 0 when its file cannot be found. */
long project_open_dataspec_vis(t_project *x, t_dataspec *item, long show);
/* The patcher of the "patchers" item of that name (letter case ignored),
   opened when needed; null when there is no such item. */
t_object *project_open_patcher(t_project *x, t_symbol *name, long show);
void project_load_addmessages(t_class *c);

/* ---- Watching and organising (project_watch.cpp, project_organize.cpp) ---- */

/* The folder watchers run only while the folder is kept organised. */
void project_filewatchers_start(t_project *x);
void project_filewatchers_stop(t_project *x);
void project_filewatchers_free(t_project *x);
/* Watches the item's file in the folder (0: where it is found now). */
void project_watch_dataspec_forfile(t_project *x, t_dataspec *item, t_pathid folder);
void project_watch_dataspec(t_project *x, t_dataspec *item);
void project_unwatch_dataspec(t_dataspec *item);
void project_watch_addmessages(t_class *c);
/* Moves the files of the folder tree into their category folders; without
   force, only items' files and never while an item patcher is open.  1
   when anything moved or went. */
long project_organize(t_project *x, long force);
/* Organises when "autoorganize" is on, else stops watching the folder. */
void project_organize_setup(t_project *x, long force);
/* A folder's entries in its order, and whether it has none at all. */
struct t_folder_entry {
    std::string name;
    bool folder;
};
std::vector<t_folder_entry> project_folder_entries(t_pathid folder);
bool project_folder_is_empty(t_pathid folder);
/* The project file, "openactions.txt", the package files and hidden ones
   are never moved out of the folder they are in. */
bool project_file_stays_in_root(const char *name);

/* ---- Consolidating, copies and archives (project_consolidate.cpp,
   project_copies.cpp) ---- */

/* Gathers every item's file into its category folder (consolidate set) or
   gives back to the application what it finds itself; nothing is done
   while an item patcher refuses to close. */
long project_consolidate(t_project *x, long consolidate);
/* A copy of the project folder under the new name in the target folder
   (0: the default projects folder), as a project that opens nothing. */
t_object *project_clone(t_project *x, const char *name, t_pathid target);
/* The default archive name at the moment: NAME_YYYYMMDD_HHMMSS.vylzip
   (a device project's NAME_..._HHMMSS.avyd.zip). */
std::string project_archive_name(t_project *x, const struct tm &when);
/* Clones, consolidates and packs the project into the archive file of the
   folder: 0, or -1 (posted) when the archive could not be written. */
long project_archive_to(t_project *x, const char *name, t_pathid folder);
/* A device project's snapshot (project_device_snapshot.cpp): the device
   file named like the project in its patcher's folder made again under the
   name in the temporary folder, its blocks before 'ptch' kept (128 bytes
   at most) and the 'ptch' block the patcher's "savesorndevicetohandle"
   gives, then packed alone into the destination's archive; 0, or -1 when
   any step fails. */
long project_freezedevice_and_ziptofile(t_project *x, const char *name, t_pathid destination, const char *destname);
void project_copies_addmessages(t_class *c);

/* ---- Device projects (project_device.cpp) ---- */

long project_is_device(t_project *x);
long project_is_frozendevice(t_project *x, t_object **collective);
void project_setowner(t_project *x, t_object *patcher);
void project_embed_in_existing_patcher(t_project *x, t_object *patcher);
void project_device_addmessages(t_class *c);
/* The export as a device: -1 (posted) unless exactly one item is top-level. */
long project_do_exportavyd(t_project *x);

/* ---- The class (project_class.cpp, project_attributes.cpp,
   project_queries.cpp) ---- */

t_project *project_of(t_object *x);
void project_attributes_add(t_class *c);
void project_queries_addmessages(t_class *c);
/* ---- Commands, menus, drops and the details pane (project_commands.cpp,
   project_menus.cpp, project_drops.cpp, project_details.cpp) ---- */

/* Registered before the messages of the same names, which stay. */
void project_commands_addmessages(t_class *c);
void project_menus_addmessages(t_class *c);
void project_drops_addmessages(t_class *c);
void project_details_addmessages(t_class *c);
/* The details pane's text for the item. */
std::string project_details_text(t_project *x, t_dataspec *item);
/* Shows the item's details, or the header's name, in the details box. */
void project_setdetails(t_project *x, t_dataspec *item, t_symbol *header);
/* Lays the window's tree, divider and details box out for its size. */
void project_resized(t_project *x);
/* Makes the window at the first call, brings it forward at the next. */
void project_window_show(t_project *x);
/* True for a notification of the window's view, which it handles. */
bool project_window_notified(t_project *x, t_symbol *message, t_object *sender, void *data);

/* Makes the first-letter-upper, rest-lower form of a text. */
void string_firstupper(const char *source, char *destination);

#endif
