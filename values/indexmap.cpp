/*
 * The index map: the class, making, clearing and freeing maps, and the
 * constant-time reads.  Changes that move records (insert, delete, sort)
 * live in indexmap_edit.cpp.  A record's index field always holds its
 * position, so data-to-index is one table lookup and one read.
 */
#include "indexmap_internal.h"

#include "vyl/internal/class.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/indexmap.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_indexmap_class = nullptr;

/* A record is plain data to the table: the map frees it itself. */
constexpr t_atom_long kRecordFlags = 2;

} // namespace

namespace vyl::indexmap_detail {

t_symbol *key_of(void *data)
{
    return static_cast<t_symbol *>(data);
}

t_indexmap_entry *record_of(t_indexmap *x, void *data)
{
    t_object *record = nullptr;
    if (hashtab_lookup(x->im_table, key_of(data), &record) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_indexmap_entry *>(record);
}

t_indexmap_entry *new_record(t_indexmap *x, void *data)
{
    auto *record = reinterpret_cast<t_indexmap_entry *>(sysmem_newptr(sizeof(t_indexmap_entry)));
    if (!record)
        return nullptr;
    record->index = 0;
    record->data = data;
    record->deleted = 0;
    hashtab_storeflags(x->im_table, key_of(data), reinterpret_cast<t_object *>(record), kRecordFlags);
    return record;
}

bool reserve_slot(t_indexmap *x)
{
    if (x->im_count + 1 < x->im_capacity)
        return true;
    const t_atom_long capacity = x->im_capacity + INDEXMAP_GROWTH;
    char *grown = sysmem_resizeptrclear(x->im_records, static_cast<t_ptr_size>(capacity) * sizeof(void *));
    if (!grown)
        return false;
    x->im_records = reinterpret_cast<t_indexmap_entry **>(grown);
    x->im_capacity = capacity;
    return true;
}

void renumber_from(t_indexmap *x, t_atom_long first)
{
    for (t_atom_long i = first; i < x->im_count; i++)
        x->im_records[i]->index = i;
}

Hold::Hold(t_indexmap *x) : lock(static_cast<t_systhread_mutex>(x->im_lock))
{
    systhread_mutex_lock(static_cast<t_systhread_mutex>(lock));
}

Hold::~Hold()
{
    systhread_mutex_unlock(static_cast<t_systhread_mutex>(lock));
}

} // namespace vyl::indexmap_detail

using namespace vyl::indexmap_detail;

namespace {

/* A new empty table and records array; false when either cannot be made. */
bool allocate(t_indexmap *x)
{
    x->im_count = 0;
    x->im_capacity = INDEXMAP_GROWTH;
    x->im_table = hashtab_new(INDEXMAP_TABLE_SLOTS);
    x->im_records = reinterpret_cast<t_indexmap_entry **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(INDEXMAP_GROWTH) * sizeof(void *)));
    return x->im_table && x->im_records;
}

void indexmap_dealloc(t_indexmap *x)
{
    // Every record stands once in the array, so freeing them there frees
    // the table's values too.
    for (t_atom_long i = 0; i < x->im_count; i++)
        sysmem_freeptr(x->im_records[i]);
    if (x->im_table)
        hashtab_chuck(x->im_table);
    if (x->im_records)
        sysmem_freeptr(x->im_records);
    x->im_table = nullptr;
    x->im_records = nullptr;
    x->im_count = 0;
    x->im_capacity = 0;
}

} // namespace

void indexmap_initclass(void)
{
    static t_class *const made = [] {
        t_class *c = class_new("indexmap", as_method(indexmap_new), as_method(indexmap_free), sizeof(t_indexmap),
                               nullptr, 0);
        if (c)
            c->c_flags |= CLASS_FLAG_NOCLEAR;
        return c;
    }();
    s_indexmap_class = made;
}

t_indexmap *indexmap_new(void)
{
    indexmap_initclass();
    auto *x = static_cast<t_indexmap *>(object_alloc(s_indexmap_class));
    if (!x)
        return nullptr;
    x->im_lock = nullptr;
    t_systhread_mutex lock = nullptr;
    systhread_mutex_new(&lock, 0);
    x->im_lock = lock;
    if (!allocate(x) || !lock) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void indexmap_free(t_indexmap *x)
{
    if (!x)
        return;
    indexmap_dealloc(x);
    if (x->im_lock)
        systhread_mutex_free(static_cast<t_systhread_mutex>(x->im_lock));
    x->im_lock = nullptr;
}

/* The table keeps its slots and the array its room: a map cleared to be
   filled again (a data view's rows) does not grow from empty each time. */
void indexmap_clear(t_indexmap *x)
{
    if (!x)
        return;
    Hold hold(x);
    hashtab_clear(x->im_table);
    for (t_atom_long i = 0; i < x->im_count; i++) {
        sysmem_freeptr(x->im_records[i]);
        x->im_records[i] = nullptr;
    }
    x->im_count = 0;
}

void *indexmap_datafromindex(t_indexmap *x, t_atom_long index)
{
    if (!x || index < 0 || index >= x->im_count)
        return nullptr;
    return x->im_records[index]->data;
}

t_kernel_err indexmap_indexfromdata(t_indexmap *x, void *data, t_atom_long *index)
{
    if (!x || !index)
        return KERNEL_ERR_GENERIC;
    t_indexmap_entry *record = record_of(x, data);
    if (!record)
        return KERNEL_ERR_GENERIC;
    *index = record->index;
    return KERNEL_ERR_NONE;
}

t_atom_long indexmap_getsize(t_indexmap *x)
{
    return x ? x->im_count : 0;
}
