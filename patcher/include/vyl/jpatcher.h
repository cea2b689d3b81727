/*
 * The patcher document object ("jpatcher", namespace "nobox"): its boxes in
 * stacking order, its patchlines, its views, its identity and file, and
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

struct atombuf;
struct binbuf;
struct dictionary;
struct hashtab;

/* Initialises every interface class of the system once, in their fixed
   order (patchers, lines, boxes, views, windows ...); later calls do
   nothing. */
VYL_EXPORT void jpatcher_api_init(void);
/* Sends the application object "fileformat" ".json" "JSON". */
VYL_EXPORT void jpatcher_registerfileformats(void);

/* ---- Help, reference pages and search ---- */
/* The help name of the object's class or of a class name (the
   object-name table's, else the loaded box class's name, else the name
   itself); no help patcher can be shown yet, which is posted as "no help
   file found for" the help name. */
VYL_EXPORT void object_openhelp(t_object *object);
VYL_EXPORT void classname_openhelp(const char *classname);
/* The reference page of the class; in a namespace other than "box" the
   page name has the prefix of that namespace. */
VYL_EXPORT void object_openrefpage(t_object *object);
VYL_EXPORT void classname_openrefpage(const char *classname);
VYL_EXPORT void classname_openrefpage_ext(t_symbol *name_space, const char *classname);
/* A "unibrowser" searching for the text. */
VYL_EXPORT void classname_openquery(const char *text);
/* Kept for old plug-ins: -1, or nothing. */
VYL_EXPORT long openhelp(void);
VYL_EXPORT long openrefpage(void);
VYL_EXPORT void openrefbar(void);
VYL_EXPORT void object_openquery(t_object *object);

/* ---- Versions and small services ---- */
/* Of the dictionary (null: the one being loaded): 1 without any, 0
   without "appversion", else its "modernui". */
VYL_EXPORT long jpatcher_dictionary_modernui(struct dictionary *d);
/* The "major" version of the dictionary being loaded, else the
   program's. */
VYL_EXPORT long jpatcher_dictionary_version(void);
/* A new {"major" 5, "minor" 0, "revision" 0, "architecture" "x86"}. */
VYL_EXPORT struct dictionary *jpatcher_fallback_version(void);
/* The send-context counter, increased; its new value. */
VYL_EXPORT t_atom_long jpatcher_inc_vylsendcontext(void);
/* The system font of the preferences, quoted where it holds blanks, and
   as it is. */
