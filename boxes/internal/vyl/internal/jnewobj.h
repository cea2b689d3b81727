/*
 * The internal side of vyl/jnewobj.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JNEWOBJ_H
#define VYL_INTERNAL_JNEWOBJ_H

#include "vyl/jnewobj.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The arguments of an old-form object-box line (x, y, width, font, then
   the text) as box dictionary entries: "patching_rect" x y width 0,
   "fontname", "fontsize", "linecount" and "text"; "donewobj" 1 for the
   selector "newobj", whose object the lines before it made.  The font and
   line count come from the patcher under "#P".  0. */
long jnewobj_stdargs(struct dictionary *d, t_symbol *s, long argc, t_atom *argv);
/* True when the box's text begins with the word "p" or "patcher". */
long jnewobj_containspatcher(t_object *box);
/* The box patcher's "classnamespace", or "box". */
t_symbol *jnewobj_classnamespace(t_object *box);

/* The text typed into the box's field becomes its text: given to its
   object (a subpatcher's new name, or a class that takes new text), or
   made into a new box in the old one's place (which frees the old box). */
void jnewobj_enter(t_object *box);
/* The box's file changed: its text as typed again, then "enter". */
void jnewobj_pupdate(t_object *box);
/* Writes the object's state into the saved box dictionary. */
void jnewobj_jsave(t_object *box, struct dictionary *d);
/* The object's attributes whose attribute attribute `flag` is set (their
   frozen values when frozen is 1), left out at their defaults, sorted by
   name, as a dictionary under key; nothing when none remain.  The attrs
   form does it for the attributes of each attribute saved with
   "attr_attr_save", one dictionary per attribute under key. */
void jnewobj_appendobjectattributes(t_object *object, struct dictionary *d, t_symbol *flag, long frozen, t_symbol *key);
void jnewobj_appendattrattributes(t_object *object, struct dictionary *d, t_symbol *flag, long frozen, t_symbol *key);
/* Each entry of the dictionary that is a dictionary sets the attributes
   of the object's attribute of that name, when it has one. */
void jnewobj_getattrattributes(t_object *box, struct dictionary *d);
/* The messages the box hands on to its object ("mousedoubleclick",
   "drag_newobj_message", the object-specific menu) and those it answers
   with nothing of its own ("noautolockunselected", "preset", images). */
void jnewobj_addforwarding(t_class *c);
/* Left and right 4, top and bottom 6 with the patcher's "tallnewobj", else 4. */
void jnewobj_settextmargins(t_object *box, t_object *patcher);
/* A typed first word replaced by the text of the atoms (the application's
   "definesubstitution"); no atoms: ignored.  A new definition replaces the
   old one. */
void substitute_set(t_symbol *word, long argc, t_atom *argv);
/* The application's "newobj_border": read, changes nothing. */
void jnewobj_setborder(t_object *x, t_symbol *s, long argc, t_atom *argv);

/* ---- Completion of typed text ---- */
struct hashtab;
/* What lies above this layer: the search database (rows in the answer's
   "results", dictionaries with "_name" and "_kind"), the object-name
   table's matches (a new array the caller frees) and the class a name's
   file makes.  Empty entries find nothing. */
typedef struct jnewobj_completion_hooks {
    long (*db_search)(struct dictionary *answer, struct dictionary *query);
    long (*db_search_or)(struct dictionary *answer, long count, struct dictionary **queries);
    void (*name_matches)(char *text, long *count, t_symbol ***names, long prefix);
    t_symbol *(*name_file_class)(t_symbol *name);
} t_jnewobj_completion_hooks;
void jnewobj_set_completion_hooks(const t_jnewobj_completion_hooks *hooks);
/* The icon of a kind of name (one reference for the caller), from the
   drawing layer where the application has one; null: no icons. */
void jnewobj_set_kind_icon_hook(struct _jsurface *(*kind_icon)(t_symbol *kind));

/* One argument and one settable attribute of a class as its reference
   information gives them; the texts belong to that information. */
typedef struct jnewobj_argument {
    t_symbol *name;
    const char *fullname, *type, *digest, *description;
    long optional;
} t_jnewobj_argument;
typedef struct jnewobj_attribute {
    t_symbol *name;
    const char *label, *type, *description, *digest;
    long size;
    const char *default_value;
} t_jnewobj_attribute;

/* The names the typed text could become (mode 0: beginning with it, 1:
   after a dot, 2: names, descriptions and tags holding it, 3: either), as
   new arrays of names and kinds the caller frees, with the earlier typed
   texts that hold it (a new table from text to time, or null).  In a
   patcher domain: its classes, alphabetically, and no history. */
void jnewobj_autocompletion_query(t_object *box, const char *text, long mode, long *count, t_symbol ***names,
                                  t_symbol ***kinds, struct hashtab **history);
/* The typed object texts that hold the text, or null. */
struct hashtab *jnewobj_searchhistory(const char *text);
/* 0 with the caret in the first word, 2 when a later word begins with
   "@", else 1; start gets the first character after leading blanks. */
long jnewobj_tokenmode(t_object *box, const char *text, long caret, const char **start);
/* The text with its first word replaced by name (a new text the caller
   frees); start and end both get the name's length.  The caret, which
   the message carries, changes nothing. */
void jnewobj_replacenametext(t_object *box, const char *name, const char *text, long caret, char **out, long *start,
                             long *end);
void jnewobj_getdescription(t_object *box, t_symbol *name, const char **text);
/* The digest of a name (its file's class's when it has none) and, when
   asked, the icon of its kind (the caller destroys it; null when none). */
void jnewobj_getnametextandicon(t_object *box, t_symbol *name, t_symbol *kind, const char **text,
                                struct _jsurface **icon);
/* New arrays the caller frees (null and 0 when there is nothing). */
void jnewobj_getargumentinfo(t_object *box, t_symbol *name, long *count, t_jnewobj_argument **args);
void jnewobj_getattributeinfo(t_object *box, t_symbol *name, long *count, t_jnewobj_attribute **attrs);

VYL_EXTERN_C_END

#endif
