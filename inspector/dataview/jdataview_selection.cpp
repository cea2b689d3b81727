/*
 * What the user sees of a data view, asked of and done through its views:
 * the selection, scrolling, the sort column, and the editing of a cell.
 * The questions go to the first view (or that of a given patcher view);
 * without a view they answer none.
 */
#include "dataview_internal.h"
#include "vyl/defer.h"
#include "vyl/mess.h"
#include "vyl/schedule.h"
#include "vyl/symbol.h"

using namespace vyl::dataview;

namespace {

// Passes requests on to the Peer objects that stand for the views, by direct calls or by
// notifications. Reading uses one peer, while scroll values and scroll bar visibility are written
// to all of them. Requests that need a cell's place first go through describe, which turns a
// column name and a row id into a t_celldesc and fails when no section holds the row. Starting an
// edit is deferred, so its cell is described when the deferred call runs.
t_rowref *selection_of(Peer *peer)
{
    t_rowref *rows = nullptr;
    // A count of 0 or less becomes null, so callers test the pointer alone. An array that is
    // returned belongs to the caller, who frees it with sysmem_freeptr.
    if (!peer || peer->getSelection(&rows) <= 0)
        return nullptr;
    return rows;
}

/* The cell of a column name and a row, looked up now. */
bool describe(t_jdataview *dv, t_symbol *colname, t_rowref rowid, t_celldesc *cell)
{
    long index = -1;
    // The row decides whether there is a cell; the column id is entered as it comes, without a
    // test. On false the descriptor is not filled in, so callers must return without using it. The
    // index counts within the section.
    t_jsection *section = find_row(dv, rowid, &index);
    if (!section)
        return false;
    *cell = {index, jdataview_colname2id(dv, colname), section, 0};
    return true;
}

/* The deferred start of an edit: only the names travel, and the cell is
   found when the time comes (its section may be gone by then). */
void edit_later(t_jdataview *dv, t_symbol *, short argc, t_atom *argv)
{
    t_celldesc cell;
    // The count is tested before the atoms are read. Their order, column symbol and then row
    // object, must match what jdataview_editcell packs. A row deleted in the meantime makes
    // describe fail, and no edit starts.
    if (argc < 2 || !describe(dv, atom_getsym(argv), atom_getobj(argv + 1), &cell))
        return;
    jdataview_notify(dv, gensym("editcell"), &cell);
}

// A null row id means deselect. Callers for which null is no request, such as
// jdataview_selectcellinview, have to return before they get here.
void select_in(Peer *peer, t_rowref rowid, long exclusive)
{
    if (!peer)
        return;
    if (rowid)
        peer->selectRow(rowid, exclusive != 0);
    else
        peer->deselect();
}

} // namespace

t_rowref *jdataview_getselectedrows(t_jdataview *dv)
{
    return selection_of(first_peer(dv));
}

t_rowref *jdataview_getselectedrowsforview(t_jdataview *dv, t_object *patcherview)
{
    return selection_of(peer_for_view(dv, patcherview));
}

long jdataview_selectedrowcount(t_jdataview *dv)
{
    Peer *peer = first_peer(dv);
    return peer ? peer->selectedRowCount() : 0;
}

long jdataview_selectedrowcountforview(t_jdataview *dv, t_object *patcherview)
{
    Peer *peer = peer_for_view(dv, patcherview);
    return peer ? peer->selectedRowCount() : 0;
}

long jdataview_has_selection(t_jdataview *dv)
{
    Peer *peer = first_peer(dv);
    return peer && peer->hasSelection();
}

void jdataview_selectnone(t_jdataview *dv)
{
    if (Peer *peer = first_peer(dv))
        peer->deselect();
}

void jdataview_selectrow(t_jdataview *dv, t_rowref rowid, long exclusive)
{
    select_in(first_peer(dv), rowid, exclusive);
}

void jdataview_selectcell(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    t_celldesc cell;
    if (!dv || !describe(dv, colname, rowid, &cell))
        return;
    // The descriptor is a local variable, so its address is good during the notification and no
    // longer. The call after it passes the column name and row id instead.
    jdataview_notify(dv, gensym("selectcell"), &cell);
    jdataview_selected(dv, colname, rowid);
}

void jdataview_selectcellinview(t_jdataview *dv, t_object *patcherview, t_symbol *colname, t_rowref rowid)
{
    if (!dv || !rowid)
        return;
    // Selects the row alone, in the given view. If that view has no peer this step does nothing,
    // but the cell is still selected by the next call.
    select_in(peer_for_view(dv, patcherview), rowid, 1);
    jdataview_selectcell(dv, colname, rowid);
}

