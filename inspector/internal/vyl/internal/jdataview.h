/*
 * The data view's records and its seam to the views that show it.  The
 * model (inspector/dataview/) does not include the toolkit: it reaches
 * each of its views through DataViewPeer, which the toolkit's component
 * (DataViewComponent) implements where there are windows; a program
 * without them makes no views, and tests put in views of their own
 * (jdataview_setpeermaker).
 */
#ifndef VYL_INTERNAL_JDATAVIEW_H
#define VYL_INTERNAL_JDATAVIEW_H

#include "vyl/hashtab.h"
#include "vyl/jdataview.h"
#include "vyl/linklist.h"
#include "vyl/qelem.h"

struct _jsection {
    t_symbol *name;
    char open;
    char headervisible;
    struct indexmap *rows; /* the row ids in order, each once */
    void *value;           /* the client's, not read */
    t_jsurface *icon;      /* not owned */
};

struct _jcolumn {
    t_object c_ob;
    t_symbol *c_name;
    t_jdataview *c_dataview;
    int32_t c_id; /* from one counter of the whole program, from 1 */
    long c_width;
    long c_maxwidth;
    long c_minwidth;
    char c_autosize;
    t_symbol *c_label;
    t_symbol *c_customsort;
    char c_overridesort;
    t_symbol *c_custompaint;
    t_symbol *c_valuemsg;
    t_symbol *c_beginchangemsg;
    t_symbol *c_endchangemsg;
    t_symbol *c_rowcomponentmsg;
    t_symbol *c_custommenumsg;
    t_symbol *c_custommenuresult;
    char c_sortable;
    long c_initiallysorted;
    long c_sortdirection; /* 1 forwards, 0 backwards */
    long c_component;     /* the cell kind without a row-component message */
    char c_hideable;
    char c_hidden;
    char c_numeric;
    char c_draggable;
    char c_casesensitive;
    char c_showinfobutton;
    void *c_reference;
    double c_indentspacing;
    t_symbol *c_insertbefore;
    t_symbol *c_cluemsg;
    t_symbol *c_textcolormsg;
    t_symbol *c_textstylemsg;
    t_symbol *c_cellentermsg;
    t_symbol *c_cellexitmsg;
    t_symbol *c_cellmovemsg;
    t_symbol *c_cellclickmsg;
};

struct _jdataview {
    t_object d_ob;
    t_linklist *d_components; /* DataViewPeer pointers, not owned */
    t_object *d_client;
    t_hashtab *d_columns;     /* name -> column */
    t_hashtab *d_id2columns;  /* id -> column */
    t_linklist *d_colorder;   /* the columns in the order added; owned */
    long d_numcols;
    double d_rowheight;
    t_jrgba d_rowcolor1; /* rows of odd parity */
    t_jrgba d_rowcolor2; /* rows of even parity */
    t_jrgba d_selectcolor;
    t_jrgba d_bordercolor;
    char d_bordercolorset;
    char d_canselectmultiple;
    char d_cancopy;
    char d_canpaste;
    long d_inset;
    char d_autosizeright;
    char d_autosizebottom;
    char d_dragenabled;
    t_symbol *d_fontname;
    double d_fontsize;
    t_symbol *d_columnheadercluemsg;
    char d_autosizerightcolumn;
    char d_customselectcolor;
    t_qelem *d_qelem; /* one "cellschanged" for any number of sets */
    double d_columnheaderheight;
    char d_drawgrid;
    long d_rowinsettop;
    long d_rowinsetbottom;
    long d_borderthickness;
    char d_keyfocusable;
    char d_enabledeletekey;
    char d_usegradient;
    char d_inchange;
    char d_horizscrollvisible;
    char d_vertscrollvisible;
    char d_scrollvisibleset;
    char d_overridefocus;
    char d_usesystemfont;
    t_jcolumn *d_searchcolumn;
    t_jcolumn *d_returnkeycolumn;
    t_linklist *d_navcache;
    char d_usecharheightfont;
    t_linklist *d_sections; /* never empty */
    char d_paintcellseparator;
    t_jcolumn *d_sortcolumn; /* a sort asked for while no view showed */
    char d_headersolidcolor;
    t_jrgba d_headerbgcolor;
    t_jrgba d_headertextcolor;
    void *d_context;
    char d_drawheadertopline;
    char d_drawheaderbottomline;
    t_jrgba d_headerlinecolor;
    char d_showcolumnheadercaptions;
    void *d_making; /* the DataViewPeer being made, until it is listed */
};

