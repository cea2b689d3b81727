/*
 * The methods behind the patcher's attributes and messages, shared between
 * the class table (jpatcher_class.cpp) and the files that implement them.
 */
#ifndef VYL_PATCHER_JPATCHER_MESSAGES_H
#define VYL_PATCHER_JPATCHER_MESSAGES_H

#include <vector>

#include "jpatcher_record.h"

namespace vyl::patcher {

using Getter = t_kernel_err(t_jpatcher *x, t_object *attr, long *count, t_atom **atoms);
using Setter = t_kernel_err(t_jpatcher *x, t_object *attr, long count, t_atom *atoms);

/* Class-table helpers (jpatcher_class.cpp): a computed attribute (read-only
   without a setter, not in the inspector), and replacing the getter or
   setter ("get" or "set") of a stored one. */
void add_computed(t_class *c, const char *name, const char *type, method get, method set, long flags);
void set_accessor(t_class *c, const char *name, t_symbol *which, method fn);
void set_setter(t_class *c, const char *name, method set);

/* The colour attributes' setters (jpatcher_colors.cpp). */
void colors_addattributes(t_class *c);
/* Every colour attribute at the value a new patcher starts with. */
void colors_setfactory(t_jpatcher *x);
/* Whether the patcher holds a colour of its own in the attribute (one its
   document, a script or a person gave it), not the one it started with or
   one the object defaults gave it. */
bool color_is_own(const t_jpatcher *x, t_symbol *attribute);
/* While one lives, colours set on patchers come from the object defaults
   (main thread only). */
struct FollowingDefaults {
    FollowingDefaults();
    ~FollowingDefaults();
    FollowingDefaults(const FollowingDefaults &) = delete;
    FollowingDefaults &operator=(const FollowingDefaults &) = delete;
};
/* The cord colours a document holds of its own, read and written under
   their attributes' names, each written only when it is the patcher's own. */
void colors_fromdictionary(t_jpatcher *x, struct dictionary *d);
void colors_appendtodictionary(t_jpatcher *x, struct dictionary *d);
/* The window attributes' setters (jpatcher_viewattributes.cpp). */
void viewattributes_add(t_class *c);
/* "rect", "openrect" and "zoomfactor" (jpatcher_windowrect.cpp). */
void windowrect_addattributes(t_class *c);

/* Attributes (jpatcher_attributes.cpp). */
Setter attr_set_locked, attr_set_bglocked, attr_set_tallnewobj, attr_set_boxidprefix, attr_set_collective;
Getter attr_get_boxidprefix, attr_get_count, attr_get_fgcount, attr_get_bgcount, attr_get_numviews,
    attr_get_firstobject, attr_get_lastobject, attr_get_firstline, attr_get_firstview, attr_get_parentpatcher,
    attr_get_toppatcher, attr_get_filepath, attr_get_savefilepath, attr_get_pathname, attr_get_filetype,
    attr_get_vylclass, attr_get_parentclass, attr_get_vol, attr_get_dirty;

/* Holds the patcher's collective (NULL: none) in place of the one before;
   also the message "setcoll". */
void jpatcher_setcoll(t_jpatcher *x, t_object *collective);

/* The parameter library's hooks, as start-up filled them. */
const t_jpatcher_parameter_hooks &parameter_hooks();

/* Snapshots (jpatcher_snapshots.cpp): the list of a patcher that owns its
   load, made before its dictionary is read and freed with it. */
void snapshots_setup(t_jpatcher *x, struct dictionary *d);
/* Freeing a patcher that was never saved also deletes the snapshot files
   its list wrote. */
void snapshots_free(t_jpatcher *x);
/* Whether the list reads the key ("autosave", "snapshot"), else carried. */
bool snapshots_keeps(t_jpatcher *x, t_symbol *key);
/* The current snapshot restored at the end of the load bang: false when
   there was none (the after-restore calls are then the caller's). */
bool snapshots_initial_restore(t_jpatcher *x);
void snapshots_write(t_jpatcher *x, struct dictionary *d);
/* After a save under another name: the snapshots take the new name. */
void snapshots_renamed(t_jpatcher *x);
/* One of the patcher's parameter values changed. */
void snapshots_devalidate(t_jpatcher *x);
/* The files of the snapshots, as file-usage messages into the buffer. */
void snapshots_fileusage(t_jpatcher *x, void *usage);
/* "aftersnapshotrestore" to the patcher's clients and to each of its
   boxes, or its object, that has the method (jpatcher_loadbang.cpp). */
void after_snapshot_restore(t_jpatcher *x);

/* Parameters in documents (jpatcher_parameters.cpp): whether the
   parameter library reads the key for this patcher (else it is carried),
   the paste's parameters and mappings, and their saved form. */
bool parameters_keeps(t_jpatcher *x, t_symbol *key);
void parameters_paste(t_jpatcher *x, struct dictionary *d);
void parameters_write(t_jpatcher *x, struct dictionary *d);

/* The box made from a box dictionary itself, not one that holds it under
   "box", as "newobject" makes it (jpatcher_newobject.cpp). */
t_object *newobject_frombox(t_jpatcher *x, struct dictionary *box);

/* Writing a selection (jpatcher_write.cpp): the given boxes front first
   and the given lines newest first, the order they are written in; a
   box's own dictionary with its carried entries, and a line's whole
   {"patchline": L} entry. */
std::vector<t_object *> boxes_to_write(t_jpatcher *x, long count, t_object **boxes);
std::vector<t_object *> lines_to_write(t_jpatcher *x, long count, t_object **lines);
struct dictionary *box_dictionary(t_object *box);
struct dictionary *line_entry(t_object *line);

/* Messages of lines (jpatcher_lines.cpp), and the line made from a saved
   line's "patchline" dictionary or from the two ends read in its place. */
t_object *line_from_dictionary(t_jpatcher *x, struct dictionary *line);
t_object *line_from_ends(t_jpatcher *x, const t_jpatcher_cord_ends &ends);
t_atom_long msg_newpatchline(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv, t_atom *rv);
t_atom_long msg_connect(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_fasten(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_disconnect(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_sendpatchline(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv);
t_object *msg_linefromobjects(t_jpatcher *x, t_object *object1, t_object *object2, t_atom_long outlet,
                              t_atom_long inlet);
void msg_freelinesconnectedto(t_jpatcher *x, t_object *box, t_atom_long freeit, t_object *object);

/* A patcher made by a device load drops its document's title, names its
   collective's main entry after the device file and asks for the
   unfreeze of a frozen device once that load is over (jpatcher_device.cpp). */
void device_constructed(t_jpatcher *x);
/* "resolveconflicts": the conflict window of a frozen device. */
void device_addmessages(t_class *c);

/* Removing and replacing (jpatcher_remove.cpp). */
t_atom_long msg_remove(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_deleteobj(t_jpatcher *x, t_object *box);
t_atom_long msg_replace(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv);
void msg_dispose(t_jpatcher *x);
/* Whether "remove" already took the box or cord out of its list (it is
   then forgotten there): its unlinking skips searching the list. */
bool taken_out_early(t_jpatcher *x, t_object *item);

/* The object defaults (jpatcher_defaults.cpp): true when the notice was
   the defaults store's. */
bool defaults_notify(t_jpatcher *x, t_symbol *msg, t_object *sender, void *data);
void defaults_attach(t_jpatcher *x);
void defaults_detach(t_jpatcher *x);

/* Small messages (jpatcher_accessors.cpp). */
void msg_imbed(t_jpatcher *x, t_object *box);
void msg_clean(t_jpatcher *x);
void msg_dumpboxes(t_jpatcher *x);
void msg_setbglock(t_jpatcher *x, t_atom_long on);
void msg_origin(t_jpatcher *x, t_atom_long h, t_atom_long v);
void msg_setclassnamespace(t_jpatcher *x, t_symbol *name);
void msg_patchername(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv);
void msg_brgb(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv);
/* The accessor messages of the old plug-in interface ("getname",
   "extension", ...). */
void add_accessor_messages(t_class *c);

/* The prototype of a class from the patcher's own object defaults
   (jpatcher_paste.cpp). */
struct dictionary *msg_getoverriddenprototype(t_jpatcher *x, t_symbol *classname);

/* Notifications the patcher receives (jpatcher_incoming.cpp). */
void msg_notify(t_jpatcher *x, t_symbol *sender_name, t_symbol *message, t_object *sender, void *data);
void attach_to_itself(t_jpatcher *x);

/* Boxes made from dictionaries (jpatcher_newobject.cpp): the placeholder
   of a class that could not be made (posting "no such object"), and what
   a class made when it is a box of the patcher, else null (anything else
   is freed). */
t_object *make_placeholder(t_jpatcher *x, t_symbol *classname, struct dictionary *d);
t_object *keep_if_box(t_jpatcher *x, t_object *made);

/* The edit lock (jpatcher_editlock.cpp): the "noedit" attribute, its
   messages, "setclass" and "clearclass", and the unlock-word setting
   (defined once the application's preferences exist). */
void editlock_addmessages(t_class *c);
/* Moving, sizing, stacking and scaling boxes, and the grid
   (jpatcher_geometry.cpp). */
void geometry_addmessages(t_class *c);
/* The preference "patchline_curved" (jpatchline_curved.cpp). */
void patchline_define_curved_setting();
void editlock_define_setting();

/* The old text form (jpatcher_oldform.cpp): its box-kind messages,
   "pop", "objectname" and "noclick"; the record of the old-form patchers
   an evaluation made. */
void oldform_addmessages(t_class *c);
void oldform_made(t_jpatcher *x);
void oldform_forget(t_jpatcher *x);
t_object *msg_pop(t_jpatcher *x, t_atom_long show);
/* The box dictionary of an old-form object-box line ("newex", "newobj"),
   as the line would make its box from it; null for other messages.  The
   caller frees it. */
struct dictionary *oldform_box_dictionary(t_jpatcher *x, t_symbol *selector, long argc, t_atom *argv);

/* "error" and "errorwithlink" (jpatcher_error.cpp). */
void errors_addmessages(t_class *c);
/* "dependency" (jpatcher_dependencies.cpp). */
void dependencies_addmessages(t_class *c);
/* "listfiles" (jpatcher_listfiles.cpp). */
void listfiles_addmessages(t_class *c);
/* "filechanged", "pupdate" and "classupdate" (jpatcher_filewatch.cpp). */
void filewatch_addmessages(t_class *c);
/* The watch on the patcher's own file, made or replaced once its file is
   known, and freed with the patcher. */
void filewatch_follow_file(t_jpatcher *x);
void filewatch_free(t_jpatcher *x);
/* Around a write of the patcher's own file: the watcher stops before it,
   and after it every other instance of the file reloads. */
void filewatch_before_save(t_jpatcher *x, const char *name, short path);
void filewatch_after_save(t_jpatcher *x, const char *name, short path, bool written);
/* The workspace messages and "workspacedisabled" (jpatcher_workspace.cpp);
   a shown top-level patcher joins the workspace's clients, a freed one
   leaves them. */
void workspace_addmessages(t_class *c);
void workspace_shown(t_jpatcher *x);
/* A device's patcher the host made with a "vylworkspace_restore_key" takes
   the record waiting under that key, once. */
void workspace_restore_waiting(t_jpatcher *x);
void workspace_forget(t_jpatcher *x);
/* "find" and "getneighbors" (jpatcher_find.cpp). */
void find_addmessages(t_class *c);

/* "script" (jpatcher_script.cpp). */
void script_addmessages(t_class *c);

/* Box ids (jpatcher_boxids.cpp). */
void boxids_make(t_jpatcher *x);
void boxids_free(t_jpatcher *x);
void remember_boxid(t_jpatcher *x, t_object *box);
void forget_boxid(t_jpatcher *x, t_object *box);
/* Room for the ids of as many boxes, made at once. */
void boxids_expect(t_jpatcher *x, size_t boxes);

/* Entries of the wrong kind (jpatcher_wrongentries.cpp), set aside
   while a patcher or box dictionary is read and put back after. */
class WrongEntries {
public:
    enum class Owner { PATCHER, BOX };
    WrongEntries(t_jpatcher *x, struct dictionary *d, Owner owner);
    ~WrongEntries();
    WrongEntries(const WrongEntries &) = delete;
    WrongEntries &operator=(const WrongEntries &) = delete;

private:
    struct dictionary *m_d;
    struct dictionary *m_aside = nullptr;
};

/* Drags onto the patcher (jpatcher_drop.cpp): the decision, the drag
   notifications, and the handlers of the offered actions
   (jpatcher_drop_handlers.cpp). */
void drop_addmessages(t_class *c);
void drop_addhandlers(t_class *c);
/* The drop actions that paste files and prototypes (jpatcher_drop_pastes.cpp). */
void drop_addpastehandlers(t_class *c);

/* While it lives, the objects that old text makes through "#N" are kept;
   at its end those held by no box are freed, named in an error to the
   patcher given (oldform_orphans.cpp).  Evaluations of pasted and loaded
   text hold one (jpatcher_oldform_sweep). */
class OrphansFreed {
public:
    explicit OrphansFreed(t_object *patcher);
    ~OrphansFreed();
    /* The object is not an orphan: the evaluation's caller takes it. */
    void keep(t_object *x);
    /* What the creator made; and an object being freed, in this evaluation
       and every one around it: no longer kept, nor the box of anything
       kept. */
    void made(t_object *x);
    void forget(t_object *x);
    OrphansFreed(const OrphansFreed &) = delete;
    OrphansFreed &operator=(const OrphansFreed &) = delete;

private:
    bool held(t_object *x) const;

    t_object *m_patcher;
    t_object *m_previous; // the thing of "#N" before
    t_object *m_creator;
    t_object *m_standin = nullptr;
    std::vector<t_object *> m_kept;
    OrphansFreed *m_outer;
    t_object *m_outer_creator;
};

} // namespace vyl::patcher

#include <string>

/* The drag's items as arguments after a prefix, each name one atom. */
std::string jpatcher_drag_format_args(t_object *drag, const char *prefix);

namespace vyl::patcher {

} // namespace vyl::patcher

#endif
