/*
 * A data view's columns: adding (placed before a named column), deleting,
 * moving, finding them by name, id and place, and saving and restoring
 * their widths.  The order list holds every column made; the two tables
 * find them by name and by id.
 */
#include "dataview_internal.h"
#include "vyl/dictionary.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

using namespace vyl::dataview;

namespace {

// The id table is keyed by symbol pointers, so the number itself is stored as the pointer value.
// Such a key is only compared and must never be read as a symbol.
t_symbol *id_key(int id)
{
    return reinterpret_cast<t_symbol *>(static_cast<intptr_t>(id));
}

// A null column gives -1, so the result of a failed name lookup can be passed straight in.
long order_index(t_jdataview *dv, t_jcolumn *column)
{
    return column ? long(linklist_objptr2index(dv->d_colorder, column)) : -1;
}

t_jcolumn *add_column(t_jdataview *dv, t_symbol *name, t_symbol *before, bool hidden)
{
    if (!dv || !name)
        return nullptr;
    t_jcolumn *column = column_new(dv, name, before);
    if (!column)
        return nullptr;
    // An unknown or null "before" gives -1 and the column goes to the end. With the order A, B, C,
    // adding X before B finds place 1 and gives A, X, B, C.
    const long place = order_index(dv, jdataview_getnamedcolumn(dv, before));
    if (place >= 0)
        linklist_insertindex(dv->d_colorder, column, place);
    else
        linklist_append(dv->d_colorder, column);
    hashtab_store(dv->d_columns, name, &column->c_ob);
    hashtab_store(dv->d_id2columns, id_key(column->c_id), &column->c_ob);
    dv->d_numcols++;
    // Set before the notification, so views that react to it already see the column as hidden.
    if (hidden)
        column->c_hidden = 1;
    jdataview_notify(dv, gensym(hidden ? "columnadded_hidden" : "columnadded"), column);
    return column;
}

/* A deleted column is freed: nothing may keep it as the search, return-key
   or pending sort column. */
void forget_column(t_jdataview *dv, t_jcolumn *column)
{
    if (dv->d_searchcolumn == column)
        dv->d_searchcolumn = nullptr;
    if (dv->d_returnkeycolumn == column)
        dv->d_returnkeycolumn = nullptr;
    if (dv->d_sortcolumn == column)
        dv->d_sortcolumn = nullptr;
}

} // namespace

namespace vyl::dataview {

// Returns a copy of the order, so a caller can loop over it while the list changes. The pointers
// are not kept alive: a column deleted during the loop leaves a dangling entry.
std::vector<t_jcolumn *> columns_in_order(t_jdataview *dv)
{
    std::vector<t_jcolumn *> columns;
    if (!dv || !dv->d_colorder)
        return columns;
    const t_atom_long count = linklist_getsize(dv->d_colorder);
    for (t_atom_long i = 0; i < count; ++i)
        columns.push_back(static_cast<t_jcolumn *>(linklist_getindex(dv->d_colorder, i)));
    return columns;
}

} // namespace vyl::dataview

t_jcolumn *jdataview_addcolumn(t_jdataview *dv, t_symbol *name, t_symbol *before, short)
{
    return add_column(dv, name, before, false);
}

t_jcolumn *jdataview_addcolumn_hidden(t_jdataview *dv, t_symbol *name, t_symbol *before, short)
{
    return add_column(dv, name, before, true);
}

void jdataview_deletecolumn(t_jdataview *dv, t_jcolumn *column)
{
    // A column that is not in this view's order is ignored, which also keeps d_numcols from being
    // lowered for a column it never counted.
    if (!dv || !column || order_index(dv, column) < 0)
        return;
    // Views are told first, while the column is still whole and can be found by name and id. The
    // list and tables then let go of it, and it is freed last.
    jdataview_notify(dv, gensym("columndeleted"), column);
    linklist_chuckobject(dv->d_colorder, column);
    t_object *named = nullptr;
    // The name entry goes only if it still points to this column. If a later column was stored
    // under the same name, that one stays findable.
    if (hashtab_lookup(dv->d_columns, column->c_name, &named) == KERNEL_ERR_NONE && named == &column->c_ob)
        hashtab_chuckkey(dv->d_columns, column->c_name);
    hashtab_chuckkey(dv->d_id2columns, id_key(column->c_id));
    dv->d_numcols--;
    forget_column(dv, column);
    object_free(column);
}

void jdataview_colname_delete(t_jdataview *dv, t_symbol *name)
{
    if (!dv || !name)
        return;
    if (t_jcolumn *column = jdataview_getnamedcolumn(dv, name))
        jdataview_deletecolumn(dv, column);
    else
        object_error(&dv->d_ob, "no column %s to delete", name->s_name); // after "jdataview: "
}

