/*
 * The internal side of vyl/jpatchercontroller.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JPATCHERCONTROLLER_H
#define VYL_INTERNAL_JPATCHERCONTROLLER_H

#include "vyl/jpatchercontroller.h"
#include "vyl/pathobject.h"
#include "vyl/types.h"
#include "vyl/jgeometry.h"
#include "vyl/internal/undo.h"

struct dictionary;
struct linklist;

VYL_EXTERN_C_BEGIN

/* ---- What the controller asks of the interface layers above it ---- */
/* Each entry may stay empty: commands and menus are then not found and
   every translation key stands for itself. */
typedef struct jpatchercontroller_hooks {
    /* The label of the interface command or menu of that name, or null. */
    const char *(*command_label)(t_symbol *command);
    const char *(*menu_label)(t_symbol *menu);
    /* The text of key in a translation table, or null. */
    const char *(*lookup_string)(t_symbol *table, t_symbol *key);
} t_jpatchercontroller_hooks;


/* Registers "jpatchercontroller" and the edit history's classes once. */
void jpatchercontroller_initclass(void);
t_object *jpatchercontroller_new(t_object *patcher);
/* Answer 0; end -1 when none is open, cancel -1 without a current command. */
long jpatchercontroller_begintransaction(t_object *controller, const char *name);
long jpatchercontroller_endtransaction(t_object *controller);
long jpatchercontroller_canceltransaction(t_object *controller, char undo);
/* Named by the label of an interface command, or of a menu and a command. */
long jpatchercontroller_begintransaction_command(t_object *controller, t_symbol *command);
long jpatchercontroller_begintransaction_submenu_command(t_object *controller, t_symbol *menu,
                                                                    t_symbol *command);
/* Named by the key's text in the translation table "transactions". */
long jpatchercontroller_begintransaction_localized(t_object *controller, t_symbol *key);
long jpatchercontroller_renametransaction_localized(t_object *controller, t_symbol *key);
/* Bracket edits that may themselves be replayed: nothing during an undo or
   redo; a cancelling end drops the command without reverting it. */
long jpatchercontroller_wrapper_begin(t_object *controller, t_symbol *key);
long jpatchercontroller_wrapper_end(t_object *controller, char cancel);
long jpatchercontroller_insidetransaction(t_object *controller);
/* The name of the open transaction, or null. */
const char *jpatchercontroller_currenttransactionname(t_object *controller);
/* The index-th key the editors name their edits by, or null past the last. */
const char *jpatchercontroller_transactionkey(long index);
/* A transaction's name for its key, as the controller names it. */
const char *jpatchercontroller_transactiontext(t_symbol *key);
long jpatchercontroller_currenttransactionisempty(t_object *controller);
long jpatchercontroller_undo(t_object *controller);
long jpatchercontroller_redo(t_object *controller);
long jpatchercontroller_canundo(t_object *controller);
long jpatchercontroller_canredo(t_object *controller);
const char *jpatchercontroller_topundoname(t_object *controller);
const char *jpatchercontroller_topredoname(t_object *controller);
t_atom_long jpatchercontroller_topserialnumber(t_object *controller);
t_symbol *jpatchercontroller_topundocategory(t_object *controller);
t_symbol *jpatchercontroller_topredocategory(t_object *controller);
void jpatchercontroller_setautoeditnextbox(t_object *controller);
void jpatchercontroller_setkeepnewobjects(t_object *controller, long flag);
long jpatchercontroller_disableoffset(t_object *controller, long flag);
long jpatchercontroller_saveattr(t_object *controller, long which, long n, t_atom *objects,
                                            t_symbol *attribute);
long jpatchercontroller_savepatcherattr(t_object *controller, long which, t_symbol *attribute);
long jpatchercontroller_dosaveboxrects(t_object *controller, struct linklist *list, t_symbol *rectname,
                                                  long n, t_atom *boxes);
/* "newobjects" for the boxes as they are now and, when lines is given,
   "newlines" for the cords that touch them (null when there are none). */
t_invocation *jpatchercontroller_create_newobjects_invocation(t_object *controller, long flags, long n,
                                                                         t_atom *boxes, t_invocation **lines);
long jpatchercontroller_saveboxes(t_object *controller, t_undoable_command *command,
                                             struct linklist *list, long flags, long n, t_atom *boxes);
