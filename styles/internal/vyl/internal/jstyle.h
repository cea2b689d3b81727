/*
 * The internal side of vyl/jstyle.h: the style record, the style tables,
 * and what the patcher asks of styles while it reads, pastes and saves.
 */
#ifndef VYL_INTERNAL_JSTYLE_H
#define VYL_INTERNAL_JSTYLE_H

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
void jpatcher_initstyle(t_object *patcher);
/* The style colours a patcher sets itself, in its document. */
void jpatcher_stylecolors_fromdictionary(t_object *patcher, struct dictionary *d);
void jpatcher_stylecolors_appendtodictionary(t_object *patcher, struct dictionary *d);

/* Set-locally flags (bit 1: set locally, or defined for a style). */
t_atom_long inheritab_getflags(t_object *x, t_symbol *name);
void inheritab_setflag(t_object *x, t_symbol *name, t_atom_long bits, long on, long notify);

VYL_EXTERN_C_END

#endif
