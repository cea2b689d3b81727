/*
 * The internal side of vyl/jstyle.h: the style record, the style tables,
 * and what the patcher asks of styles while it reads, pastes and saves.
 */
#ifndef VYL_INTERNAL_JSTYLE_H
#define VYL_INTERNAL_JSTYLE_H

#include "vyl/jfill.h"
#include "vyl/jstyle.h"

struct dictionary;
struct hashtab;

VYL_EXTERN_C_BEGIN

/* An object of class "style". */
typedef struct _style {
    t_object s_ob;
    long s_multi;                 /* 1: values per class name */
    t_symbol *s_name;
    t_symbol *s_parentstyle;      /* empty: none; "global": the global style */
    t_symbol *s_classname;        /* class of the latest value of a single-valued style */
    t_object *s_context;          /* the patcher its own look-ups are made for, or null */
    struct dictionary *s_values;  /* attribute -> (class name or "default" -> value) */
} t_style;

/* Registers "style" and "inheritab" and makes the global style; once. */
void style_initclass(void);
/* The patcher of a box: the patcher library fills it at start-up. */
void style_set_box_patcher_hook(t_object *(*patcher_of)(t_object *box));
/* The boxes of a patcher in order and the object in a box, for the
   diagnostics that walk a patcher. */
void style_set_patcher_boxes_hooks(t_object *(*first_box)(t_object *patcher), t_object *(*next_box)(t_object *box),
                                   t_object *(*box_object)(t_object *box));

t_style *style_new(t_symbol *name);
t_style *style_getglobal(void);
t_object *style_context(t_object *x);
t_symbol *style_hash(t_object *x, t_symbol *name);
t_symbol *style_unhash(t_symbol *key, t_object **context);
struct hashtab *style_gethashtab(t_object *context, long create);
void style_store(t_object *context, t_symbol *name, t_style *style);
/* Local names of the object's context, sorted, as a new array the caller
   frees (sysmem_freeptr); count 0 and no array when there are none. */
t_kernel_err style_getnames(t_object *x, long *count, t_symbol ***names);
t_symbol *style_uniquename(t_object *context, t_symbol *name);
void style_setvalueof(t_style *style, t_symbol *attribute, t_symbol *classname, long count, t_atom *atoms);
t_kernel_err style_getvalueof(t_style *style, t_symbol *attribute, t_symbol *requested, t_symbol *classname,
                              long *count, t_atom **atoms, t_object *x);
long style_equal(t_style *a, t_style *b);
t_style *style_fromdictionary(struct dictionary *d);
void style_appendtodictionary(t_style *style, struct dictionary *d);

/* Reading a document's "styles": the saved style is kept unless one of
   its name is already seen; *conflict is set when that one differs. */
void style_mergetopatcher(t_object *patcher, struct dictionary *d, long *conflict);
/* Where a box's conflicting style differs from the saved one, the saved
   value becomes the box's own. */
void style_applydifferences(t_object *patcher, t_object *box, t_symbol *name, struct dictionary *d);

/* The default colours of the global style, as the interface definition
   file and colour themes give them ("styledefaults"): kept as a copy of
   the dictionary and written back from it. */
void style_defaultcolors_fromdictionary(struct dictionary *d);
void style_defaultcolors_appendtodictionary(struct dictionary *d);

/* The patcher class's style colours, "style" and "parentstyle" with the
   patcher's way to its parent style; a new patcher's record of
   set-locally flags. */
void jpatcher_class_style_init(t_class *c);
/* The style colours a patcher sets itself, in its document. */
void jpatcher_stylecolors_fromdictionary(t_object *patcher, struct dictionary *d);
void jpatcher_stylecolors_appendtodictionary(t_object *patcher, struct dictionary *d);

/* While a memo is open (they nest), the main thread's style reads keep
   what an object that holds nothing itself inherits from its parent, for
   every object of its class and parent, until something that can change
   a style read's answer happens (counted by style_note_change, which every
   change the styles make calls) or the last memo closes. */
void style_memo_open(void);
void style_memo_close(void);
void style_note_change(void);

/* Set-locally flags (bit 1: set locally, or defined for a style). */
t_atom_long inheritab_getflags(t_object *x, t_symbol *name);
void inheritab_setflag(t_object *x, t_symbol *name, t_atom_long bits, long on, long notify);

/* Removes the style from the context's table without freeing it; with no
   context and deletefile, its library file goes too. */
void style_remove(t_object *context, t_symbol *name, long deletefile);
/* Copies the library style of that name into the object's patcher; *name
   becomes the name it has there. */
void style_merge(t_object *x, t_symbol **name);
/* Copies from's values into to (all with replace, else those to lacks)
   and, given an object, those of from's parents the same way. */
void style_copy_internal(t_object *x, t_style *from, t_style *to, long replace);

/* Stores a style read from the application's folder in the factory
   table, or with greenroom in the greenroom table. */
void style_storefactory(t_style *style, long greenroom);
/* The factory styles' names, sorted, as a new array the caller frees;
   count 0 and no array when there are none. */
t_kernel_err style_getfactorynames(long *count, t_symbol ***names);

/* Style files: the preferences' "styles" folder (made when missing; 0
   without one), reading a folder's ".vylstyle" files into the library,
   factory or greenroom table, all the folders read at start, and a
   library file deleted by its style's name. */
short style_prefslibrarypath(void);
void style_loadstylesfromfolder(short folder, long factory, long greenroom);
void style_restorelibrary(void);
void style_removelibraryfile(t_symbol *name);
/* Moves the styles of the old shared library folder ("Packages/Vyl/styles"
   in the shared product folder) into the target folder. */
void style_fixup(short target);

/* The fill dictionary an object's record holds for an attribute, or null;
   storing frees the one it replaces (a deep copy with copy). */
t_kernel_err inheritab_getfilldictionary(t_object *x, t_symbol *name, struct dictionary **fill);
void inheritab_setfilldictionary(t_object *x, t_symbol *name, struct dictionary *fill, long copy);
/* The entries of a new fill: a gradient of the built-in colours. */
void style_setfilldefaults(struct dictionary *fill);
/* Reading and setting the fill an object holds itself. */
t_kernel_err object_style_fill_getvalueof(t_object *holder, t_symbol *name, long *count, t_atom **atoms);
t_kernel_err object_style_fill_setvalueof(t_object *x, t_symbol *name, long count, t_atom *atoms);
/* The saved "<attribute>_<key>" entries read into the object's fill;
   with check, a subpatcher template's former default gradient is not. */
void fill_fromdictionary(t_object *x, t_symbol *attribute, struct dictionary *d, long check);
/* 1 when the saved "bgfillcolor_" entries are the former default gradient. */
long fill_isvyl7default(struct dictionary *d);

/* The global style's built-in values, and one value set in it ("gradient"
   and eight to ten numbers make a fill). */
void style_resetdefault(void);
void style_setdefaultvalue(t_symbol *attribute, long count, t_atom *atoms);

/* The style map of class attributes: the attribute that takes a style
   attribute, and the style attribute an attribute reads while inherited. */
void class_attr_stylemap(t_class *c, const char *name, const char *mapname);
t_symbol *object_attr_attrname_forstylemap(t_object *x, t_symbol *stylename);
t_symbol *object_attr_stylemapname(t_object *x, t_symbol *name);
/* An attribute that forwards to another. */
void class_attr_style_alias(t_class *c, const char *target, const char *alias, long legacy);

/* Writes the style attributes of an object (or a style) to the system log. */
void style_dump(t_object *x);

VYL_EXTERN_C_END

#endif
