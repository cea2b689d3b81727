/*
 * The object-category database: which object classes belong to which
 * categories ("Basic", ...), read from the object lookup files
 * "obj-qlookup.json" of the interface folder and of the packages'
 * "interfaces" folders, and filtered for the object lists.
 */
#ifndef VYL_INTERNAL_OBJDATA_H
#define VYL_INTERNAL_OBJDATA_H

#include "vyl/dictionary.h"
#include "vyl/hashtab.h"
#include "vyl/linklist.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Entry flags ("flags" of every stored entry). */
enum {
    OBJDATA_FLAG_PALETTE = 1, /* the entry has a "palette" entry */
    OBJDATA_FLAG_ROLE = 2,    /* a role item made by a filter; also the filter flag asking for them */
    OBJDATA_FLAG_AUDIO = 8,   /* a category names "Qex" or "Audio" */
    OBJDATA_FLAG_VORLEM = 16, /* a category names "Vorlem" */
};

/* One category: its name and its entries' dictionaries in name order.
   The entries of the database belong to the database; a filter's role
   items belong to the record. */
typedef struct _objdata_category {
    t_object ob;
    t_symbol *name;
    t_linklist *objects;
} t_objdata_category;

/* A filter answers true for an object that is listed. */
typedef long (*t_objdata_filter)(void *arg, t_symbol *name, t_symbol *digest, t_atom_long flags, t_symbol *role);

/* Builds the database from the interface folder of the current language
   and the packages; 0, or -1 without a readable lookup file there (the
   database then stays empty). */
long objdata_init(void);
/* The same with the application's lookup file in the folder given. */
long objdata_init_from(short interfaces);
/* Empties the database. */
void objdata_clear(void);

long objdata_ismemberofcategory(t_symbol *name, t_symbol *category);
/* The first entry of that name in the category (*entry, when given): 1,
   else 0 and *entry null. */
long objdata_getobjectbynameincategory(t_symbol *category, t_symbol *name, t_dictionary **entry);
/* The test of that search: the entry's "name" is the symbol. */
long objdata_findbyname(void *entry, void *name);
/* Puts an object with an entry into a category that exists (in name
   order; its palette categories name it too); an object already there
   changes nothing. */
void objdata_addobjecttocategory(t_symbol *name, t_symbol *category);
/* The badge kept for a category, or null; the database does not own
   badges (null forgets one). */
t_object *objdata_getcategorybadge(t_symbol *category);
void objdata_setcategorybadge(t_symbol *category, t_object *badge);
/* A new table from category name to t_objdata_category, which the
   caller frees; 0 while the database is empty. */
t_hashtab *objdata_performfilter(t_objdata_filter filter, void *arg, long flags, long rolecount, t_object **roles);

/* Orders two entries of a table of category records: "Basic" first, the
   others by byte-wise comparison of their names (true: a goes first). */
long objdata_categoryname_sort(void *a, void *b);
/* Sorted insertion tests (true: a goes before b): category records by
   name and entry dictionaries by "name", both ignoring case. */
long objdata_checkinsert_objcategory(void *a, void *b);
long objdata_checkinsert_objectname(void *a, void *b);

VYL_EXTERN_C_END

#endif
