/*
 * Line joining: how the rows taken from the queue become the store's rows.
 * Each row's line flags say whether its text closes the open line, starts
 * or continues it, or shows it early; a row may also close the line only
 * when it comes from another object than the open line.
 */
#include "vylwindow_internal.h"
#include "vyl/internal/console.h"

namespace {

t_object *checked_referent(const Postrow *row)
{
    return vylwindow_getlivereference(row->referent, 0);
}

/* Appends r's text to the open row and finishes the line.  Text added to
   a row already shown counts as a change too, so views re-read it. */
void close_open_row(t_vylwindow *store, Postrow *r)
{
    Postrow *p = store->open_row;
    postrow_appendtext(p, r);
    postrow_free(r);
    if (!p->committed)
        vyl::console::store_append(store, p);
    store->open_row = nullptr;
}

/* One row; true when the row list or the open row changed. */
bool add_row(t_vylwindow *store, Postrow *r)
{
    Postrow *&p = store->open_row;
    if (r->flags & POSTROW_FLAG_CLOSE) {
        if (p)
            close_open_row(store, r);
        else
            vyl::console::store_append(store, r);
        return true;
    }
    if ((r->flags & POSTROW_FLAG_CLOSE_ON_OTHER) && p && checked_referent(r) != checked_referent(p)) {
        close_open_row(store, r);
        return true;
    }
    bool changed = false;
    bool kept = false;
    if (r->flags & POSTROW_FLAG_CONTINUE) {
        if (p) {
            postrow_appendtext(p, r);
        } else {
            p = r;
            kept = true;
        }
        changed = true;
    }
    if ((r->flags & POSTROW_FLAG_SHOW) && p && !p->committed) {
        p->committed = 1;
        vyl::console::store_append(store, p);
        changed = true;
    }
    if (!kept)
        postrow_free(r);
    return changed;
}

} // namespace

bool vylwindow_addrows(t_vylwindow *store, Postrow **rows, int count)
{
    bool changed = false;
    for (int i = 0; i < count; i++)
        if (rows[i])
            changed |= add_row(store, rows[i]);
    return changed;
}

namespace vyl::console {

void store_append(t_vylwindow *store, Postrow *row)
{
    store->rows.push_back(row);
    store->appended++;
    index_row(store, row);
}

} // namespace vyl::console
