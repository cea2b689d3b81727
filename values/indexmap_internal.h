/*
 * What the index-map files share: records and their table, growing the
 * records array, renumbering, and holding the map's mutex.
 */
#ifndef VYL_KERNEL_INDEXMAP_INTERNAL_H
#define VYL_KERNEL_INDEXMAP_INTERNAL_H

#include "vyl/internal/indexmap.h"

namespace vyl::indexmap_detail {

/* Data pointers key the table by their address. */
t_symbol *key_of(void *data);
t_indexmap_entry *record_of(t_indexmap *x, void *data);
/* A record for data, stored in the table; null when it cannot be made. */
t_indexmap_entry *new_record(t_indexmap *x, void *data);
/* Room for one more record; false when the array cannot grow. */
bool reserve_slot(t_indexmap *x);
/* Writes each record's position into it, from first to the end. */
void renumber_from(t_indexmap *x, t_atom_long first);

/* The map's mutex, held for one scope. */
class Hold {
public:
    explicit Hold(t_indexmap *x);
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

private:
    void *lock;
};

} // namespace vyl::indexmap_detail

#endif