/* The scroll bars' flags, as the views receive them. */
typedef struct _setscroll {
    double start;
    double size;
    long horizontal;
} t_setscroll;

VYL_EXTERN_C_BEGIN

/* Registers "jdataview" and "jcolumn" (once). */
void jdataview_initclass(void);
/* The default text colour of cells, read when data views are made. */
void jdataview_getdefaulttextcolor(t_jrgba *color);
/* Notifies every view of the data view, in list order. */
void jdataview_notify(t_jdataview *dv, t_symbol *name, void *data);

VYL_EXTERN_C_END

namespace vyl::inspector {

/* One view of a data view in one patcher view.  The data view calls these;
   the view asks the data view back through the C interface.  A view whose
   data view is freed first is told (forgetDataView) and does nothing more;
   a view going first takes itself off its data view's list
   (jdataview_forgetpeer). */
class DataViewPeer {
public:
    virtual ~DataViewPeer() = default;

    /* The component to put into the box's component (a juce::Component). */
    virtual void *getContainedComponent() = 0;
    virtual t_object *getPatcherView() = 0;
    virtual void handleNotification(t_jdataview *dv, t_symbol *name, void *data) = 0;
    virtual void patchervis(t_object *patcherview) = 0;
    virtual void patcherinvis(t_object *patcherview) = 0;
    virtual void obscuring(t_object *patcherview, bool closing) = 0;
    virtual void forgetDataView() = 0;
    virtual void repaintView() = 0;
    virtual void applyScrollBars(const t_setscroll &flags) = 0;

    // The questions the data view asks its first view.
    /* The selected rows in table order; count 0 with none. */
    virtual long getSelection(t_rowref **rows) = 0;
    virtual long selectedRowCount() = 0;
    virtual bool hasSelection() = 0;
    virtual void deselect() = 0;
    virtual void selectRow(t_rowref rowid, bool exclusive) = 0;
    virtual void scrollToSection(t_jsection *section) = 0;
    virtual void forceCellVisible(t_celldesc *cell) = 0;
    virtual int getSortColumn() = 0;
    /* The header's column id at index (hidden columns counted), 0 with none. */
    virtual int getColumnIdOfIndex(int index, bool onlyVisible) = 0;
    virtual int getVisibleIndexOfColumn(int columnId) = 0;
    virtual void appendColumnInfo(struct dictionary *widths) = 0;
    /* (min, max, start, size) of a scroll bar; false without one. */
    virtual bool getScrollValues(bool horizontal, double values[4]) = 0;
    virtual void setScrollValues(bool horizontal, double start, double size) = 0;
    virtual bool enableCellTextMenu(bool whole) = 0;
    virtual void cellCut() = 0;
    virtual void cellCopy() = 0;
    virtual void cellPaste() = 0;
};

/* Makes the view of a data view for a patcher view; null makes none. */
using DataViewPeerMaker = DataViewPeer *(*)(t_jdataview *dv, t_object *box);

/* The maker of the program's views: the toolkit's component where there
   are windows, else none. */
DataViewPeerMaker dataview_defaultpeermaker();
/* The longest time between the clicks of a double click, in ms: the
   toolkit's where there are windows. */
long dataview_doubleclick_interval();

} // namespace vyl::inspector

/* Replaces the maker of views (tests); null makes none. */
void jdataview_setpeermaker(vyl::inspector::DataViewPeerMaker maker);
/* A view going away takes itself off its data view's list. */
void jdataview_forgetpeer(t_jdataview *dv, vyl::inspector::DataViewPeer *peer);

#endif
