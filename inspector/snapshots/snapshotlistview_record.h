/*
 * The list view box "snapshotlistview" and what the toolkit's list asks of
 * it: the record, the component seam (a list drawn by the toolkit where the
 * program has one, nothing elsewhere) and the rows as the list shows them,
 * answered from the shown object's snapshot messages.
 */
#ifndef VYL_INSPECTOR_SNAPSHOTLISTVIEW_RECORD_H
#define VYL_INSPECTOR_SNAPSHOTLISTVIEW_RECORD_H

#include <string>
#include <vector>

#include "vyl/internal/jbox.h"
#include "vyl/internal/types.h"

namespace vyl::snapshotwindow {

/* The component showing the list; it outlives neither its view nor the box
   (each tells the other when it goes). */
class ListHost {
public:
    virtual ~ListHost() = default;
    /* The content changed: the rows, the selection fixed, a repaint. */
    virtual void refresh() = 0;
    virtual long selectedRow() = 0;
    virtual void selectRow(long row) = 0;
    virtual void repaintList() = 0;
    virtual void forgetBox() = 0;
};

} // namespace vyl::snapshotwindow

struct t_snapshotlistview {
    t_jbox box;
    double scrollpos;
    t_object *owner;
    t_object *refobject;
    char focused;
    t_atom_long rowtoedit, draggedrow, insertionindex, lastselectedrow;
    t_atom_long selection; // while no component keeps it
    vyl::snapshotwindow::ListHost *host;
};

namespace vyl::snapshotwindow {

/* Made for the view and handed to it; null where there is no toolkit. */
ListHost *make_list_component(t_snapshotlistview *x, t_object *view);

/* Sends the list view's own message ("addsnapshot", "doubleclicked", ...). */
void listview_send(t_snapshotlistview *x, const char *message);

namespace rows {

enum class Marker { Current, Modified, Other };
enum class Click { Handled, Menu, Select };

struct MenuItem {
    std::string label;
    const char *message; // the list view's, or null for the file manager
};

/* "getfileinfo" of the row: 0 with its file's name and folder. */
t_atom_long ask_file(t_object *object, long row, t_symbol **name, short *path);
/* The snapshots plus "New..."; 0 without an object. */
long count(t_snapshotlistview *x);
bool is_new_row(t_snapshotlistview *x, long row);
std::string text(t_snapshotlistview *x, long row);
Marker marker(t_snapshotlistview *x, long row);
bool embedded(t_snapshotlistview *x, long row);

/* By where the mouse went down: restore, flip the embed mark, the context
   menu (popup), or a selection (which ends a rename). */
Click click(t_snapshotlistview *x, long row, int mousex, bool popup);
void double_click(t_snapshotlistview *x, long row);
void return_key(t_snapshotlistview *x, long row);
void delete_key(t_snapshotlistview *x, long row);
void selection_changed(t_snapshotlistview *x, long row);
std::vector<MenuItem> menu(t_snapshotlistview *x, long row);
void menu_chosen(t_snapshotlistview *x, long row, long item);

/* "New..." never stays selected: the row above it, or none. */
long fixed_selection(t_snapshotlistview *x, long row);
/* The drop: "movesnapshot" from the dragged row to where it lands; false
   when nothing moved. */
bool drop(t_snapshotlistview *x, long dragged, long insertion);
/* The rename of the row, begun on the name: sent only while the row still
   shows that name and the text differs from it. */
bool commit_rename(t_snapshotlistview *x, long row, const std::string &began, const std::string &text);

} // namespace rows
} // namespace vyl::snapshotwindow

#endif
