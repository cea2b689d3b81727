/*
 * Data views: tables whose cells come from a client object.  A data view
 * ("jdataview", namespace "nobox") keeps sections of the client's opaque
 * row ids, named columns ("jcolumn", "nobox") and the look of the table;
 * it asks its client for every cell by message ("getcelltext",
 * "getcellvalue", ...) and tells it what the user did.  Each patcher view
 * that shows the client's box gets its own view of the table.  Main thread
 * only, but for jdataview_redrawcell, jdataview_redrawrow and
 * jdataview_redrawcolumn, which any thread may call.
 */
#ifndef VYL_JDATAVIEW_H
#define VYL_JDATAVIEW_H

#include "vyl/atom.h"
#include "vyl/fileformat.h"
#include "vyl/jgeometry.h"
#include "vyl/jgraphics_types.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

typedef struct _jdataview t_jdataview;
typedef struct _jcolumn t_jcolumn;
/* A section of rows; a handle the data view owns. */
typedef struct _jsection t_jsection;
/* A row id: the client's own pointer, never null. */
typedef void *t_rowref;

/* One cell, as notifications describe it: the row's index within its
   section (-1 none), the column's id (-1 none), the section, and the
   enabled flag of "rowenabled" and "cellenabled" (else 0). */
typedef struct _celldesc {
    long row;
    long column;
    t_jsection *section;
    long extra;
} t_celldesc;

/* What a client's "sortdata" handler receives while one of its columns is
   sorted: valid only until the sort returns. */
typedef struct _jdataview_sortrecord {
    t_jcolumn *column;
    char forwards;
    t_object *client;
    t_jdataview *dataview;
} t_jdataview_sortrecord;

/* The cell component kinds a row-component message answers. */
enum {
    JCOLUMN_COMPONENT_NONE = 0,
    JCOLUMN_COMPONENT_CHECKBOX = 1,
    JCOLUMN_COMPONENT_TEXTEDITOR = 2,
    JCOLUMN_COMPONENT_SLIDER = 3,
    JCOLUMN_COMPONENT_COLOR = 4,
    JCOLUMN_COMPONENT_MENU = 5
};
/* The option bit that makes a cell component disabled. */
#define JCOLUMN_OPTION_DISABLED 0x1000

/* ---- Making and showing ---- */
VYL_EXPORT t_jdataview *jdataview_new(void);
/* The class's free function: object_free calls it. */
VYL_EXPORT void jdataview_free(t_jdataview *dv);
VYL_EXPORT void jdataview_setclient(t_jdataview *dv, t_object *client);
VYL_EXPORT t_object *jdataview_getclient(t_jdataview *dv);
/* The client's box is shown in (taken from) a patcher view. */
VYL_EXPORT void jdataview_patchervis(t_jdataview *dv, t_object *patcherview, t_object *box);
VYL_EXPORT void jdataview_patcherinvis(t_jdataview *dv, t_object *patcherview);
VYL_EXPORT void jdataview_obscuring(t_jdataview *dv, t_object *patcherview);
VYL_EXPORT void jdataview_repaintforview(t_jdataview *dv, t_object *patcherview);
VYL_EXPORT void jdataview_setcontext(t_jdataview *dv, void *context);
VYL_EXPORT void *jdataview_getcontext(t_jdataview *dv);

/* ---- Columns ---- */
/* A new column placed before the column named `before` (appended when no
   column has that name); the last argument is not read. */
