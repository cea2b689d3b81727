/*
 * The index map: an ordered array of data pointers with a table from
 * pointer back to position, so that index-to-data and data-to-index both
 * take constant time.  Table views keep their rows in one.  Changes run
 * under the map's mutex; the reads take no lock.
 */
#ifndef VYL_INDEXMAP_H
#define VYL_INDEXMAP_H

#include "vyl/hashtab.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _indexmap_entry {
    t_atom_long index; /* its position */
    void *data;        /* the item */
    t_atom_long deleted; /* 1 while a multiple delete runs */
} t_indexmap_entry;

typedef struct indexmap {
    t_object im_ob;
    t_hashtab *im_table;           /* data pointer -> record */
    t_indexmap_entry **im_records; /* in index order */
    t_atom_long im_capacity;       /* slots of im_records */
    t_atom_long im_count;
    void *im_lock;                 /* plain t_systhread_mutex */
} t_indexmap;

enum { INDEXMAP_TABLE_SLOTS = 1021, INDEXMAP_GROWTH = 100 };

VYL_EXTERN_C_END

#endif