long jpatchercontroller_refreshboxes(t_object *controller, t_undoable_command *command,
                                                struct linklist *list, long flags, long n, t_atom *boxes);
t_invocation *jpatchercontroller_create_removeobjects_invocation(t_object *controller, long n,
                                                                            t_atom *boxes);
/* Cords are atoms holding cords or their monikers. */
t_invocation *jpatchercontroller_create_newlines_invocation(t_object *controller, long n,
                                                                       t_atom *cords);
t_invocation *jpatchercontroller_create_removelines_invocation(t_object *controller, long n,
                                                                          t_atom *cords);
/* "newlines" with the cords' dictionaries into a list of the current
   command; -1 when there is none or no cord resolves. */
long jpatchercontroller_savelines(t_object *controller, struct linklist *list, long n, t_atom *cords);
long jpatchercontroller_match_setboxrect_invocation(t_invocation *existing, t_invocation *added);
t_atom_long jpatchercontroller_hash_setboxrect_invocation(t_invocation *invocation);
long jpatchercontroller_match_setattr_invocation(t_invocation *existing, t_invocation *added);
t_atom_long jpatchercontroller_hash_setattr_invocation(t_invocation *invocation);
long jpatchercontroller_match_setpatcherattr_invocation(t_invocation *existing, t_invocation *added);
long jpatchercontroller_match_newobjects(t_invocation *existing, t_invocation *added);
/* "setboxrect": rectname, flags (bit 0: own transaction), box, x, y, w, h. */
t_atom_long jpatchercontroller_setboxrect(t_object *controller, long flags, t_atom *box,
                                                     t_symbol *rectname, const t_rect *rect);
/* Box geometry and stacking as edits: "moveboxes" (records nothing),
   "distribute" under a rectangle name, the boxes' rectangles into the
   open command's undo list (argv[0] a rectangle name or a view) or in a
   transaction of their own, the end of a drag that moved or sized a box,
   fitting one box's width to its text, and the stacking order of boxes
   as one "setzorder" record. */
t_atom_long jpatchercontroller_moveboxes(t_object *controller, long n, t_atom *boxes, t_symbol *rectname,
                                         double dx, double dy);
t_atom_long jpatchercontroller_distribute(t_object *controller, t_symbol *rectname, t_symbol *mode, long n,
                                          t_atom *boxes);
long jpatchercontroller_saveboxrects(t_object *controller, t_symbol *rectname, long n, t_atom *boxes);
long jpatchercontroller_finishmoveorsizebox(t_object *controller, t_object *box, t_symbol *rectname,
                                            const t_rect *oldrect, double oldfontsize);
void jpatchercontroller_dofixwidth(t_object *box, t_object *view);
long jpatchercontroller_savezorders(t_object *controller, struct linklist *list, long n, t_atom *boxes);
/* Cord edits: a dragged cord dropped on an inlet, two boxes connected
   under a transaction key (null: "insertobject"; nothing when already
   connected), bend points moved, a segment moved or a bend removed, the
   cords' "midpoints" into the do list (which 1) or the undo list, and the
   boxes moved so that the cords among them run straight down. */
t_atom_long jpatchercontroller_completeconnection(t_object *controller, t_object *cord, t_object *box, long inlet);
t_atom_long jpatchercontroller_connectobjects(t_object *controller, t_object *box1, long outlet, t_object *box2,
                                              long inlet, t_symbol *name);
t_atom_long jpatchercontroller_movelines(t_object *controller, long save, long n, t_atom *cords, double dx,
                                         double dy);
t_atom_long jpatchercontroller_movesegment(t_object *controller, t_object *cord, long save, long segment, double x,
                                           double y);
t_atom_long jpatchercontroller_removesegment(t_object *controller, t_object *cord, long segment);
long jpatchercontroller_savelinemidpoints(t_object *controller, long which, long n, t_atom *cords);
t_atom_long jpatchercontroller_alignconnections_imp(t_object *controller, t_object *ignored, long n,
                                                    t_atom *boxes);
/* The placement of the boxes in the patcher's log of new boxes, by the
   placement flags (always -1); new boxes pushed right, clear of the
   others; -1 (after the error) when the message debugger holds one of the
   boxes' objects, else 0. */