void jdataview_movecolumn(t_jdataview *dv, t_jcolumn *column, long index)
{
    if (!dv || !column || order_index(dv, column) < 0)
        return;
    // The index counts places before the column is taken out, and the column lands in front of
    // whatever stood there. In A, B, C, D, moving A to 2 finds C; with A removed C is at 1, so the
    // result is B, A, C, D.
    auto *now = static_cast<t_jcolumn *>(linklist_getindex(dv->d_colorder, index));
    column->c_insertbefore = now ? now->c_name : nullptr;
    if (now == column)
        return;
    linklist_chuckobject(dv->d_colorder, column);
    // The place is looked up again because removing the column may have shifted its neighbour by
    // one. An index past the end finds no neighbour and appends.
    const long place = order_index(dv, now);
    if (place >= 0)
        linklist_insertindex(dv->d_colorder, column, place);
    else
        linklist_append(dv->d_colorder, column);
    jdataview_notify(dv, gensym("columnmoved"), column);
}

t_jcolumn *jdataview_getnamedcolumn(t_jdataview *dv, t_symbol *name)
{
    t_object *found = nullptr;
    if (!dv || !name || hashtab_lookup(dv->d_columns, name, &found) != KERNEL_ERR_NONE)
        return nullptr;
    // The tables hold the address of c_ob, so this cast back relies on c_ob being the first member
    // of t_jcolumn.
    return reinterpret_cast<t_jcolumn *>(found);
}

t_jcolumn *jdataview_id2column(t_jdataview *dv, int id)
{
    t_object *found = nullptr;
    // Ids start at 1. Rejecting 0 and below also lets the -1 from jdataview_colname2id be passed
    // in and come back as no column.
    if (!dv || id <= 0 || hashtab_lookup(dv->d_id2columns, id_key(id), &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_jcolumn *>(found);
}

t_symbol *jdataview_id2colname(t_jdataview *dv, int id)
{
    return name_of(jdataview_id2column(dv, id));
}

int jdataview_colname2id(t_jdataview *dv, t_symbol *name)
{
    t_jcolumn *column = jdataview_getnamedcolumn(dv, name);
    return column ? column->c_id : -1;
}

long jdataview_colname2index(t_jdataview *dv, t_symbol *name)
{
    return dv ? order_index(dv, jdataview_getnamedcolumn(dv, name)) : -1;
}

long jdataview_getnumcolumns(t_jdataview *dv)
{
    return dv ? dv->d_numcols : 0;
}

t_jcolumn *jdataview_getnthcolumn(t_jdataview *dv, long index)
{
    if (!dv)
        return nullptr;
    // When a view exists its own column order decides, which can differ from the order list. With
    // no view, or when the view gives id 0 for the index, the order list answers instead.
    if (Peer *peer = first_peer(dv))
        if (const int id = peer->getColumnIdOfIndex(int(index), false))
            return jdataview_id2column(dv, id);
    return static_cast<t_jcolumn *>(linklist_getindex(dv->d_colorder, index));
}

long jdataview_column2visibleindex(t_jdataview *dv, t_jcolumn *column)
{
    Peer *peer = first_peer(dv);
    // Only a view knows which columns show, so without one the answer is -1.
    return peer && column ? peer->getVisibleIndexOfColumn(column->c_id) : -1;
}

void jdataview_colname_setvisible(t_jdataview *, t_symbol *, long)
{
}

long jdataview_colname_getvisible(t_jdataview *, t_symbol *)
{
    return 1;
}

// The caller receives a new dictionary and must release it. With no view to ask, it comes back
// empty, and restoring from it changes nothing.
void jdataview_savecolumnwidths(t_jdataview *dv, t_dictionary **widths)
{
    if (!widths)
        return;
    *widths = dictionary_new();
    if (Peer *peer = first_peer(dv); peer && *widths)
        peer->appendColumnInfo(*widths);
}

void jdataview_restorecolumnwidths(t_jdataview *dv, t_dictionary *widths)
{
    if (!dv || !widths)
        return;
    for (t_jcolumn *column : columns_in_order(dv)) {
        t_atom_long width = 0;
        // A column the dictionary does not mention keeps its present width and visibility, so
        // columns added since the save are left alone.
        if (dictionary_getlong(widths, column->c_name, &width) != KERNEL_ERR_NONE)
            continue;
        // A width of 0 stands for a hidden column: 80 shows the column at 80, while 0 hides it and
        // leaves its width as it was.
        if (width) {
            jcolumn_setvisible(column, 1);
            jcolumn_setwidth(column, long(width));
        } else {
            jcolumn_setvisible(column, 0);
        }
    }
}
