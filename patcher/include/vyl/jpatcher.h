/*
 * The patcher document object ("jpatcher", namespace "nobox"): its boxes in
 * stacking order, its patch lines, its views, its identity and file, and
 * the operations through which boxes and lines enter and leave it.  A
 * patcher is made with object_new_typed("nobox", "jpatcher", ...) and freed
 * with object_free; everything else goes through the functions below or
 * the class's messages ("newobject", "connect", "remove", ...).
 */
#ifndef VYL_JPATCHER_H
#define VYL_JPATCHER_H

#include <stdarg.h>

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;
struct hashtab;

/* Registers "jpatcher", "jpatchline", "juibogus" and
   "jpatcher_classfactory" once; later calls do nothing. */
VYL_EXPORT void jpatcher_api_init(void);

/* ---- Identity and queries ---- */
/* The outermost patcher of the nesting chain (the patcher itself at the top). */
VYL_EXPORT t_object *jpatcher_get_toppatcher(t_object *patcher);
VYL_EXPORT t_object *jpatcher_getparentpatcher(t_object *patcher);
VYL_EXPORT t_object *jpatcher_get_parentpatcher(t_object *patcher);
/* The box that holds the patcher; null for a top-level patcher. */
VYL_EXPORT t_object *jpatcher_get_box(t_object *patcher);
/* The patcher's controller (vyl/jpatchercontroller.h), made and freed
   with it. */