long jpatchercontroller_processnewobjects(t_object *controller, t_object *view, long flags);
long jpatchercontroller_movetoavoidcollision(t_object *controller, long n, t_atom *boxes, t_object *view);
/* "setattr" with a colour's four values, and one "setattr" per entry of
   the dictionary, on the attribute named prefix_key. */
t_atom_long jpatchercontroller_setcolorattr(t_object *controller, long n, t_atom *boxes, t_symbol *attribute,
                                            long inherited, const t_jrgba *rgba);
t_atom_long jpatchercontroller_dictionary_setattr(t_object *controller, t_symbol *prefix, struct dictionary *d,
                                                  long inherited, long n, t_atom *boxes);
/* The clipboard: the boxes copied as patcher JSON (the paste offset
   starts again at 15, 15), cut as one edit (the next paste puts them back
   where they were), pasted with placement flags (each paste 15 further),
   at a point, or a dictionary at a point; the modifier keys that
   duplicating reads (bit 2: Shift) come from the application. */
long jpatchercontroller_copyboxes(t_object *controller, long n, t_atom *boxes, long compressed);
t_atom_long jpatchercontroller_cutboxes(t_object *controller, long n, t_atom *boxes);
t_atom_long jpatchercontroller_pasteflags(t_object *controller, long flags);
t_atom_long jpatchercontroller_paste(t_object *controller);
/* Message text pasted into the patcher (as old-form patcher text when
   patchertext is set) and placed with flags, as one edit; answers 0. */
t_atom_long jpatchercontroller_pastefrombinbuf(t_object *controller, struct binbuf *b, long patchertext, long flags);
/* Records, inside a "boxgroup_create_wrapper" transaction, the groups the
   paste under way has made (the new-group log); 0. */
t_atom_long jpatchercontroller_processnewgroups(t_object *controller);
/* A patcher or snippet file found from path pasted with its boxes'
   top-left at the point (as one group with asgroup); a file that is not
   found or read pastes nothing.  0. */
t_atom_long jpatchercontroller_dopastefileat(t_object *controller, const char *filename, short path, long asgroup,
                                             double x, double y);
t_atom_long jpatchercontroller_pastefileat(t_object *controller, const char *filename, short path, double x, double y);
/* The file pasted at the point of the view (its boxes' top-left moved
   onto it), as one edit under the localized name; the controller works
   for the view meanwhile and forgets it after.  0. */
t_atom_long jpatchercontroller_pastefileatforview(t_object *controller, t_object *view, const char *filename,
                                                  const char *edit, double x, double y);
/* The file pasted into every subpatcher of the object; 0. */
t_atom_long jpatchercontroller_pastefileintoobject(t_object *controller, t_object *object, const char *filename);
/* Replaces the box by itself with its class's prototype of that name
   applied, as one edit; -1 when there is no such prototype. */
t_atom_long jpatchercontroller_applyboxprototype(t_object *controller, t_object *box, t_symbol *prototypename,
                                                 long flags);
t_atom_long jpatchercontroller_pasteat(t_object *controller, double x, double y);
t_atom_long jpatchercontroller_pastedictobjat(t_object *controller, struct dictionary *d, double x, double y);
/* The dictionary registered under the name, pasted at the point; -1 (and
   a bug report) when none is registered. */
t_atom_long jpatchercontroller_pastedictionaryat(t_object *controller, t_symbol *name, long ignored, double x,
                                                 double y);
void jpatchercontroller_set_modifiers_hook(long (*modifiers)(void));
/* The boxes replaced by those of a dictionary (by the clipboard's), the
   new boxes taking the old ones' ids, places and cords. */
t_atom_long jpatchercontroller_replaceboxes(t_object *controller, struct dictionary *d, long n, t_atom *boxes,
                                            long flags);
/* The boxes replaced by the clipboard's boxes, as one edit named after the
   interface command ("pastereplace"); -1 when the clipboard holds none. */
t_atom_long jpatchercontroller_pastereplace(t_object *controller, long n, t_atom *boxes);
/* Typed text: the snapshots taken when editing of a box begins (always
   -1), the commit (text null: the box keeps its text), and "entertext"
   with the box's current text into a list of the open command. */