VYL_EXPORT t_jcolumn *jdataview_addcolumn(t_jdataview *dv, t_symbol *name, t_symbol *before, short unused);
VYL_EXPORT t_jcolumn *jdataview_addcolumn_hidden(t_jdataview *dv, t_symbol *name, t_symbol *before, short unused);
/* Takes the column away and frees it. */
VYL_EXPORT void jdataview_deletecolumn(t_jdataview *dv, t_jcolumn *column);
VYL_EXPORT void jdataview_colname_delete(t_jdataview *dv, t_symbol *name);
VYL_EXPORT void jdataview_movecolumn(t_jdataview *dv, t_jcolumn *column, long index);
VYL_EXPORT t_jcolumn *jdataview_getnamedcolumn(t_jdataview *dv, t_symbol *name);
VYL_EXPORT t_jcolumn *jdataview_id2column(t_jdataview *dv, int id);
VYL_EXPORT t_symbol *jdataview_id2colname(t_jdataview *dv, int id);
VYL_EXPORT int jdataview_colname2id(t_jdataview *dv, t_symbol *name);
VYL_EXPORT long jdataview_colname2index(t_jdataview *dv, t_symbol *name);
VYL_EXPORT long jdataview_getnumcolumns(t_jdataview *dv);
/* In the order of the first view's header, else in the order added. */
VYL_EXPORT t_jcolumn *jdataview_getnthcolumn(t_jdataview *dv, long index);
VYL_EXPORT long jdataview_column2visibleindex(t_jdataview *dv, t_jcolumn *column);
VYL_EXPORT void jdataview_colname_setvisible(t_jdataview *dv, t_symbol *name, long visible);
VYL_EXPORT long jdataview_colname_getvisible(t_jdataview *dv, t_symbol *name);
VYL_EXPORT void jdataview_savecolumnwidths(t_jdataview *dv, struct dictionary **widths);
VYL_EXPORT void jdataview_restorecolumnwidths(t_jdataview *dv, struct dictionary *widths);

/* ---- One column ---- */
VYL_EXPORT t_symbol *jcolumn_getname(t_jcolumn *col);
VYL_EXPORT int jcolumn_getid(t_jcolumn *col);
VYL_EXPORT t_symbol *jcolumn_getlabel(t_jcolumn *col);
VYL_EXPORT void jcolumn_setlabel(t_jcolumn *col, t_symbol *label);
VYL_EXPORT t_symbol *jcolumn_getinsertbefore(t_jcolumn *col);
VYL_EXPORT void *jcolumn_getreference(t_jcolumn *col);
VYL_EXPORT void jcolumn_setreference(t_jcolumn *col, void *reference);
VYL_EXPORT void jcolumn_setwidth(t_jcolumn *col, long width);
VYL_EXPORT long jcolumn_getwidth(t_jcolumn *col);
VYL_EXPORT void jcolumn_setmaxwidth(t_jcolumn *col, long width);
VYL_EXPORT long jcolumn_getmaxwidth(t_jcolumn *col);
VYL_EXPORT void jcolumn_setminwidth(t_jcolumn *col, long width);
VYL_EXPORT long jcolumn_getminwidth(t_jcolumn *col);
VYL_EXPORT void jcolumn_setvisible(t_jcolumn *col, long visible);
VYL_EXPORT long jcolumn_getvisible(t_jcolumn *col);
VYL_EXPORT void jcolumn_setsortable(t_jcolumn *col, long sortable);
VYL_EXPORT long jcolumn_getsortable(t_jcolumn *col);
VYL_EXPORT void jcolumn_setdraggable(t_jcolumn *col, long draggable);
VYL_EXPORT long jcolumn_getdraggable(t_jcolumn *col);
VYL_EXPORT void jcolumn_sethideable(t_jcolumn *col, long hideable);
VYL_EXPORT long jcolumn_gethideable(t_jcolumn *col);
VYL_EXPORT void jcolumn_setautosize(t_jcolumn *col, long autosize);
VYL_EXPORT long jcolumn_getautosize(t_jcolumn *col);
VYL_EXPORT void jcolumn_setnumeric(t_jcolumn *col, long numeric);
VYL_EXPORT long jcolumn_getnumeric(t_jcolumn *col);
VYL_EXPORT void jcolumn_setinitiallysorted(t_jcolumn *col, long sorted);
VYL_EXPORT long jcolumn_getinitiallysorted(t_jcolumn *col);
/* 1 forwards, 0 backwards: the last direction asked for. */
VYL_EXPORT long jcolumn_getsortdirection(t_jcolumn *col);
VYL_EXPORT void jcolumn_setcustomsort(t_jcolumn *col, t_symbol *msg);
VYL_EXPORT void jcolumn_setoverridesort(t_jcolumn *col, long override_sort);
VYL_EXPORT void jcolumn_setcustompaint(t_jcolumn *col, t_symbol *msg);
VYL_EXPORT t_symbol *jcolumn_getcustompaint(t_jcolumn *col);
VYL_EXPORT void jcolumn_setvaluemsg(t_jcolumn *col, t_symbol *setvalue, t_symbol *beginchange, t_symbol *endchange);
/* A check-box column whose changes go to msg (none: a plain column). */
VYL_EXPORT void jcolumn_setcheckbox(t_jcolumn *col, t_symbol *msg);
VYL_EXPORT void jcolumn_setrowcomponentmsg(t_jcolumn *col, t_symbol *msg);
VYL_EXPORT t_symbol *jcolumn_getrowcomponentmsg(t_jcolumn *col);
VYL_EXPORT long jcolumn_getcomponent(t_jcolumn *col);
VYL_EXPORT void jcolumn_setindentspacing(t_jcolumn *col, double spacing);
VYL_EXPORT void jcolumn_setcellcluemsg(t_jcolumn *col, t_symbol *msg);
VYL_EXPORT void jcolumn_setcelltextcolormsg(t_jcolumn *col, t_symbol *msg);
VYL_EXPORT void jcolumn_setcelltextstylemsg(t_jcolumn *col, t_symbol *msg);
VYL_EXPORT void jcolumn_setcellclickmsg(t_jcolumn *col, t_symbol *msg);
VYL_EXPORT t_symbol *jcolumn_getcellclickmsg(t_jcolumn *col);
VYL_EXPORT t_symbol *jcolumn_getcustommenu_setmsg(t_jcolumn *col);
VYL_EXPORT void jcolumn_setshowinfobutton(t_jcolumn *col, long show);
VYL_EXPORT long jcolumn_getshowinfobutton(t_jcolumn *col);
/* Tells the views the column changed, by the notification named. */
VYL_EXPORT void jcolumn_update(t_jcolumn *col, t_symbol *notification);

