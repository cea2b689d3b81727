/*
 * The internal side of vyl/jdrag.h: the drag record, the operations drag
 * sources and drop targets of the system share, and the hooks through which
 * the drag reaches the keyboard and the action menu of the layers above.
 */
#ifndef VYL_INTERNAL_JDRAG_H
#define VYL_INTERNAL_JDRAG_H

#include <stdint.h>

#include "vyl/jdrag.h"
#include "vyl/jgeometry.h"

struct linklist;

VYL_EXTERN_C_BEGIN

typedef struct _jdrag {
    t_object d_ob;
    struct linklist *d_items;   /* of dragitem, owned */
    struct linklist *d_actions; /* of dropaction, owned */
    int32_t d_globalx, d_globaly;
    int32_t d_dropx, d_dropy;
    int64_t d_selectdropped;
    t_object *d_boxlocation;
    t_symbol *d_identity;
    char d_forcemenu;
} t_jdrag;

/* Item flags: the item's object is kept by someone else (bits 0 and 1),
   or is a memory block (bit 2). */
enum { DRAGITEM_SOURCE_KEEPS = 1, DRAGITEM_KEPT = 2, DRAGITEM_MEMORY = 4 };

typedef struct _dragitem {
    t_object i_ob;
    t_object *i_object;
    long i_flags;
} t_dragitem;

typedef struct _dropaction {
    t_object a_ob;
    t_jdrag *a_drag;
    char *a_description;
    t_symbol *a_selector;
    t_object *a_object;
    void *a_argument;
    char a_iterated;
} t_dropaction;

/* One entry of the action menu: its text and, for a colour action, the
   colour of its icon. */
typedef struct jdrag_menu_entry {
    char text[256];
    char colored;
    t_jrgba color;
} t_jdrag_menu_entry;

typedef struct jdrag_hooks {
    /* The system's modifier bits held now. */
    long (*modifiers)(void);
    /* Shows the entries (ids 1 ...) at the screen point, modally; answers
       the chosen id, 0 when dismissed. */
    long (*menu)(long count, const t_jdrag_menu_entry *entries, long x, long y);
    /* The file types of patcher-like documents. */
    void (*patcher_types)(uint32_t *types, short *count);
} t_jdrag_hooks;

/* Each entry may stay empty: no modifier is held, no menu shows (nothing
   runs), no suffix is stripped. */
void jdrag_set_hooks(const t_jdrag_hooks *hooks);
const t_jdrag_hooks *jdrag_get_hooks(void);

void jdrag_initclass(void);
t_object *jdrag_new(void);
t_object *jdrag_newhash(t_symbol *identity, long *isnew);
/* The drag as it is, null before the first. */
t_object *jdrag_current(void);
void jdrag_reinitialize(t_object *drag);
void jdrag_addsource(t_object *drag, t_object *object, long ignored);
/* Appends an item with those flags (0: the drag owns the object). */
void jdrag_additem(t_object *drag, t_object *object, long flags);
const char *jdrag_tostring(t_object *drag);
t_object *jdrag_fromstring(const char *text);
t_symbol *jdrag_getitemsymbol(t_object *drag, long n);
/* The name as one atom of message text, within size bytes. */
void jdrag_quotename(const char *name, char *out, long size);
t_kernel_err jdrag_attribute_getnames(t_object *drag, long *count, t_atom **names);
long jdrag_actioncount(t_object *drag);
void jdrag_clearactions(t_object *drag);
/* Replaces the action list, answering the previous one (the caller owns it). */
struct linklist *jdrag_swapactions(t_object *drag, struct linklist *actions);
void jdrag_add_iterated(t_object *drag, t_object *object, t_symbol *selector, const char *description, void *argument);
t_dropaction *jdrag_getaction(t_object *drag, long n);
void jdrag_setglobalcoords(t_object *drag, long x, long y);

/* ---- Drags from outside the system's own sources ---- */
/* The drag text of a colour (0 to 1 each; the same colour keeps the drag
   and only relabels it), of a text, and of a text dragged in from another
   application: "color: AARRGGBB" is a colour, anything else a URL or, after
   "object:", a class name. */
const char *jdrag_color_tostring(t_symbol *label, double red, double green, double blue, double alpha);
/* The colour a drag carries: the "color" attribute of its first item,
   three or four numbers (alpha 1 with three); 0 where it has none. */
long jdrag_color_fromdrag(t_object *drag, t_jrgba *colour);
const char *jdrag_url_tostring(const char *text);
const char *jdrag_interpret_text(const char *text);
/* The drag of a list of full file names, the same while the same list in
   the same order is dragged (isnew 0); a new one has one item per file. */
t_object *jdrag_filedrag(long count, const char *const *names, long *isnew);
/* A dropped file found along the search path in its own folder is renamed
   to its bare name. */
void jdrag_path_process_cb(t_object *item);

VYL_EXTERN_C_END

#endif