long jpatchercontroller_beginentertext(t_object *controller, t_object *box);
t_atom_long jpatchercontroller_entertext(t_object *controller, t_object *box, long fixwidth, const char *text);
long jpatchercontroller_savetext(t_object *controller, struct linklist *list, t_object *box);
/* "newobjects": flags, then one {"box": keys} dictionary per box. */
t_atom_long jpatchercontroller_newobjects(t_object *controller, long flags, long n, t_object **dictionaries);
/* The history saved under a document's "undo" key; -1 without one. */
long jpatchercontroller_restoreundofromdictionary(t_object *controller, struct dictionary *d);

/* The crash-recovery log: one file per controller with unsaved edits, in
   the editor-logs folder ($XDG_STATE_HOME/Tolvarn/<product>/EditorLogs),
   made on the first edit past the saved state, deleted when the edits are
   undone back to it and when the controller is freed. */
t_pathid jpatchercontroller_geteditorlogspath(void);
void jpatchercontroller_createlogfile(t_object *controller);
/* Either output may be null; no log gives 0 and "". */
void jpatchercontroller_getlogfilepath(t_object *controller, t_pathid *path, char *name);
/* Takes an existing log of that name in the editor-logs folder; a name
   that is not one the controller makes changes nothing. */
void jpatchercontroller_setlogfilename(t_object *controller, const char *name);
void jpatchercontroller_deletelogfile(t_object *controller, long notify);
/* Brings the log up to date now rather than from the queue, for a run
   about to end. */
void jpatchercontroller_writelogfile(t_object *controller);
/* Replays the log's edits onto the patcher as read from its file. */
void jpatchercontroller_restorependingchanges(t_object *controller);

/* Snapshot edits of an object's snapshot list (the answer of its
   "snapshotlist" message, which takes "getcontainerid" dictionary,
   "getcontainerbyid" id, "getcontainerposition" id, "replacecontainer" id
   dictionary, "insertcontainer" dictionary position replayed,
   "deletecontainerandfile" id, "movecontainer" id position and
   "namecontainer" id name; an id is the container's "ID" symbol, and the
   list copies each dictionary it is handed).  Each answers 0. */
t_atom_long jpatchercontroller_replacesnapshot(t_object *controller, t_object *object, t_symbol *id,
                                               struct dictionary *d);
t_atom_long jpatchercontroller_addsnapshot(t_object *controller, t_object *object, struct dictionary *d,
                                           t_atom_long position);
t_atom_long jpatchercontroller_deletesnapshot(t_object *controller, t_object *object, t_symbol *id,
                                              t_atom_long position);
t_atom_long jpatchercontroller_movesnapshot(t_object *controller, t_object *object, t_symbol *id,
                                            t_atom_long position);
t_atom_long jpatchercontroller_namesnapshot(t_object *controller, t_object *object, t_symbol *id,
                                            t_symbol *oldname, t_symbol *newname);
t_atom_long jpatchercontroller_autosavesnapshot(t_object *controller, t_object *object, t_atom_long state);
/* The do record of each snapshot edit alone (the object's moniker first,
   dictionaries copied), for a caller to put into a command of its own;
   the caller owns it.  Null without a controller or an object. */
t_invocation *jpatchercontroller_replacesnapshotinvocation(t_object *controller, t_object *object, t_symbol *id,
                                                           struct dictionary *d);
t_invocation *jpatchercontroller_addsnapshotinvocation(t_object *controller, t_object *object, struct dictionary *d,
                                                       t_atom_long position);
t_invocation *jpatchercontroller_deletesnapshotinvocation(t_object *controller, t_object *object, t_symbol *id,
                                                          t_atom_long position);
t_invocation *jpatchercontroller_movesnapshotinvocation(t_object *controller, t_object *object, t_symbol *id,
                                                        t_atom_long position);
t_invocation *jpatchercontroller_namesnapshotinvocation(t_object *controller, t_object *object, t_symbol *id,
                                                        t_symbol *oldname, t_symbol *newname);

/* Box-group edits: -1 for too few boxes (2 to make or add to a group, 1
   otherwise), else the change's result. */
t_atom_long jpatchercontroller_jboxgroup_create(t_object *controller, long n, t_object **boxes);
t_atom_long jpatchercontroller_jboxgroup_delete(t_object *controller, long n, t_object **boxes);
t_atom_long jpatchercontroller_jboxgroup_append(t_object *controller, long n, t_object **boxes);
t_atom_long jpatchercontroller_jboxgroup_remove(t_object *controller, long n, t_object **boxes);
/* Records making a group of the boxes (and its undo) into the open command. */
void jpatchercontroller_jboxgroup_newcreateinvocations(t_object *controller, long n, t_object **boxes);