/* ---- Sections ---- */
VYL_EXPORT t_jsection *jdataview_newsection(t_jdataview *dv, const char *name, void *value, t_jsurface *icon,
                                            char open, char headervisible);
VYL_EXPORT long jdataview_numsections(t_jdataview *dv);
VYL_EXPORT t_jsection *jdataview_getnthsection(t_jdataview *dv, long index);
VYL_EXPORT t_symbol *jdataview_section_getname(t_jdataview *dv, t_jsection *section);
VYL_EXPORT t_jsurface *jdataview_section_geticon(t_jdataview *dv, t_jsection *section);
VYL_EXPORT long jdataview_section_isopen(t_jdataview *dv, t_jsection *section);
VYL_EXPORT void jdataview_section_setopen(t_jdataview *dv, t_jsection *section, long open);
VYL_EXPORT long jdataview_section_headervisible(t_jdataview *dv, t_jsection *section);
VYL_EXPORT void jdataview_section_setheadervisible(t_jdataview *dv, t_jsection *section, long visible);
VYL_EXPORT long jdataview_section_getnumrows(t_jdataview *dv, t_jsection *section);
/* One byte per section and one more, in a new block the caller frees. */
VYL_EXPORT void jdataview_getsectionopenness(t_jdataview *dv, char **state);
VYL_EXPORT void jdataview_setsectionopenness(t_jdataview *dv, char *state);
VYL_EXPORT void jdataview_scrolltosection(t_jdataview *dv, t_jsection *section);
VYL_EXPORT void jdataview_scrolltotop(t_jdataview *dv);

/* ---- Rows (the forms without "section" work on the first section) ---- */
VYL_EXPORT void jdataview_addrowtosection(t_jdataview *dv, t_jsection *section, t_rowref rowid);
VYL_EXPORT void jdataview_addrow(t_jdataview *dv, t_rowref rowid);
VYL_EXPORT void jdataview_addrowstosection(t_jdataview *dv, t_jsection *section, long count, t_rowref *rowids);
VYL_EXPORT void jdataview_addrows(t_jdataview *dv, long count, t_rowref *rowids);
VYL_EXPORT void jdataview_insertrowinsection(t_jdataview *dv, t_jsection *section, long index, t_rowref rowid);
VYL_EXPORT void jdataview_insertrow(t_jdataview *dv, long index, t_rowref rowid);
VYL_EXPORT void jdataview_deleterowfromsection(t_jdataview *dv, t_jsection *section, t_rowref rowid);
VYL_EXPORT void jdataview_deleterow(t_jdataview *dv, t_rowref rowid);
VYL_EXPORT void jdataview_deleterowsfromsection(t_jdataview *dv, t_jsection *section, long count,
                                                t_rowref *rowids);