void jdataview_showrow(t_jdataview *dv, t_rowref rowid)
{
    if (dv && rowid)
        jdataview_notify(dv, gensym("showrow"), rowid);
}

void jdataview_forcecellvisible(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    t_celldesc cell;
    if (!dv || !describe(dv, colname, rowid, &cell))
        return;
    // One descriptor serves all the views, since it names the place by section, row index and
    // column id and holds nothing of a single view.
    for (Peer *peer : peers_of(dv))
        peer->forceCellVisible(&cell);
}

void jdataview_editcell(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    if (!dv || !colname || !rowid)
        return;
    // Packs the name and the row id, not a descriptor, because the index and section pointer of a
    // descriptor could be out of date when edit_later runs.
    t_atom cell[2];
    atom_setsym(cell, colname);
    atom_setobj(cell + 1, rowid);
    schedule_defer(dv, as_method(edit_later), 300, gensym("editcell"), 2, cell);
}

long jdataview_iscelltextselected(t_jdataview *dv, char whole)
{
    Peer *peer = first_peer(dv);
    return peer && peer->enableCellTextMenu(whole != 0);
}

void jdataview_cellcut(t_jdataview *dv)
{
    if (Peer *peer = first_peer(dv))
        peer->cellCut();
}

void jdataview_cellcopy(t_jdataview *dv)
{
    if (Peer *peer = first_peer(dv))
        peer->cellCopy();
}

void jdataview_cellpaste(t_jdataview *dv)
{
    if (Peer *peer = first_peer(dv))
        peer->cellPaste();
}

namespace {

long scroll_values(t_jdataview *dv, bool horizontal, double *min, double *max, double *start, double *size)
{
    double values[4];
    Peer *peer = first_peer(dv);
    // On -1 the caller's variables are left untouched.
    if (!peer || !peer->getScrollValues(horizontal, values))
        return -1;
    // Pairs each output with its value in the order minimum, maximum, start, size. An output may
    // be null if the caller does not want it. The first entry spells out std::pair to give the
    // list its element type; the bare braces after it could not.
    for (auto [out, value] : {std::pair{min, values[0]}, {max, values[1]}, {start, values[2]}, {size, values[3]}})
        if (out)
            *out = value;
    return 0;
}

void set_scroll_values(t_jdataview *dv, bool horizontal, double start, double size)
{
    // Writing reaches all the views, while scroll_values reads from the first one.
    for (Peer *peer : peers_of(dv))
        peer->setScrollValues(horizontal, start, size);
}

} // namespace

long jdataview_gethorizscrollvalues(t_jdataview *dv, double *min, double *max, double *start, double *size)
{
    return scroll_values(dv, true, min, max, start, size);
}

long jdataview_getvertscrollvalues(t_jdataview *dv, double *min, double *max, double *start, double *size)
{
    return scroll_values(dv, false, min, max, start, size);
}

void jdataview_sethorizscrollvalues(t_jdataview *dv, double start, double size)
{
    set_scroll_values(dv, true, start, size);
}

void jdataview_setvertscrollvalues(t_jdataview *dv, double start, double size)
{
    set_scroll_values(dv, false, start, size);
}

t_kernel_err jdataview_setscrollvisible(t_jdataview *dv, long vertical, long horizontal)
{
    if (!dv)
        return KERNEL_ERR_INVALID_PTR;
    dv->d_vertscrollvisible = vertical ? 1 : 0;
    dv->d_horizscrollvisible = horizontal ? 1 : 0;
    // Records that a choice was made, which the two flags cannot show by themselves when both are
    // 0.
    dv->d_scrollvisibleset = 1;
    // The horizontal flag comes first here although the parameters start with the vertical one:
    // vertical 1 and horizontal 0 give {0, 1, 0}.
    const t_setscroll flags = {double(dv->d_horizscrollvisible), double(dv->d_vertscrollvisible), 0};
    for (Peer *peer : peers_of(dv))
        peer->applyScrollBars(flags);
    // The flags are stored even when there is no view to apply them to, so that case succeeds too.
    return KERNEL_ERR_NONE;
}

long jdataview_getsortcolumn(t_jdataview *dv)
{
    Peer *peer = first_peer(dv);
    return peer ? peer->getSortColumn() : 0;
}