/* Sets an attribute of the parameter of that long name as one undoable
   edit; -1 when there is no such parameter. */
t_atom_long jpatchercontroller_setparameterattr(t_object *controller, t_symbol *parameter, t_symbol *attribute,
                                                long count, t_atom *values);

/* Mapping edits; with apply 0 the caller has made the change already and
   only the records are made (the answer is then 0). */
t_atom_long jpatchercontroller_mapping_state(t_object *controller, struct dictionary *d);
t_atom_long jpatchercontroller_mapping_update(t_object *controller, struct dictionary *old, struct dictionary *made);
t_atom_long jpatchercontroller_mapping_create(t_object *controller, struct dictionary *mapinfo, long apply);
t_atom_long jpatchercontroller_mapping_delete(t_object *controller, struct dictionary *mapinfo, long apply);
/* The history as a dictionary ("undo"): whole, or only the commands
   between the saved state and the current one (-1 when there are none). */
long undomanager_appendtodictionary(t_undomanager *x, struct dictionary *d, long whole);
long undomanager_fromdictionary(t_undomanager *x, struct dictionary *d);
void undoable_command_appendtodictionary(t_undoable_command *command, struct dictionary *d);
t_undoable_command *undoable_command_new_fromdictionary(struct dictionary *d, t_object *controller);
/* The view's selection, saved before boxes are made so that the new ones
   can be connected to it. */
void jpatchercontroller_saveselections(t_object *controller);
void jpatchercontroller_freesavedselections(t_object *controller);
void jpatchercontroller_autoconnectnewobjects(t_object *controller);
/* Where automatic connection finds the pointer (screen coordinates);
   empty, a new box is placed and connected without it. */
void jpatchercontroller_set_mouse_hook(void (*position)(int *x, int *y));
t_atom_long jpatchercontroller_doconnectobj(t_object *patcher, t_object *box1, long outlet, t_object *box2,
                                            long inlet);
/* "removeobjects": boxes, refresh on. */
t_atom_long jpatchercontroller_removeobjects(t_object *controller, long n, t_atom *boxes);
/* "setpatcherattr": attribute, count, values. */
t_atom_long jpatchercontroller_setpatcherattr(t_object *controller, t_symbol *attribute, long count,
                                                         t_atom *values);
/* "removelines": cords (or their monikers). */
t_atom_long jpatchercontroller_removelines(t_object *controller, long n, t_atom *cords);
/* "setattr": attribute, inherited, count, values, then the objects. */
/* The default look of the boxes as one edit: style attributes follow the
   box's style again (its style is cleared unless keepstyle), appearance
   attributes with a default of their own take it.  -1 for no boxes. */
t_atom_long jpatchercontroller_setdefaults(t_object *controller, long n, t_object **boxes, long keepstyle);
t_atom_long jpatchercontroller_setattr(t_object *controller, long n, t_atom *boxes, t_symbol *attribute,
                                                  long inherited, long count, t_atom *values);
/* Copies, pastes and duplicates.  The copied dictionary holds the boxes
   the atoms name and the cords between them (*copy is new; -1 for no
   boxes).  A paste of a patcher dictionary is one edit, its boxes offset
   by the controller's paste offset unless offsets are disabled.  A
   duplicate pastes a copy of the boxes 15 right and 15 down. */
long jpatchercontroller_copytodictionary(t_object *controller, long n, t_atom *boxes, struct dictionary **copy);
t_atom_long jpatchercontroller_pastefromdictionary(t_object *controller, struct dictionary *d, long flags);
t_atom_long jpatchercontroller_duplicateboxes(t_object *controller, long n, t_atom *boxes);
void jpatchercontroller_set_hooks(const t_jpatchercontroller_hooks *hooks);
/* The declared dependencies of the patcher as undoable edits ("adddependency",
   "removedependency" with the name and type); -1 when nothing changes. */
t_atom_long jpatchercontroller_adddependency(t_object *controller, t_symbol *name, uint32_t type);
t_atom_long jpatchercontroller_removedependencyat(t_object *controller, long index);
t_atom_long jpatchercontroller_cleardependencies(t_object *controller);

VYL_EXTERN_C_END

#endif