VYL_EXPORT void jdataview_deleterows(t_jdataview *dv, long count, t_rowref *rowids);
VYL_EXPORT void jdataview_deleteselectedrows(t_jdataview *dv);
VYL_EXPORT void jdataview_deleteselectedrowsforview(t_jdataview *dv, t_object *patcherview);
/* Empties every section and frees all but the first. */
VYL_EXPORT void jdataview_clear(t_jdataview *dv);
VYL_EXPORT long jdataview_getnumrows(t_jdataview *dv);
/* The row's index in the first section that holds it, and that section;
   0 and the first section for a row no section holds. */
VYL_EXPORT long jdataview_row2id(t_jdataview *dv, t_rowref rowid, t_jsection **section);
VYL_EXPORT t_rowref jdataview_id2row(t_jdataview *dv, t_jsection *section, long index);
VYL_EXPORT t_object *jdataview_getrowobject(t_jdataview *dv, t_rowref rowid);
/* Sends msg (rowid) for each row of the null-terminated list, or
   (column name, rowid) for each column of each row. */
VYL_EXPORT void jdataview_applytorows(t_jdataview *dv, t_symbol *msg, char percolumn, t_rowref *rowids);
VYL_EXPORT void jdataview_applytoselectedrows(t_jdataview *dv, t_symbol *msg, char percolumn);
/* New null-terminated arrays of row ids, freed by the caller. */
VYL_EXPORT t_rowref *jdataview_getallrows(t_jdataview *dv);
VYL_EXPORT t_rowref *jdataview_section_getallrows(t_jdataview *dv, t_jsection *section, long *count);
/* The cell texts of the rows, separated by separator, each row ending in a
   carriage return; a new block the caller frees, or text left alone when
   there is no text. */
VYL_EXPORT void jdataview_gettextinrows(t_jdataview *dv, t_rowref *rowids, char separator, char **text);