VYL_EXPORT t_object *jpatcher_get_controller(t_object *patcher);
VYL_EXPORT t_object *jpatcher_frompatcherid(t_symbol *id);
VYL_EXPORT t_symbol *jpatcher_get_patcherid(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_get_name(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_get_filename(t_object *patcher);
VYL_EXPORT short jpatcher_get_path(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_getfilepath(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_getpathname(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_getfiletype(t_object *patcher);
VYL_EXPORT uint32_t jpatcher_filetype(t_object *patcher);
VYL_EXPORT void jpatcher_filename(t_object *patcher, const char *name, short path);
VYL_EXPORT void jpatcher_getdescription(t_object *patcher, char *text, long size);
/* The receiver of object-box text: the thing of "#N" in the "box"
   namespace, else the namespace's "jpatcher_classfactory". */
VYL_EXPORT t_object *jpatcher_getclassfactory(t_object *patcher);
VYL_EXPORT char jpatcher_get_locked(t_object *patcher);
VYL_EXPORT char jpatcher_get_presentation(t_object *patcher);
VYL_EXPORT char jpatcher_get_noedit(t_object *patcher);
VYL_EXPORT char jpatcher_get_imprint(t_object *patcher);
VYL_EXPORT void jpatcher_get_defrect(t_object *patcher, t_rect *rect);
VYL_EXPORT t_symbol *jpatcher_get_default_fontname(t_object *patcher);
VYL_EXPORT double jpatcher_get_default_fontsize(t_object *patcher);
VYL_EXPORT long jpatcher_get_default_fontface(t_object *patcher);
/* The number of views that are visible; boxes made while it is 0 defer
   their layout. */
VYL_EXPORT long jpatcher_get_visibleviewcount(t_object *patcher);
VYL_EXPORT void jpatcher_set_visibleviewcount(t_object *patcher, long count);
/* While set, boxes made in the patcher start hidden. */
VYL_EXPORT char jpatcher_get_createhidden(t_object *patcher);
/* Non-zero while the patcher's outlets are disabled (after a stack overflow). */
VYL_EXPORT char jpatcher_get_outletsdisabled(t_object *patcher);
VYL_EXPORT void jpatcher_set_outletsdisabled(t_object *patcher, char value);

/* ---- Walking boxes and lines ---- */
/* Boxes from the back (first) to the front (last). */
VYL_EXPORT t_object *jpatcher_get_firstobject(t_object *patcher);
VYL_EXPORT t_object *jpatcher_get_lastobject(t_object *patcher);
VYL_EXPORT t_object *jpatcher_getnthobject(t_object *patcher, long index);
VYL_EXPORT long jpatcher_get_count(t_object *patcher);
/* All boxes as a new atom block in list order; 0 boxes: count 0, no block. */
VYL_EXPORT t_kernel_err jpatcher_getboxes(t_object *patcher, long *count, t_atom **atoms);
VYL_EXPORT t_object *jpatcher_get_firstline(t_object *patcher);
VYL_EXPORT t_object *jpatcher_get_firstview(t_object *patcher);
/* Calls fn(line, arg) for every patch line, newest first. */
VYL_EXPORT void jpatcher_applytolines(t_object *patcher, method fn, void *arg);

/* ---- Boxes ---- */
/* The "newobject" method: a box from a box dictionary (first atom) or an
   old-format creation message (first atom a symbol).  0 when a box was
   made (a placeholder counts), -1 when none. */
VYL_EXPORT t_atom_long jpatcher_newobject(t_object *patcher, t_symbol *s, long argc, t_atom *argv, t_atom *rv);
VYL_EXPORT t_object *newobject_fromdictionary(t_object *patcher, struct dictionary *d);
/* "@key value" text of at most 4,096 bytes; longer text makes nothing. */
VYL_EXPORT t_object *newobject_sprintf(t_object *patcher, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
VYL_EXPORT t_object *newobject_fromboxtext(t_object *patcher, const char *text);
VYL_EXPORT t_object *jpatcher_boxfromatom(t_object *patcher, t_atom *a);
VYL_EXPORT t_symbol *jpatcher_newobjid(t_object *patcher);
VYL_EXPORT t_object *jpatcher_getboxfromid(t_object *patcher, t_symbol *id);
/* The rename table of an open paste: a box asked for id `requested` got
   `given`; lines and groups pasted after it look the id up. */
VYL_EXPORT void jpatcher_appendnamechange(t_object *patcher, t_symbol *requested, t_symbol *given);
/* The id a box asked for as `requested` was given in the open paste, or
   `requested` itself. */
VYL_EXPORT t_symbol *jpatcher_getnamechange(t_object *patcher, t_symbol *requested);
VYL_EXPORT t_object *jpatcher_getjboxfromobj(t_object *ignored, t_object *object);
VYL_EXPORT void jpatcher_linkbox(t_object *patcher, t_object *box);
VYL_EXPORT void jpatcher_unlinkbox(t_object *patcher, t_object *box);
/* Moves the box just before `before` in the stacking order, or to the
   front when `before` is null; tells the views "zorder". */
VYL_EXPORT void jpatcher_reorderbox(t_object *patcher, t_object *box, t_object *before);
VYL_EXPORT void jpatcher_linkline(t_object *patcher, t_object *line);
VYL_EXPORT void jpatcher_unlinkline(t_object *patcher, t_object *line);
VYL_EXPORT void jpatcher_linkview(t_object *patcher, t_object *view);
VYL_EXPORT void jpatcher_unlinkview(t_object *patcher, t_object *view);
/* Tells every view "boxnotify" (event, box); "free" also frees the box's
   lines and forgets the box. */
VYL_EXPORT void jpatcher_boxnotify(t_object *patcher, t_object *box, t_symbol *event);
/* ---- Change notifications to views ---- */
/* Each view gets "linenotify" (event, line) or "patchernotify" (event,
   patcher); at once on the main thread, queued from any other. */
VYL_EXPORT void jpatcher_linenotify(t_object *patcher, t_object *line, t_symbol *event);
VYL_EXPORT void jpatcher_patchernotify(t_object *patcher, t_symbol *event);
VYL_EXPORT void jpatcher_redraw(t_object *patcher);
/* 1 when at least one view of the patcher is visible. */
VYL_EXPORT long jpatcher_hasvisibleview(t_object *patcher);
/* A box stored a redraw kind in its redraw mark (1 contents, 2 whole):
   with a visible view the patcher's queue element is set, and its one
   run raises one "redrawcontents" or "redraw" per marked box. */
VYL_EXPORT void jpatcher_spoolredraw(t_object *patcher);
/* The lines with an end on the box as saved line dictionaries (the caller
   frees the dictionaries and the array), and their restoring, one line per
   dictionary.  -1 for missing arguments. */
VYL_EXPORT long jpatcher_baglines(t_object *patcher, t_object *box, long *count, t_atom **atoms);
VYL_EXPORT long jpatcher_restorelines(t_object *patcher, long count, t_atom *atoms);
/* On a top-level patcher: every object in its tree with a method
   "notifypreview" receives it with arg.  A nested patcher does nothing. */
VYL_EXPORT void jpatcher_notifypreview(t_object *patcher, void *arg);
/* Drains the spooled box redraws now (a view that became visible). */
VYL_EXPORT void jpatcher_redrawpendingnow(t_object *patcher);
/* "dirty" to the patcher and each enclosing one, up to the first that has
   a file of its own. */
VYL_EXPORT void jpatcher_updatedirty(t_object *patcher);
/* 1 when the patcher or a patcher nested in it changed since it was last
   saved: its undo history's top serial differs from the saved one. */
VYL_EXPORT long jpatcher_getdirty(t_object *patcher);
/* The undo history's top serial number of a patcher.  Until one is set,
   each jpatcher_updatedirty counts as one edit. */
VYL_EXPORT void jpatcher_set_topserial_hook(t_atom_long (*topserial)(t_object *patcher));
/* "begintransaction" / "endtransaction" to the view, or to every view. */
VYL_EXPORT void jpatcher_notifybegintransaction(t_object *patcher, t_object *view);
VYL_EXPORT void jpatcher_notifyendtransaction(t_object *patcher, t_object *view);
/* Between these, moved boxes only mark themselves; their lines are
   updated once at the end. */
VYL_EXPORT void jpatcher_beginbulkupdate(t_object *patcher);
VYL_EXPORT void jpatcher_finishbulkupdate(t_object *patcher);
VYL_EXPORT void jpatcher_setoffset(t_object *patcher, double x, double y);
VYL_EXPORT void jpatcher_getoffset(t_object *patcher, t_pt *offset);
VYL_EXPORT void jpatcher_offsetobject(t_object *patcher, t_object *box);
VYL_EXPORT void jpatcher_beginlognewobjects(t_object *patcher);
VYL_EXPORT void jpatcher_appendnewobject(t_object *patcher, t_object *box);
VYL_EXPORT t_kernel_err jpatcher_getnewobjects(t_object *patcher, long *count, t_atom **atoms);
VYL_EXPORT long jpatcher_getnewobjectssize(t_object *patcher);
VYL_EXPORT void jpatcher_endlognewobjects(t_object *patcher);
/* Makes the boxes under "boxes" and the lines under "lines" of a patcher
   dictionary, box ids kept where free. */
VYL_EXPORT t_kernel_err jpatcher_pastefromdictionary(t_object *patcher, struct dictionary *d);
/* Pastes a copy of every box and line of the source patcher. */
VYL_EXPORT t_kernel_err jpatcher_pastefrompatcher(t_object *patcher, t_object *source);
/* A box dictionary from box text: "newobj ..." as written, any other text
   as the text of an object box; null for null text. */
VYL_EXPORT struct dictionary *dictionary_fromboxtext(const char *text);

/* ---- Names, monikers and box paths ---- */
/* Scripting names ("varname"), unique within a patcher. */
VYL_EXPORT t_object *jpatcher_getnamedbox(t_object *patcher, t_symbol *name);
/* Every scripting name as a new symbol array the caller frees. */
VYL_EXPORT t_kernel_err jpatcher_getboxnames(t_object *patcher, long *count, t_symbol ***names);
/* The text when no box has it as a name, else the first free "%s[%d]";
   null for text of 512 bytes or more. */
VYL_EXPORT t_symbol *jpatcher_uniqueboxname(t_object *patcher, const char *text);
/* The queued follow-ups of a box getting or losing a name: the patcher's
   "pvar" objects are sent "connectsym" or "disconnectsym" with it; after
   connecting, the patcher's clients are notified "varname_set". */
VYL_EXPORT void jpatcher_varname_set(t_object *patcher, t_symbol *name);
VYL_EXPORT void jpatcher_varname_unset(t_object *patcher, t_symbol *name);
/* A name path cut at runs of ':' ("a::b::x"; a leading "::" stands for
   "global") as a new null-terminated array the caller frees; the number
   of parts.  More than 255 parts, or a part of 512 characters or more:
   no parts. */
VYL_EXPORT long jpatcher_namepath_symarray_new(t_symbol *name, t_symbol ***parts);
/* The named box; "name.N" on a box holding a "poly~" also gives its
   instance N (from 1) in *instance. */
VYL_EXPORT t_object *jpatcher_getnamedbox_ex(t_object *patcher, t_symbol *name, t_object **instance);
VYL_EXPORT t_object *jpatcher_getboxfromid_ex(t_object *patcher, t_symbol *id, t_object **instance);
/* The box a name or name path names.  A path ending in an attribute of a
   box's object answers that box with the attribute's name; *owner gets
   the patcher the box was found in. */
VYL_EXPORT t_object *jpatcher_resolvebox(t_object *patcher, t_symbol *name, t_symbol **attribute);
VYL_EXPORT t_object *jpatcher_resolvebox_ex(t_object *patcher, t_symbol *name, t_symbol **attribute,
                                            t_object **owner);
VYL_EXPORT t_object *jpatcher_resolvebox_symarray_ex(t_object *patcher, t_symbol **parts, t_symbol **attribute,
                                                     t_object **owner);
VYL_EXPORT t_object *jpatcher_resolveobj(t_object *patcher, t_symbol *name, t_symbol **attribute);
VYL_EXPORT t_object *jpatcher_resolvepatcher(t_object *patcher, t_symbol *name);
/* The box's object when it is a patcher, else its subpatcher at index. */
VYL_EXPORT t_object *jpatcher_subpatcherfrombox_withindex(t_object *box, long index);
/* Box paths: box ids joined by "::" from the top-level patcher down. */
VYL_EXPORT t_symbol *jpatcher_get_boxpath(t_object *patcher);
VYL_EXPORT t_object *jpatcher_resolvebox_boxpath(t_object *patcher, t_symbol *path);
VYL_EXPORT t_object *jpatcher_resolvebox_boxpath_symarray(t_object *patcher, t_symbol **parts);
VYL_EXPORT t_object *jpatcher_resolveobj_boxpath(t_object *patcher, t_symbol *path);
/* A new read-only moniker naming a box, a line, a patcher or an object
   held by a box; null for anything else.  The caller frees it. */
VYL_EXPORT struct dictionary *jpatcher_monikerforobject(t_object *patcher, t_object *object);
/* What the moniker names, or null; an object that is not a dictionary is
   its own answer. */
VYL_EXPORT t_object *jpatcher_objectformoniker(t_object *patcher, t_object *moniker);
/* 1 when the two monikers (or box atoms) name the same thing. */
VYL_EXPORT long jpatcher_comparemonikers(t_object *patcher, t_object *a, t_object *b);
VYL_EXPORT long jpatcher_compareboxatoms(t_object *patcher, t_atom *a, t_atom *b);
/* Looks for the patcher's file again along the search path; 1 when it
   was found in a folder other than `folder` (the patcher's reaction is
   queued), else 0. */
VYL_EXPORT long jpatcher_resolvepath(t_object *patcher, short folder);

/* ---- Lines ---- */
/* 0 when a new line was made, -1 otherwise. */
VYL_EXPORT t_atom_long jpatcher_connectobj(t_object *patcher, t_object *box1, long outlet, t_object *box2,
                                           long inlet, long reserved, const t_jrgba *color, long hidden);
VYL_EXPORT t_object *jpatcher_doconnectobj(t_object *patcher, t_object *box1, long outlet, t_object *box2,
                                           long inlet);
VYL_EXPORT t_object *jpatcher_getpatchline(t_object *patcher, t_object *box1, long outlet, t_object *box2,
                                           long inlet);

/* ---- Temporary marks and connection queries ---- */
/* Mark levels: the first uses bit 1, each nested one twice the previous,
   up to 64 (a deeper push is refused with an error, and its pop changes
   nothing).  Marking without an open level is an internal fault. */
VYL_EXPORT void jpatcher_box_pushtemp(t_object *patcher);
VYL_EXPORT void jpatcher_box_poptemp(t_object *patcher);
/* The current mark bit; 0 with no level open. */
VYL_EXPORT uint64_t jpatcher_box_currenttemp(t_object *patcher);
VYL_EXPORT void jpatcher_box_cleartemp(t_object *patcher);
/* Marks the boxes the atoms name (ids, monikers or boxes). */
VYL_EXPORT void jpatcher_box_marktemp(t_object *patcher, long argc, t_atom *argv);
VYL_EXPORT void jpatcher_box_settemp(t_object *patcher, t_object *box, long on);
VYL_EXPORT long jpatcher_box_checktemp(t_object *patcher, t_object *box);
/* The per-box steps of a walk: the patcher and a counter. */
typedef struct jpatcher_tempstate {
    t_object *patcher;
    long count;
} t_jpatcher_tempstate;
VYL_EXPORT void jbox_cleartemp(t_object *box, t_jpatcher_tempstate *state);
VYL_EXPORT void jbox_counttemp(t_object *box, t_jpatcher_tempstate *state);
/* The one-level mark of lines: set for each line a moniker names. */
VYL_EXPORT void jpatcher_patchline_marktemp(t_object *patcher, long argc, t_atom *argv);
VYL_EXPORT void jpatchline_cleartemp(t_object *line);
VYL_EXPORT void jpatchline_counttemp(t_object *line, long *count);
VYL_EXPORT long jpatchline_checktemp(t_object *line);
/* The lines touching the boxes, as a new block of object atoms in line
   order (none: count 0, no block): either end among them (semi), both
   (fully), the destination (inlet) or the source (outlet). */
VYL_EXPORT t_kernel_err jpatcher_getsemiconnectedlines(t_object *patcher, long argc, t_object **boxes, long *count,
                                                       t_atom **lines);
VYL_EXPORT t_kernel_err jpatcher_getfullyconnectedlines(t_object *patcher, long argc, t_object **boxes, long *count,
                                                        t_atom **lines);
VYL_EXPORT t_kernel_err jpatcher_getinletlines(t_object *patcher, long argc, t_object **boxes, long *count,
                                               t_atom **lines);
VYL_EXPORT t_kernel_err jpatcher_getoutletlines(t_object *patcher, long argc, t_object **boxes, long *count,
                                                t_atom **lines);
VYL_EXPORT t_kernel_err jpatcher_getboxconnectioncounts(t_object *patcher, t_object *box, long *in, long *out);
/* The boxes and every box reachable from them along lines, each once, in
   box-list order, as a new block of object atoms.  Uses the mark words
   itself: not for use while a mark level is open. */
VYL_EXPORT t_kernel_err jpatcher_findconnected(t_object *patcher, long argc, t_object **boxes, long *count,
                                               t_atom **found);
/* Marks (1) every unmarked box reachable from the box; the number marked. */
VYL_EXPORT long jpatcher_markconnected(t_object *patcher, t_object *box);
VYL_EXPORT void jpatchline_updateifconnected_func(t_object *line, t_object *box);
VYL_EXPORT void jpatchline_updateifboxmarked_func(t_object *line);
/* "linechanged" to the views for every line. */
VYL_EXPORT void jpatcher_updatelines(t_object *patcher);
VYL_EXPORT void jpatcher_freeifconnected_func(t_object *line, t_object *box);
VYL_EXPORT void jpatcher_freelineifattached(t_object *line, t_object *object);
VYL_EXPORT void jpatcher_addboxlistener(t_object *patcher, t_object *listener);
VYL_EXPORT void jpatcher_removeboxlistener(t_object *patcher, t_object *listener);
/* 1 when a holding box outwards from the patcher (only the nearest one
   with nearestonly) is of the class. */
VYL_EXPORT long jpatcher_containedwithin(t_object *patcher, t_symbol *classname, long nearestonly);

/* ---- Writing and saving ---- */
/* Appends {"patcher": document} to d; -1 for a null dictionary. */
VYL_EXPORT t_atom_long jpatcher_appendtodictionary(t_object *patcher, struct dictionary *d);
/* "boxes" with only the given boxes, oldest first; "lines" with only the
   given lines, newest first. */
VYL_EXPORT void jpatcher_appendboxestodictionary(t_object *patcher, struct dictionary *d, long count,
                                                 t_object **boxes);
VYL_EXPORT void jpatcher_appendlinestodictionary(t_object *patcher, struct dictionary *d, long count,
                                                 t_object **lines);
/* A new block of count atoms: a {"patchline": L} dictionary for each atom
   naming a line of the patcher (object or moniker), others left empty. */
VYL_EXPORT t_atom_long jpatcher_linestodictionaries(t_object *patcher, long count, t_atom *atoms, t_atom **out);
VYL_EXPORT void jpatcher_appendappversiontodictionary(struct dictionary *d);
VYL_EXPORT void jpatcher_appendclassnamespacetodictionary(t_object *patcher, struct dictionary *d);
VYL_EXPORT void jpatcher_boxstyles_appendtodictionary(t_object *patcher, struct dictionary *d);
/* The view whose save is under way; the next write clears it. */
VYL_EXPORT void jpatcher_set_savingview(t_object *patcher, t_object *view);
/* Byte order of signed bytes, a prefix first: < 0 when a comes first. */
VYL_EXPORT long jpatcher_string_cmpfn(const char *a, const char *b);
/* Sorts the keys of every box and line entry, and the lines by their
   ends, subpatchers included; 0, or -1 when something was not sortable. */
VYL_EXPORT t_kernel_err jpatcher_sortdictionary(struct dictionary *document);
/* Saves the document to the file `name` in folder `path` (flags bit 0: a
   subpatcher without a file saves the ancestor that owns one).  The file
   is replaced whole or not at all; 0, or the error, which is posted. */
VYL_EXPORT t_atom_long jpatcher_saveto(t_object *patcher, t_object *view, const char *name, short path,
                                       long flags);
/* The document's text into the handle. */
VYL_EXPORT t_atom_long jpatcher_savetohandle(t_object *patcher, char **handle);

/* ---- Showing a patcher ---- */
/* Shows the patcher: a window view ("patcherview") made when it has none,
   the messages kept for its showing replayed in order, views moved onto a
   display when `correct` is 1, "vis" told; the first view. */
VYL_EXPORT t_object *jpatcher_vis_imp(t_object *patcher, long correct);
/* Keeps a message to the patcher itself for its next showing. */
VYL_EXPORT void jpatcher_appendvismessage(t_object *patcher, t_symbol *selector, long argc, t_atom *argv);
/* The first view (flags 1: visible only, 2: with a frame, 4: else ask the
   parent patcher), or null. */
VYL_EXPORT t_object *jpatcher_getview(t_object *patcher, long flags);
VYL_EXPORT long jpatcher_canbevisible(t_object *patcher);
/* Called by a view just before it shows: the text layout each box kept
   from its document is applied once. */
VYL_EXPORT void jpatcher_update_boxes_before_vis(t_object *patcher);
/* The title when set (*is_title 1), else the name. */
VYL_EXPORT t_symbol *jpatcher_get_windowtitle(t_object *patcher, long *is_title);
/* The name without a document suffix, else the title, else "patcher";
   the buffer holds at least 512 bytes. */
VYL_EXPORT void jpatcher_namestring(t_object *patcher, char *buffer);
/* What showing needs of higher layers, filled at start-up: loading a
   document file, the old-font map and font numbers of old documents, and
   the outlet of the "thispatcher" object being served. */
typedef struct jpatcher_showing_hooks {
    t_object *(*fileload)(char *name, short path);
    t_symbol *(*fontmap)(t_symbol *name);  /* null: no mapping */
    long (*fontnumber)(t_symbol *name);    /* 65535: no such font */
    void *(*thispatcher_outlet)(void);
} t_jpatcher_showing_hooks;
VYL_EXPORT void jpatcher_set_showing_hooks(const t_jpatcher_showing_hooks *hooks);

/* ---- Reading ---- */
/* How documents of the old file version convert font sizes: the font's
   height-to-character-height ratio at the size, or 0 when the font cannot
   be made (the size is kept).  Until one is set every size is kept. */
VYL_EXPORT void jpatcher_set_font_ratio_hook(double (*ratio)(t_symbol *font, double size));
/* Subpatchers nested deeper than this in one document are not read. */
#define JPATCHER_MAX_DOCUMENT_DEPTH 64

/* ---- Walking the tree ---- */
/* Patcher walk flags. */
enum {
    JPATCHER_TRAVERSE_SKIPFILES = 1,     /* skip subpatchers read from a file of their own */
    JPATCHER_TRAVERSE_CHILDRENFIRST = 2, /* visit a patcher after its subpatchers */
    JPATCHER_TRAVERSE_CONTINUE = 4       /* a non-zero answer skips that subtree only */
};
/* Box walk flags. */
enum {
    JPATCHER_ITERATE_DESCEND = 1,      /* enter the subpatchers of each box's object */
    JPATCHER_ITERATE_OBJECTSONLY = 2,  /* skip boxes that have no object */
    JPATCHER_ITERATE_BOXES = 4,        /* pass the box rather than its object */
    JPATCHER_ITERATE_BOXNAMESPACE = 8, /* enter only subpatchers of the "box" namespace */
    JPATCHER_ITERATE_SELFFIRST = 16    /* call on the patcher itself first */
};
typedef long (*t_jpatcher_traverse_fn)(t_object *patcher, void *arg);
typedef long (*t_jpatcher_iterate_fn)(void *arg, t_object *target, void *data, long flags, t_object **result);
/* Calls fn on the patcher and every subpatcher below it; *result is the
   patcher's own stopping answer, 1 when a subpatcher stopped the walk,
   else 0.  Answers 0. */
VYL_EXPORT t_kernel_err jpatcher_traverse_flags(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg, long *result,
                                                long flags);
VYL_EXPORT t_kernel_err jpatcher_traverse(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg, long *result);
/* Pre-order, each patcher once per table (keyed by patcher id; the caller
   owns it). */
VYL_EXPORT t_kernel_err jpatcher_traverseunique(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg,
                                                struct hashtab *table, long *result);
/* Calls fn for each box (newest first) or its object; *result is the box
   that answered non-zero (the outer box for a hit in a subpatcher), else
   null.  Answers the patcher when the call on itself (flag 16) stopped. */
VYL_EXPORT t_object *jpatcher_iterate(t_object *patcher, t_jpatcher_iterate_fn fn, void *arg, long flags,
                                      t_object **result);
/* Clears the visited mark of the patcher and every subpatcher. */
VYL_EXPORT void jpatcher_traverseclear(t_object *patcher);

/* ---- Load, close and free bangs ---- */
/* "loadbang" to the boxes, once per main-queue pass: "preset" objects,
   then the others, then "loadbang", "loadmess" and "patcherargs". */
VYL_EXPORT void jpatcher_loadbang(t_object *patcher);
/* "closebang" to the objects of this patcher's boxes (no subpatchers). */
VYL_EXPORT void jpatcher_closebang(t_object *patcher);
/* "freebang" to the objects of the tree, innermost first; nothing when an
   ancestor is being freed. */
VYL_EXPORT void jpatcher_freebang(t_object *patcher);
/* Readies the tree's parameters before its load bangs. */
VYL_EXPORT void jpatcher_loadbang_parameter(t_object *patcher);
/* Whether a patcher-load context of the patcher's top-level patcher is open
   on this thread. */
VYL_EXPORT long jpatcher_in_toplevel_load(t_object *patcher);
/* Whether any patcher-load context is open on this thread. */
VYL_EXPORT long jpatcher_loading_eventcontext(void);

/* ---- The load-bang queue ---- */
/* The patcher puts itself at the head of the queue at the end of its
   construction and takes itself out when freed.  The built-in objects'
   queue takes these calls over with jpatcher_set_loadbang_hooks. */
typedef struct jpatcher_loadbang_hooks {
    void (*queueobject)(t_object *patcher);
    void (*deleteobject)(t_object *patcher);
    void (*suspend)(void);
    void (*resume)(void);
} t_jpatcher_loadbang_hooks;
VYL_EXPORT void jpatcher_set_loadbang_hooks(const t_jpatcher_loadbang_hooks *hooks);
/* Head of the patcher's own queue while no hooks are set. */
VYL_EXPORT t_object *jpatcher_loadbang_queue_head(void);

VYL_EXTERN_C_END

#endif
