/*
 * Changes of an index map, each under the map's mutex: appending,
 * inserting, deleting one or many items, and sorting.  Every change that
 * moves records renumbers them.
 */
#include <algorithm>
#include <vector>

#include "indexmap_internal.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"
#include "vyl/internal/indexmap.h"

using namespace vyl::indexmap_detail;

namespace {

/* Items are keys of the table: a null or repeated item would leave a record
   the table cannot reach. */
bool accepts(t_indexmap *x, void *data)
{
    return data && !record_of(x, data);
}

void put_at(t_indexmap *x, t_atom_long index, t_indexmap_entry *record)
{
    t_indexmap_entry **records = x->im_records;
    std::copy_backward(records + index, records + x->im_count, records + x->im_count + 1);
    records[index] = record;
    x->im_count++;
    renumber_from(x, index);
}

/* With the lock held. */
void add_at(t_indexmap *x, t_atom_long index, void *data)
{
    if (!accepts(x, data) || !reserve_slot(x))
        return;
    if (t_indexmap_entry *record = new_record(x, data))
        put_at(x, index, record);
}

void remove_at(t_indexmap *x, t_atom_long index)
{
    t_indexmap_entry **records = x->im_records;
    std::copy(records + index + 1, records + x->im_count, records + index);
    records[--x->im_count] = nullptr;
    renumber_from(x, index);
}

void release(t_indexmap *x, t_indexmap_entry *record)
{
    hashtab_chuckkey(x->im_table, key_of(record->data));
    sysmem_freeptr(record);
}

void mark_deleted(t_indexmap *x, t_atom_long count, void **datas)
{
    for (t_atom_long i = 0; i < count; i++) {
        t_indexmap_entry *record = record_of(x, datas[i]);
        if (record && record->index < x->im_count)
            record->deleted = 1;
    }
}

/* One pass: marked records go, the others move down to their new places. */
void indexmap_array_sweep(t_indexmap *x)
{
    t_atom_long kept = 0;
    for (t_atom_long i = 0; i < x->im_count; i++) {
        t_indexmap_entry *record = x->im_records[i];
        if (record->deleted) {
            release(x, record);
            continue;
        }
        record->index = kept;
        x->im_records[kept++] = record;
    }
    std::fill(x->im_records + kept, x->im_records + x->im_count, nullptr);
    x->im_count = kept;
}

std::vector<void *> sorted_items(t_indexmap *x, t_cmpfn cmp)
{
    std::vector<void *> items(static_cast<size_t>(x->im_count));
    t_linklist *list = linklist_new();
    if (!list)
        return {};
    linklist_flags(list, 1); // the items belong to the map's owner
    for (t_atom_long i = 0; i < x->im_count; i++)
        linklist_append(list, x->im_records[i]->data);
    linklist_sort(list, cmp);
    items.resize(static_cast<size_t>(linklist_makearray(list, items.data(), x->im_count)));
    linklist_chuck(list);
    return items;
}

} // namespace

void indexmap_append(t_indexmap *x, void *data)
{
    if (!x)
        return;
    Hold hold(x);
    add_at(x, x->im_count, data); // the count is read under the lock
}

void indexmap_insert(t_indexmap *x, t_atom_long index, void *data)
{
    if (!x)
        return;
    Hold hold(x);
    add_at(x, std::clamp<t_atom_long>(index, 0, x->im_count), data);
}

t_kernel_err indexmap_delete(t_indexmap *x, void *data)
{
    if (!x)
        return KERNEL_ERR_GENERIC;
    Hold hold(x);
    t_indexmap_entry *record = record_of(x, data);
    if (!record)
        return KERNEL_ERR_GENERIC;
    remove_at(x, record->index);
    release(x, record);
    return KERNEL_ERR_NONE;
}

t_kernel_err indexmap_delete_multi(t_indexmap *x, t_atom_long count, void **datas)
{
    if (!x || (count > 0 && !datas))
        return KERNEL_ERR_GENERIC;
    Hold hold(x);
    mark_deleted(x, count, datas);
    indexmap_array_sweep(x);
    return KERNEL_ERR_NONE;
}

void indexmap_sort(t_indexmap *x, t_cmpfn cmp)
{
    if (!x || !cmp)
        return;
    Hold hold(x);
    const std::vector<void *> items = sorted_items(x, cmp);
    if (static_cast<t_atom_long>(items.size()) != x->im_count)
        return;
    for (size_t i = 0; i < items.size(); i++) {
        t_indexmap_entry *record = record_of(x, items[i]);
        record->index = static_cast<t_atom_long>(i);
        x->im_records[i] = record;
    }
}
