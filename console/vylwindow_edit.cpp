/*
 * Reading and changing the store's rows on the main thread: the size and
 * the row at an index, clearing (which keeps the indexes, so filters still
 * offer what was seen), and deleting chosen rows.
 */
#include <algorithm>

#include "vyl/defer.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"
#include "vylwindow_internal.h"

namespace {

// The global store is looked up when the deferred call runs, not when it was scheduled, so a store
// that is absent by then is skipped.
void clear_global(t_object *, t_symbol *, short, t_atom *)
{
    if (t_vylwindow *store = vylwindow_global())
        vylwindow_clear(store);
}

bool remove_first(t_vylwindow *store, Postrow *row)
{
    auto found = std::find(store->rows.begin(), store->rows.end(), row);
    // Rows are matched by pointer alone and the row is not read before it is found, so a pointer
    // already deleted, or listed twice, is passed over.
    if (found == store->rows.end())
        return false;
    store->rows.erase(found);
    if (store->open_row == row)
        store->open_row = nullptr;
    // The notice, the index and the open row must all let go before the free: unindex_row reads
    // the row's classname and referent, and a later continuing post would append to open_row.
    vyl::console::forget_notice(store, row);
    vyl::console::unindex_row(store, row);
    postrow_free(row);
    return true;
}

} // namespace

namespace vyl::console {

void destroy_rows(t_vylwindow *store)
{
    // A committed open row is also in the list; test it before the list goes.
    if (store->open_row && !store->open_row->committed)
        postrow_free(store->open_row);
    for (Postrow *row : store->rows)
        postrow_free(row);
    store->rows.clear();
    store->open_row = nullptr;
    store->dropped_notice = nullptr;
    store->dropped_count = 0;
}

} // namespace vyl::console

long vylwindow_getsize(t_vylwindow *store)
{
    return static_cast<long>(store->rows.size());
}

// Null out-pointers are skipped. An index out of range clears only referent and leaves the other
// outputs untouched. The text handed back is the row's own storage, so it lasts only as long as
// the row.
t_kernel_err vylwindow_getdata(t_vylwindow *store, long index, void **row, t_object **referent, t_object **loop,
                               char **name, char **text, long *kind)
{
    if (referent)
        *referent = nullptr;
    if (index < 0 || index >= vylwindow_getsize(store))
        return KERNEL_ERR_GENERIC;
    Postrow *r = store->rows[static_cast<size_t>(index)];
    if (row)
        *row = r;
    if (referent)
        *referent = vylwindow_getlivereference(r->referent, 0);
    if (loop)
        *loop = r->loop;
    if (name)
        *name = const_cast<char *>(r->refname ? r->refname->s_name : "");
    if (text)
        *text = r->text;
    if (kind)
        *kind = r->kind;
    return KERNEL_ERR_NONE;
}

void vylwindow_clear(t_vylwindow *store)
{
    vyl::console::destroy_rows(store);
    // Each counter is reset with its seen twin, so vylwindow_pvqfn finds appended equal to
    // seen_rows and stays quiet until another row is appended. Rows still in the queue are not
    // removed and arrive with the next drain.
    store->nonpost_count.store(0);
    store->appended = 0;
    store->seen_rows = 0;
    store->seen_count = 0;
    vyl::console::notify_clients(store, "vylwindow_updated", nullptr);
    vyl::console::notify_empty_rowlist(store, "clear");
}

void vylwindowcontroller_clearall(void)
{
    defer(nullptr, as_method(clear_global), nullptr, 0, nullptr);
}

void vylwindow_delete(t_vylwindow *store, Postrow **rows, long count)
{
    for (long i = 0; rows && i < count; i++)
        remove_first(store, rows[i]);
    vyl::console::notify_empty_rowlist(store, "clear");
}

void vylwindow_markseen(void)
{
    vyl::console::notify_clients(vylwindow_global(), "vylwindow_updated", nullptr);
}
