/*
 * The hub's copy of its holder's name table: each key and the record it
 * names, kept from the table's notices (a store, a replaced value, a key
 * taken out) and read once from the table when the hub is made.  A gather
 * reads the records from here, side by side, instead of walking the
 * table's buckets and looking each key up again; it leaves them in hub
 * order, so the next gather finds them sorted.
 */
#include <algorithm>

#include "param_hub_internal.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"

namespace vyl::params {
namespace {

std::vector<TableEntry>::iterator entry_of(std::vector<TableEntry> &table, t_symbol *key)
{
    return std::find_if(table.begin(), table.end(), [key](const TableEntry &e) { return e.key == key; });
}

} // namespace

void param_hub_table_read(t_param_hub *x, t_hashtab *names)
{
    std::vector<TableEntry> &table = x->state->table;
    table.clear();
    if (!names)
        return;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(names, &count, &keys);
    table.reserve(size_t(count));
    for (t_atom_long k = 0; k < count; ++k) {
        t_object *found = nullptr;
        if (hashtab_lookup(names, keys[k], &found) == KERNEL_ERR_NONE && is_record(found))
            table.push_back({keys[k], as_record(found)});
    }
    sysmem_freeptr(keys);
}

void param_hub_table_stored(t_param_hub *x, t_symbol *key, t_param_object *record)
{
    std::vector<TableEntry> &table = x->state->table;
    auto found = entry_of(table, key);
    if (found != table.end() && record)
        found->record = record;
    else if (found != table.end())
        table.erase(found);
    else if (record)
        table.push_back({key, record});
}

void param_hub_table_dropped(t_param_hub *x, t_symbol *key)
{
    std::vector<TableEntry> &table = x->state->table;
    auto found = entry_of(table, key);
    if (found != table.end())
        table.erase(found);
}

std::vector<t_param_object *> param_hub_table_records(t_param_hub *x)
{
    std::vector<t_param_object *> records;
    records.reserve(x->state->table.size());
    for (const TableEntry &e : x->state->table)
        records.push_back(e.record);
    return records;
}

} // namespace vyl::params
