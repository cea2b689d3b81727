/*
 * The inspector: the classes it is made of, registered once when the
 * interface classes start; the inspector box (class "inspector"), which
 * lists the attributes that a set of objects share in a data view, one
 * row per attribute; and the rows themselves, attribute editors (class
 * "attreditor"), grouped into category sections and shown by tab.
 */
#ifndef VYL_INTERNAL_JINSPECTOR_H
#define VYL_INTERNAL_JINSPECTOR_H

#include "vyl/hashtab.h"
#include "vyl/jbox.h"
#include "vyl/jdataview.h"
#include "vyl/jgraphics_types.h"
#include "vyl/jpopupmenu.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct _objectlist;
struct dictionary;

/* One row: the editor of one attribute for a list of objects. */
typedef struct _attreditor {
    t_object a_ob;
    t_object *attr;              /* the first object's attribute of the name */
    t_object *inspectorbox;      /* the inspector box owning the editor */
    struct _objectlist *list;    /* the objects edited (not owned) */
    t_symbol *name;
    t_symbol *dragrole;          /* always "attribute" */
    t_atom *revertvalue;         /* owned; revertcount atoms */
    t_symbol *filekind;
    long revertcount;
    char hasprototype;
    char shown;
    char isobjectattr;
    char isboxattr;
    char basic;
    t_object *changecontroller; /* the controller a change opened on (attached), or none */
} t_attreditor;

/* A category section of the box (one per category name). */
typedef struct _inspectorcategory {
    t_object c_ob;
    t_jsection *section; /* the data view's section, or none */
    char marked;         /* a shown row belongs to it */
    int32_t itemindex;   /* its item in the category pop-up */
} t_inspectorcategory;

typedef struct _jinspector {
    t_jbox j_box;
    t_jrgba brgba;       /* rows of even index */
    t_jrgba frgba;       /* rows of odd index */
    t_jrgba selectcolor; /* "inspector_selectedrow" when the view is made */
    t_jdataview *dv;
    struct _objectlist *inspectees;
    struct _objectlist *objects; /* the boxes' wrapped objects, when listed */
    t_hashtab *editors;    /* name -> t_attreditor, owned */
    double name_width, name_minwidth, name_maxwidth;
    double attrname_width, attrname_minwidth, attrname_maxwidth;
    double value_width, value_minwidth, value_maxwidth;
    double rowheight;
    char autosize, boxtarget, attrvisible, cluelookupattr, showsaveable;
    long untitledcount;
    t_symbol *clueclass;
    char objtype;
    char modal;
    int32_t top_inset, bottom_inset;
    char savelasttab;
    char inchange;
    t_object *controller;
    t_object *owner;
    t_symbol *viewname;
    t_hashtab *categories; /* name -> t_inspectorcategory, owned */
    t_symbol *searchtext;
    int64_t lastpopup;
    struct dictionary *disclosure;
    t_jdataview_sortrecord *sortrecord; /* while the data view sorts */
} t_jinspector;

/* Registers the inspector's classes; the object list's among them. */
void jinspector_initclass(void);

/* The box class, registered once (made: the class). */
void jinspector_box_initclass(t_class **made);
/* The box's answers to its data view (client messages). */
void jinspector_cells_addmethods(t_class *c);

/* ---- Making a box ---- */
/* The inspector's own makers name their inspectees by address in the box
   dictionary; only addresses vouched for here, for the one call that
   makes the box, are taken.  Answers the box, or null. */
t_object *jinspector_makebox(t_object *patcher, long count, t_object **inspectees, struct dictionary *extra);

/* ---- Rows, categories and tabs ---- */
void jinspector_initialize(t_jinspector *x);
t_symbol *attreditor_category(t_attreditor *e);
void jinspector_analyzeattributes(t_jinspector *x);
/* Row order, ascending: negative when a comes first. */
long attreditor_compare(t_attreditor *a, t_attreditor *b);
/* The data view's comparator ("name_sort"): true when a goes before b in
   the direction of the sort under way (ascending outside one). */
long attreditor_sort(t_attreditor *a, t_attreditor *b);
void jinspector_selectview(t_jinspector *x, long index);
void jinspector_selectcategory(t_jinspector *x, t_symbol *name);
long jinspector_common_filter(t_attreditor *e);
long jinspector_color_filter(t_attreditor *e);
/* The search text is empty, or found in the name or label (exactly, then
   in ASCII capitals). */
long jinspector_textfilter(t_jinspector *x, t_attreditor *e);
/* The all tab's name: "All" and a small down-pointing triangle. */
t_symbol *jinspector_alltabname(void);
/* The tab box's drag callback: a category menu below the all tab. */
void jinspector_tabdrag(t_jinspector *x, t_object *tabbox, t_symbol *tabname, double offset);
/* Shows the category menu below the rectangle (screen coordinates) and
   answers the chosen item, 0 for none; the standard one unless replaced. */
typedef int (*t_jinspector_menushower)(t_jpopupmenu *menu, t_rect below);
void jinspector_setmenushower(t_jinspector_menushower shower);
/* The categories in byte-wise order of their names (an array the caller
   frees), numbered from 1 as the category menu lists them. */
void jinspector_categorynames(t_jinspector *x, long *count, t_symbol ***names);
/* Opens the section of category item (from 1), closes the others and
   scrolls to it; later, on the main thread. */
void jinspector_opencategory_deferred(t_jinspector *x, long item);
/* Class name -> the name of the tab last shown for that class. */
t_hashtab *jinspector_classtabs(void);
/* The icon of a ".svg" category (kept until quitting), or null. */
t_jsurface *jinspector_categoryicon(t_symbol *category);
/* Frees the icons (a quit task does at quitting); they are made anew when
   asked again. */
void jinspector_freecategoryicons(void);

/* ---- Recently changed attributes ---- */
void jinspector_addrecent(t_object *o, t_symbol *attrname, long boxattr);
/* The preferences client: 1 loaded, 2 saved, with the preferences folder. */
void jinspector_recent_prefs(long event, short path);
void jinspector_loadrecent(short path);
void jinspector_saverecent(short path);
/* The lists from and to a dictionary of the recent file. */
void jinspector_recent_fromdictionary(struct dictionary *d);
struct dictionary *jinspector_recent_todictionary(void);
/* A recent list as a new array of names, newest first (caller frees);
   class null: the box attributes. */
void jinspector_recent_get(t_symbol *classname, long *count, t_symbol ***names);
long jinspector_recent_contains(t_symbol *classname, t_symbol *attrname);
void jinspector_recent_clear(void);

/* ---- Rows ---- */
t_attreditor *attreditor_new(t_jinspector *inspector, struct _objectlist *list, t_symbol *name, long shown,
                             long objectattr);
/* The value to revert to becomes the first object's current one. */
void attreditor_takerevertvalue(t_attreditor *e);
/* Closes the change the row opened, on the controller it opened on while
   that lasts; answers whether the change recorded anything. */
long attreditor_endchange(t_attreditor *e);
/* The first object's value differs from the revert value. */
long attreditor_changed(t_attreditor *e);
/* The row's answers about editing its cells. */
void jinspector_edits_addmethods(t_class *c);
/* Adds the row to its category's section. */
void jinspector_appendrow(t_jinspector *x, t_attreditor *e);
/* The editor of the name, or null. */
t_attreditor *jinspector_editor(t_jinspector *x, t_symbol *name);

VYL_EXTERN_C_END

#endif
