/*
 * Redrawing a data view's views, from any thread: a whole-table redraw
 * sets the queue element (one "cellschanged" however often it is set
 * before it runs); a row or column redraw defers the column's id and the
 * row's id to the main thread, where the deferred handler finds the cell
 * (the section a row was in may be gone by then).  Enabling rows and cells,
 * asking the views to sort, and fitting a view to its canvas.
 */
#include "dataview_internal.h"
#include "vyl/defer.h"
#include "vyl/internal/native_call.h"
#include "vyl/jbox.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

using namespace vyl::dataview;

namespace {

/* Deferred: (column, row id); run at once on the main thread. */
void defer_cell(t_jdataview *dv, const char *message, const t_atom &column, t_rowref rowid)
{
    t_atom cell[2] = {column};
    atom_setobj(cell + 1, rowid);
    defer(dv, as_method(jdataview_dfn), gensym(message), 2, cell);
}

t_atom long_atom(long value)
{
    t_atom a;
    atom_setlong(&a, value);
    return a;
}

t_atom symbol_atom(t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value);
    return a;
}

/* On the main thread: the row's section still holds it and is open. */
void redraw_if_open(t_jdataview *dv, t_symbol *, short argc, t_atom *argv)
{
    if (argc < 1)
        return;
    t_jsection *section = find_row(dv, atom_getobj(argv), nullptr);
    if (section && section->open)
        qelem_set(dv->d_qelem);
}

t_celldesc cell_of(t_jdataview *dv, long columnid, t_rowref rowid)
{
    long index = -1;
    t_jsection *section = find_row(dv, rowid, &index);
    return {index, columnid, section ? section : first_section(dv), 0};
}

} // namespace

void jdataview_redrawcell(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    if (!dv)
        return;
    if (!colname || !rowid || colname == gensym("")) {
        qelem_set(dv->d_qelem);
        return;
    }
    t_atom row;
    atom_setobj(&row, rowid);
    defer(dv, as_method(redraw_if_open), gensym("redrawcell"), 1, &row);
}

void jdataview_redrawrow(t_jdataview *dv, t_rowref rowid)
{
    if (!dv)
        return;
    if (rowid)
        defer_cell(dv, "rowchanged", long_atom(-1), rowid);
    else
        qelem_set(dv->d_qelem);
}

/* A name no column has redraws every cell. */
void jdataview_redrawcolumn(t_jdataview *dv, t_symbol *colname)
{
    if (!dv)
        return;
    if (colname && colname != gensym(""))
        defer_cell(dv, "columnchanged", symbol_atom(colname), nullptr);
    else
        qelem_set(dv->d_qelem);
}

void jdataview_dfn(t_jdataview *dv, t_symbol *msg, short argc, t_atom *argv)
{
    if (!dv || !msg || argc < 2 || !argv)
        return;
    const long columnid = atom_gettype(argv) == ATOMTYPE_SYM ? jdataview_colname2id(dv, atom_getsym(argv))
                                                             : long(atom_getlong(argv));
    auto *rowid = static_cast<t_rowref>(atom_getobj(argv + 1));
    t_celldesc cell = cell_of(dv, columnid, rowid);
    const bool anyrow = cell.row < 0, anycolumn = cell.column < 0;
    const bool everything = (msg == gensym("rowchanged") && anyrow) ||
                            (msg == gensym("columnchanged") && anycolumn) ||
                            (msg == gensym("1cellchanged") && (anyrow || anycolumn));
    if (everything)
        jdataview_notify(dv, gensym("cellschanged"), nullptr);
    else
        jdataview_notify(dv, msg, &cell);
}

/* The enabled states live in the views, and a view made later asks the
   client for them: with no view there is nothing to tell (and finding the
   row for nobody made filling a big table cost more than its rows). */
void jdataview_enablerow(t_jdataview *dv, t_rowref rowid, long enabled)
{
    if (!dv || !rowid || !first_peer(dv))
        return;
    t_celldesc cell = cell_of(dv, -1, rowid);
    cell.extra = enabled;
    jdataview_notify(dv, gensym("rowenabled"), &cell);
    jdataview_notify(dv, gensym("rowchanged"), &cell);
}

void jdataview_enablecell(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long enabled)
{
    if (!dv || !rowid || !first_peer(dv))
        return;
    t_celldesc cell = cell_of(dv, jdataview_colname2id(dv, colname), rowid);
    cell.extra = enabled;
    jdataview_notify(dv, gensym("cellenabled"), &cell);
    jdataview_notify(dv, gensym("cellschanged"), nullptr);
}

void jdataview_sortcolumn(t_jdataview *dv, t_symbol *colname, long forwards)
{
    t_jcolumn *column = jdataview_getnamedcolumn(dv, colname);
    if (!column)
        return;
    column->c_sortdirection = forwards ? 1 : 0;
    if (first_peer(dv))
        jdataview_notify(dv, gensym("sortcolumn"), column);
    else
        dv->d_sortcolumn = column;
}

void jdataview_resort(t_jdataview *dv)
{
    if (dv)
        jdataview_notify(dv, gensym("resort"), nullptr);
}

// ---- Fitting the view to the canvas ----

long jdataview_containersizechange(t_object *box, double *width, double *height, long autosizeright,
                                   long autosizebottom, double containerwidth, double containerheight)
{
    t_rect rect = {0, 0, 0, 0};
    if (box)
        jbox_get_patching_rect(box, &rect);
    const double w = autosizeright ? containerwidth - rect.x : rect.width;
    const double h = autosizebottom ? containerheight - rect.y : rect.height;
    if (autosizeright && width)
        *width = w;
    if (autosizebottom && height)
        *height = h;
    if (box) {
        t_size size = {w, h};
        jbox_set_patching_size(box, &size);
    }
    return 1;
}

long jdataview_containersize(t_jdataview *dv, t_object *box, double *width, double *height, double containerwidth,
                             double containerheight)
{
    using Fit = long (*)(t_object *, double *, double *, long, long, double, double);
    if (!dv || (!dv->d_autosizeright && !dv->d_autosizebottom))
        return 0;
    if (method fit = box ? client_method(box, gensym("containersizechange")) : nullptr)
        return vyl::native::as<Fit>(fit)(box, width, height, dv->d_autosizeright, dv->d_autosizebottom,
                                          containerwidth, containerheight);
    if (dv->d_autosizeright && width)
        *width = containerwidth;
    if (dv->d_autosizebottom && height)
        *height = containerheight;
    return 1;
}