VYL_EXPORT t_symbol *systemfontname(void);
VYL_EXPORT t_symbol *systemfontsym(void);
/* The clipboard's data types (a "clipboard" object's "datatypes"). */
VYL_EXPORT t_object *jclipboard_datatypes(void);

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
VYL_EXPORT t_symbol *jpatcher_get_name(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_get_filename(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_getfilepath(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_getpathname(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_getfiletype(t_object *patcher);
VYL_EXPORT uint32_t jpatcher_filetype(t_object *patcher);
VYL_EXPORT void jpatcher_filename(t_object *patcher, const char *name, short path);
VYL_EXPORT void jpatcher_getdescription(t_object *patcher, char *text, long size);
/* The receiver of object-box text: the thing of "#N" in the "box"
   namespace, else the namespace's "jpatcher_classfactory". */
VYL_EXPORT t_object *jpatcher_getclassfactory(t_object *patcher);

/* ---- Flat accessors ---- */
/* Each reads or writes the patcher's attribute of the same name (the
   name in brackets where it differs), as a message would.  Scalars read
   as 0, null or the empty symbol where there is no such attribute;
   records (colours, rectangles, two values) answer 0, or -1 and stay as
   they were; setters answer the attribute setter's error. */
VYL_EXPORT t_object *jpatcher_get_collective(t_object *patcher);
VYL_EXPORT char jpatcher_get_locked(t_object *patcher);
VYL_EXPORT t_kernel_err jpatcher_set_locked(t_object *patcher, char locked);
VYL_EXPORT char jpatcher_get_presentation(t_object *patcher);
VYL_EXPORT t_kernel_err jpatcher_set_presentation(t_object *patcher, char on);
/* 1 when the patcher is locked against editing: "noedit" was set on it
   or above it, or it is an abstraction not marked as edited. */
VYL_EXPORT char jpatcher_get_noedit(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_get_title(t_object *patcher);
VYL_EXPORT t_kernel_err jpatcher_set_title(t_object *patcher, t_symbol *title);
VYL_EXPORT t_symbol *jpatcher_get_filepath(t_object *patcher);
VYL_EXPORT char jpatcher_get_dirty(t_object *patcher);
VYL_EXPORT t_kernel_err jpatcher_set_dirty(t_object *patcher, char dirty);
VYL_EXPORT char jpatcher_get_bglocked(t_object *patcher);
/* "locked_bgcolor" */
VYL_EXPORT t_kernel_err jpatcher_get_bgcolor(t_object *patcher, t_jrgba *color);
VYL_EXPORT t_kernel_err jpatcher_set_bgcolor(t_object *patcher, t_jrgba *color);
VYL_EXPORT t_kernel_err jpatcher_get_editing_bgcolor(t_object *patcher, t_jrgba *color);
/* Either out-argument may be null. */
VYL_EXPORT t_kernel_err jpatcher_get_gridsize(t_object *patcher, double *x, double *y);
VYL_EXPORT t_kernel_err jpatcher_set_gridsize(t_object *patcher, double x, double y);
VYL_EXPORT t_symbol *jpatcher_get_vylclass(t_object *patcher);
VYL_EXPORT t_symbol *jpatcher_get_parentclass(t_object *patcher);
VYL_EXPORT t_kernel_err jpatcher_get_rect(t_object *patcher, t_rect *rect);
VYL_EXPORT t_kernel_err jpatcher_set_rect(t_object *patcher, t_rect *rect);
VYL_EXPORT t_kernel_err jpatcher_get_defrect(t_object *patcher, t_rect *rect);
VYL_EXPORT t_kernel_err jpatcher_set_defrect(t_object *patcher, t_rect *rect);
/* "fontname", "fontsize", "fontface" */
VYL_EXPORT t_symbol *jpatcher_get_default_fontname(t_object *patcher);
VYL_EXPORT double jpatcher_get_default_fontsize(t_object *patcher);
VYL_EXPORT long jpatcher_get_default_fontface(t_object *patcher);
VYL_EXPORT char jpatcher_get_imprint(t_object *patcher);
/* "fileversion", read as a signed byte; the current one is always 1. */
VYL_EXPORT long jpatcher_get_fileversion(t_object *patcher);
VYL_EXPORT long jpatcher_get_currentfileversion(void);
/* The box that holds the patcher, also while its subpatchers are still
   being built: the "box" attribute, else the "#B" of its extension record,
   else while it is made the box being built, when that box is still in
   the patcher being filled. */
VYL_EXPORT t_object *jpatcher_get_box_loadsafe(t_object *patcher);
/* An object of the class "jpatcher"; a patcher of the "box" namespace. */
VYL_EXPORT long jpatcher_is_patcher(t_object *object);
VYL_EXPORT long jpatcher_is_box_namespace(t_object *patcher);
/* Copies the atoms into *atoms, allocating argc atoms when it is null;
   -1 for a null source or destination or a failed allocation. */
VYL_EXPORT t_kernel_err atom_copyargv(long argc, t_atom *argv, t_atom **atoms);
/* Makes *atoms hold count atoms and *size count; a failed allocation
   gives size 0 and -1. */
VYL_EXPORT t_kernel_err jpatcher_atomrealloc(long count, long *size, t_atom **atoms);
/* The snapshot list of a top-level patcher that owned its load, or null. */
VYL_EXPORT t_object *jpatcher_get_snapshotlist(t_object *patcher);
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
VYL_EXPORT t_symbol *jpatcher_newobjid(t_object *patcher);
VYL_EXPORT t_object *jpatcher_getboxfromid(t_object *patcher, t_symbol *id);
/* The rename table of an open paste: a box asked for id `requested` got
   `given`; lines and groups pasted after it look the id up. */
VYL_EXPORT void jpatcher_appendnamechange(t_object *patcher, t_symbol *requested, t_symbol *given);
VYL_EXPORT t_object *jpatcher_getjboxfromobj(t_object *ignored, t_object *object);
VYL_EXPORT void jpatcher_linkbox(t_object *patcher, t_object *box);
VYL_EXPORT void jpatcher_unlinkbox(t_object *patcher, t_object *box);
VYL_EXPORT void jpatcher_linkline(t_object *patcher, t_object *line);
VYL_EXPORT void jpatcher_unlinkline(t_object *patcher, t_object *line);
VYL_EXPORT void jpatcher_setoffset(t_object *patcher, double x, double y);
VYL_EXPORT void jpatcher_getoffset(t_object *patcher, t_pt *offset);
VYL_EXPORT void jpatcher_offsetobject(t_object *patcher, t_object *box);
VYL_EXPORT void jpatcher_beginlognewobjects(t_object *patcher);
VYL_EXPORT void jpatcher_appendnewobject(t_object *patcher, t_object *box);
VYL_EXPORT long jpatcher_getnewobjectssize(t_object *patcher);
VYL_EXPORT void jpatcher_endlognewobjects(t_object *patcher);

/* ---- The old text form ---- */
/* Evaluates message text of the old form into the patcher, with the ten
   placeholder arguments "#0" to "#9" (so "$1" stays "#1"); with flag set
   the text's first "vpatcher" fills this patcher ("#PO").  "#P" and "#PO"
   are as before afterwards, also when the text lacks its "pop".  0. */
VYL_EXPORT t_atom_long jpatcher_pastefrombinbuf(t_object *patcher, struct binbuf *buffer, long flag);

/* ---- Scripting ---- */
/* The "script" message: a subcommand ("new", "newdefault", "connect",
   "send", "move", "replace", "duplicate", ...) and its atoms, optionally
   after "hidden".  Boxes are named by their scripting names; nothing is
   recorded for undo. */
VYL_EXPORT void jpatcher_script(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
/* "replace" name selector atoms: the box takes what the creation message
   makes, keeping its id, place, stacking position and cords. */
VYL_EXPORT void jpatcher_script_replace(t_object *patcher, long argc, t_atom *argv);
/* 1 when argc is at least n and each of the first n atoms has exactly the
   type code that follows (one long per atom). */
VYL_EXPORT long jpatcher_script_validate_args(long argc, t_atom *argv, long n, ...);
/* Gives the box the scripting name, taking it from another box that has
   it; the attribute setter's result. */
VYL_EXPORT t_atom_long jpatcher_forceboxname(t_object *patcher, t_object *box, t_symbol *name);
/* 1 when the atoms are the atom buffer's, type and value alike. */
VYL_EXPORT long jpatcher_atombuf_match(struct atombuf *atombuf, long argc, t_atom *argv);
/* The first box (from the back) whose object's class is the first atom
   and whose text is the atoms; the n-th such box by class (n the second
   atom, from 1).  Null when none. */
VYL_EXPORT t_object *jpatcher_classintobox(t_object *patcher, long argc, t_atom *argv);
VYL_EXPORT t_object *jpatcher_nthintobox(t_object *patcher, long argc, t_atom *argv);
/* Sends the atoms as a message: a first symbol is the selector; a first
   number sends "int" or "float" alone, "list" with more atoms. */
VYL_EXPORT void jpatcher_sendmessage(t_object *object, long argc, t_atom *argv);

/* ---- Names, monikers and box paths ---- */
/* The text when no box has it as a name, else the first free "%s[%d]";
   null for text of 512 bytes or more. */
VYL_EXPORT t_symbol *jpatcher_uniqueboxname(t_object *patcher, const char *text);
/* The box a name or name path names.  A path ending in an attribute of a
   box's object answers that box with the attribute's name; *owner gets
   the patcher the box was found in. */
VYL_EXPORT t_object *jpatcher_resolvebox(t_object *patcher, t_symbol *name, t_symbol **attribute);
VYL_EXPORT t_object *jpatcher_resolvebox_ex(t_object *patcher, t_symbol *name, t_symbol **attribute,
                                            t_object **owner);
VYL_EXPORT t_object *jpatcher_resolveobj(t_object *patcher, t_symbol *name, t_symbol **attribute);
VYL_EXPORT t_object *jpatcher_resolvepatcher(t_object *patcher, t_symbol *name);
VYL_EXPORT t_object *jpatcher_resolvebox_boxpath(t_object *patcher, t_symbol *path);
VYL_EXPORT t_object *jpatcher_resolveobj_boxpath(t_object *patcher, t_symbol *path);

/* Takes a box out of its patcher and frees it; 0, or -1 when the box is
   not the patcher's. */
VYL_EXPORT t_atom_long jpatcher_deleteobj(t_object *patcher, t_object *box);

/* ---- Lines ---- */
/* 0 when a new line was made, -1 otherwise. */
VYL_EXPORT t_atom_long jpatcher_connectobj(t_object *patcher, t_object *box1, long outlet, t_object *box2,
                                           long inlet, long reserved, const t_jrgba *color, long hidden);
VYL_EXPORT t_object *jpatcher_doconnectobj(t_object *patcher, t_object *box1, long outlet, t_object *box2,
                                           long inlet);
VYL_EXPORT t_object *jpatcher_getpatchline(t_object *patcher, t_object *box1, long outlet, t_object *box2,
                                           long inlet);

/* ---- Box listeners ---- */
VYL_EXPORT void jpatcher_addboxlistener(t_object *patcher, t_object *listener);
VYL_EXPORT void jpatcher_removeboxlistener(t_object *patcher, t_object *listener);

/* ---- Reading ---- */
/* How documents of the old file version convert font sizes: the font's
   height-to-character-height ratio at the size, or 0 when the font cannot
   be made (the size is kept).  Until one is set every size is kept. */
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

/* ---- Load, close and free bangs ---- */
/* "loadbang" to the boxes, once per main-queue pass: "preset" objects,
   then the others, then "loadbang", "loadmess" and "patcherargs". */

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

VYL_EXTERN_C_END

#endif