/* ---- Selection, scrolling and editing, through the first view ---- */
VYL_EXPORT t_rowref *jdataview_getselectedrows(t_jdataview *dv);
VYL_EXPORT t_rowref *jdataview_getselectedrowsforview(t_jdataview *dv, t_object *patcherview);
VYL_EXPORT long jdataview_selectedrowcount(t_jdataview *dv);
VYL_EXPORT long jdataview_selectedrowcountforview(t_jdataview *dv, t_object *patcherview);
VYL_EXPORT long jdataview_has_selection(t_jdataview *dv);
VYL_EXPORT void jdataview_selectnone(t_jdataview *dv);
VYL_EXPORT void jdataview_selectrow(t_jdataview *dv, t_rowref rowid, long exclusive);
VYL_EXPORT void jdataview_selectcell(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
VYL_EXPORT void jdataview_selectcellinview(t_jdataview *dv, t_object *patcherview, t_symbol *colname, t_rowref rowid);
VYL_EXPORT void jdataview_showrow(t_jdataview *dv, t_rowref rowid);
VYL_EXPORT void jdataview_forcecellvisible(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
/* Starts editing the cell 300 ms later. */
VYL_EXPORT void jdataview_editcell(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
VYL_EXPORT long jdataview_iscelltextselected(t_jdataview *dv, char whole);
VYL_EXPORT void jdataview_cellcut(t_jdataview *dv);
VYL_EXPORT void jdataview_cellcopy(t_jdataview *dv);
VYL_EXPORT void jdataview_cellpaste(t_jdataview *dv);
/* The range, visible start and visible size of a scroll bar; 0, or -1
   without a view or scroll bar. */
VYL_EXPORT long jdataview_gethorizscrollvalues(t_jdataview *dv, double *min, double *max, double *start,
                                               double *size);
VYL_EXPORT long jdataview_getvertscrollvalues(t_jdataview *dv, double *min, double *max, double *start,
                                              double *size);
VYL_EXPORT void jdataview_sethorizscrollvalues(t_jdataview *dv, double start, double size);
VYL_EXPORT void jdataview_setvertscrollvalues(t_jdataview *dv, double start, double size);
VYL_EXPORT t_kernel_err jdataview_setscrollvisible(t_jdataview *dv, long vertical, long horizontal);
/* The first view's sort column id, 0 without one. */
VYL_EXPORT long jdataview_getsortcolumn(t_jdataview *dv);

/* ---- The look ---- */
VYL_EXPORT void jdataview_setheight(t_jdataview *dv, long height);
VYL_EXPORT long jdataview_getheight(t_jdataview *dv);
VYL_EXPORT void jdataview_setcolumnheaderheight(t_jdataview *dv, double height);
VYL_EXPORT double jdataview_getcolumnheaderheight(t_jdataview *dv);
VYL_EXPORT void jdataview_setrowcolor1(t_jdataview *dv, t_jrgba *color);
VYL_EXPORT void jdataview_setrowcolor2(t_jdataview *dv, t_jrgba *color);
VYL_EXPORT void jdataview_setselectcolor(t_jdataview *dv, t_jrgba *color);
VYL_EXPORT void jdataview_getselectcolor(t_jdataview *dv, t_jrgba *color);
VYL_EXPORT void jdataview_setbordercolor(t_jdataview *dv, t_jrgba *color);
/* 0 and the colour left alone when no border colour was set. */
VYL_EXPORT long jdataview_getbordercolor(t_jdataview *dv, t_jrgba *color);
VYL_EXPORT void jdataview_setborderthickness(t_jdataview *dv, long thickness);
VYL_EXPORT long jdataview_getborderthickness(t_jdataview *dv);
VYL_EXPORT void jdataview_setcanselectmultiple(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getcanselectmultiple(t_jdataview *dv);
VYL_EXPORT void jdataview_setcancopy(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getcancopy(t_jdataview *dv);
VYL_EXPORT void jdataview_setcanpaste(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getcanpaste(t_jdataview *dv);
VYL_EXPORT void jdataview_setkeyfocusable(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getkeyfocusable(t_jdataview *dv);
VYL_EXPORT char jdataview_getenabledeletekey(t_jdataview *dv);
VYL_EXPORT void jdataview_setfontname(t_jdataview *dv, t_symbol *name);
VYL_EXPORT t_symbol *jdataview_getfontname(t_jdataview *dv);
VYL_EXPORT void jdataview_setfontsize(t_jdataview *dv, double size);
VYL_EXPORT double jdataview_getfontsize(t_jdataview *dv);
VYL_EXPORT long jdataview_getinset(t_jdataview *dv);
VYL_EXPORT void jdataview_setusegradient(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getusegradient(t_jdataview *dv);
VYL_EXPORT void jdataview_setautosizeright(t_jdataview *dv, char way);
VYL_EXPORT void jdataview_setautosizebottom(t_jdataview *dv, char way);
VYL_EXPORT void jdataview_setautosizerightcolumn(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getautosizerightcolumn(t_jdataview *dv);
VYL_EXPORT void jdataview_setdragenabled(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getdragenabled(t_jdataview *dv);
VYL_EXPORT void jdataview_setusecharheightfont(t_jdataview *dv, char way);
VYL_EXPORT void jdataview_setdrawgrid(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getdrawgrid(t_jdataview *dv);
VYL_EXPORT void jdataview_setcustomselectcolor(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getcustomselectcolor(t_jdataview *dv);
VYL_EXPORT void jdataview_setpaintcellseparator(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getpaintcellseparator(t_jdataview *dv);
VYL_EXPORT void jdataview_setheadersolidcolor(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getheadersolidcolor(t_jdataview *dv);
VYL_EXPORT void jdataview_getheaderbgcolor(t_jdataview *dv, t_jrgba *color);
VYL_EXPORT void jdataview_setheadertextcolor(t_jdataview *dv, t_jrgba *color);
VYL_EXPORT void jdataview_getheadertextcolor(t_jdataview *dv, t_jrgba *color);
VYL_EXPORT void jdataview_setdrawheadertopline(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getdrawheadertopline(t_jdataview *dv);
VYL_EXPORT void jdataview_setdrawheaderbottomline(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getdrawheaderbottomline(t_jdataview *dv);
VYL_EXPORT void jdataview_setshowcolumnheadercaptions(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getshowcolumnheadercaptions(t_jdataview *dv);
VYL_EXPORT void jdataview_setcolumnheadercluemsg(t_jdataview *dv, t_symbol *msg);
VYL_EXPORT void jdataview_setusesystemfont(t_jdataview *dv, char way);
VYL_EXPORT char jdataview_getusesystemfont(t_jdataview *dv);
VYL_EXPORT void jdataview_setsearchcolumn(t_jdataview *dv, t_jcolumn *column);
VYL_EXPORT void jdataview_setreturnkeycolumn(t_jdataview *dv, t_jcolumn *column);
VYL_EXPORT t_jcolumn *jdataview_getreturnkeycolumn(t_jdataview *dv);
VYL_EXPORT void jdataview_setoverridefocus(t_jdataview *dv, char way);
VYL_EXPORT void jdataview_setrowinset(t_jdataview *dv, long top, long bottom);
VYL_EXPORT void jdataview_getrowinset(t_jdataview *dv, long *top, long *bottom);

/* ---- Redrawing, enabling and sorting ---- */
VYL_EXPORT void jdataview_redrawcell(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
VYL_EXPORT void jdataview_redrawrow(t_jdataview *dv, t_rowref rowid);
VYL_EXPORT void jdataview_redrawcolumn(t_jdataview *dv, t_symbol *colname);
/* The deferred handler of the redraws: msg with two atoms, the column (its
   id, or its name) and the row id; an id of -1, a name no column has or a
   null row stands for every cell of that kind. */
VYL_EXPORT void jdataview_dfn(t_jdataview *dv, t_symbol *msg, short argc, t_atom *argv);
VYL_EXPORT void jdataview_enablerow(t_jdataview *dv, t_rowref rowid, long enabled);
VYL_EXPORT void jdataview_enablecell(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long enabled);
/* Asks the views to sort by the column (the next view, when none shows). */
VYL_EXPORT void jdataview_sortcolumn(t_jdataview *dv, t_symbol *colname, long forwards);
VYL_EXPORT void jdataview_resort(t_jdataview *dv);
/* Sorts every section by the column: 1 forwards, 0 backwards. */
VYL_EXPORT void jdataview_sort(t_jdataview *dv, t_symbol *colname, long forwards);
/* Type-to-select with the text typed so far; an empty text starts over. */
VYL_EXPORT long jdataview_keynavigate(t_jdataview *dv, const char *text);

/* ---- Fitting the view to the canvas ---- */
/* The standard "containersizechange" of a client box: 1. */
VYL_EXPORT long jdataview_containersizechange(t_object *box, double *width, double *height, long autosizeright,
                                              long autosizebottom, double containerwidth, double containerheight);
VYL_EXPORT long jdataview_containersize(t_jdataview *dv, t_object *box, double *width, double *height,
                                        double containerwidth, double containerheight);

/* ---- Asking the client (each 0, or -1 when it cannot be asked) ---- */
VYL_EXPORT long jdataview_getcelltext(t_jdataview *dv, t_symbol *colname, t_rowref rowid, char *text, long size);
VYL_EXPORT long jdataview_getcelltextlength(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *length);
VYL_EXPORT long jdataview_getcellvalue(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *count,
                                       t_atom *values);
VYL_EXPORT long jdataview_setcellvalue(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long count,
                                       t_atom *values);
VYL_EXPORT long jdataview_getcellunitsyms(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *count,
                                          t_atom **units);
VYL_EXPORT long jdataview_getcellmenu(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *count,
                                      t_atom *items, char **enabled, long *current);
VYL_EXPORT long jdataview_getcelltooltip(t_jdataview *dv, t_symbol *colname, t_rowref rowid, t_rect *cellrect,
                                         char *text, long size);
VYL_EXPORT long jdataview_getcellicon(t_jdataview *dv, t_symbol *colname, t_rowref rowid, t_jsurface **icon);
VYL_EXPORT long jdataview_getcellfiletypes(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *count,
                                           t_fourcc **types, char *allocated);
/* The client's filter value, or none. */
VYL_EXPORT t_symbol *jdataview_getcellfilterval(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
VYL_EXPORT long jdataview_getcelldescription(t_jdataview *dv, t_symbol *colname, t_rowref rowid, char *text);
/* 1 when it cannot ask. */
VYL_EXPORT long jdataview_getcelleditable(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
VYL_EXPORT long jdataview_getcelltextcolor(t_jdataview *dv, t_symbol *colname, t_rowref rowid, t_jrgba *color);
VYL_EXPORT long jdataview_getcelltextstyle(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *style,
                                           long *second);
VYL_EXPORT long jdataview_getcellcolor(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long parity,
                                       t_jrgba *color);
/* Whether the client colours cell by cell ("getcellcolor"). */
VYL_EXPORT long jdataview_colorbycell(t_jdataview *dv);
/* A null row asks for the stripes below the last row. */
VYL_EXPORT long jdataview_getrowcolor(t_jdataview *dv, t_rowref rowid, long parity, t_jrgba *color);
VYL_EXPORT long jdataview_getcellindent(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *level);
VYL_EXPORT long jdataview_getcellcomponent(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *kind,
                                           long *options, t_symbol **extra);
VYL_EXPORT long jdataview_clientpaintcell(t_jdataview *dv, t_symbol *msg, t_object *patcherview, t_symbol *colname,
                                          t_rowref rowid, long selected, long row, double width, double height);
VYL_EXPORT long jdataview_begincellchange(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
VYL_EXPORT long jdataview_endcellchange(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
VYL_EXPORT long jdataview_getcolumnmenuforcell(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *count,
                                               t_atom **items, char **enabled);
VYL_EXPORT long jdataview_cellcolumnmenuresult(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long item);
VYL_EXPORT long jdataview_cellenter(t_jdataview *dv, t_symbol *colname, t_rowref rowid, double x, double y);
VYL_EXPORT long jdataview_cellexit(t_jdataview *dv, t_symbol *colname, t_rowref rowid, double x, double y);
VYL_EXPORT long jdataview_cellmove(t_jdataview *dv, t_symbol *colname, t_rowref rowid, double x, double y);
VYL_EXPORT long jdataview_cellclick(t_jdataview *dv, t_symbol *colname, t_rowref rowid, double x, double y);
VYL_EXPORT long jdataview_getcellclue(t_jdataview *dv, t_symbol *colname, t_rowref rowid, char **headline,
                                      char **text, char *named, char *usertext);
VYL_EXPORT long jdataview_getcolumnheaderclue(t_jdataview *dv, t_jcolumn *column, char **headline, char **text,
                                              char *named);
VYL_EXPORT long jdataview_selected(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
VYL_EXPORT long jdataview_unselected(t_jdataview *dv);
VYL_EXPORT long jdataview_selectedrow(t_jdataview *dv, t_rowref rowid);
VYL_EXPORT long jdataview_doubleclick(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
VYL_EXPORT long jdataview_contextualclick(t_jdataview *dv, t_symbol *colname, t_rowref rowid);
VYL_EXPORT long jdataview_focusgained(t_jdataview *dv, t_object *patcherview);
VYL_EXPORT long jdataview_focuslost(t_jdataview *dv, t_object *patcherview);
VYL_EXPORT long jdataview_updatefontpanelforclient(t_jdataview *dv, long show);
VYL_EXPORT long jdataview_entermodalstate(t_jdataview *dv, long modal);
VYL_EXPORT t_object *jdataview_getdragreceiver(t_jdataview *dv);
VYL_EXPORT long jdataview_getpaintoverchildren(t_jdataview *dv);
VYL_EXPORT long jdataview_paintoverchildren(t_jdataview *dv, t_object *patcherview);

VYL_EXTERN_C_END

#endif
