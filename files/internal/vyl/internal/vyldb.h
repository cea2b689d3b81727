/*
 * The file database's entry points: how the rest of the system tells the
 * database of the search path (browser/) about folders, files and typed
 * objects, and runs its queries.  The database lies above this layer and
 * fills the hook table when it starts; an entry whose hook is empty, like
 * one called while no database is open, does nothing and answers what a
 * missing database answers (given with each entry).
 *
 * Path names are in any form the path layer reads.  The database keeps
 * folders in its own form (vyldb_pathname_conform, also path type 10 of
 * path_nameconform).
 */
#ifndef VYL_INTERNAL_VYLDB_H
#define VYL_INTERNAL_VYLDB_H

#include <stdint.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The condition a menu's listing adds to its query (a string object the
   database frees, or NULL for none), asked with NULL and the folder. */
typedef struct object *(*t_vyldb_condition)(void *unused, short path);
/* One file of a folder listed for a menu: its name and four-char type. */
typedef void (*t_vyldb_listed)(void *context, const char *filename, uint32_t type);

typedef struct vyldb_hooks {
    void (*startup)(void);
    void (*new_database)(void);
    void (*update_setready)(long flag);
    void (*config)(void);
    long (*addfolder)(short path);
    long (*addfolder_kind_package)(short path, t_symbol *kind, t_symbol *package);
    void (*removefolder)(short path);
    long (*addfile)(const char *pathname);
    long (*removefile)(const char *pathname);
    void (*transaction_start)(void);
    void (*transaction_end)(void);
    void (*enablenotifications)(long flag);
    void (*tag)(const char *filename, const char *kind, t_symbol *tag);
    long (*object_typed)(t_object *unused, t_symbol *classname);
    void (*setdroponquit)(long flag);
    t_object *(*getlistener)(void);
    t_symbol *(*getpath)(void);
    long (*getprogress)(void);
    int32_t (*getstate)(void);
    t_kernel_err (*query_direct)(t_object **result, const char *sql);
    long (*search)(struct dictionary *result, struct dictionary *query);
    long (*search_or)(struct dictionary *result, long count, struct dictionary **queries);
    long (*reset)(void);
    void (*user_singleton_add)(const char *pathname);
    void (*user_singleton_remove)(const char *pathname);
    long (*user_singleton_exists)(const char *pathname);
    void (*user_singleton_drop)(void);
    void (*user_singleton_purge)(void);
    long (*enumerate_path)(short path, const uint32_t *types, short count, t_vyldb_condition condition,
                           t_vyldb_listed listed, void *context);
    t_kernel_err (*query_bound)(t_object **result, const char *sql, long argc, t_atom *argv);
} t_vyldb_hooks;

/* Installs the database's entries (NULL empties the table). */
void vyldb_sethooks(const t_vyldb_hooks *hooks);

/* Start-up: the layer is prepared right after db_init; the database is
   made or opened at the end of the start-up (never in a stand-alone
   application); indexing waits until the user folder is ready. */
void vyldb_startup(void);
void vyldb_new(void);
void vyldb_update_setready(long flag);
/* The package folders were scanned. */
void vyldb_config(void);

/* Folders of the search path, projects' folders of packages (their files
   get the kind and the package), and folders that left: 0 without a
   database, as when queued. */
long vyldb_addfolder(short path);
long vyldb_addfolder_kind_package(short path, t_symbol *kind, t_symbol *package);
void vyldb_removefolder(short path);
/* A file saved, created or deleted: 0 when queued, -1 without a database. */
long vyldb_addfile(const char *pathname);
long vyldb_removefile(const char *pathname);
/* Additions and removals between these reach the database as one batch. */
void vyldb_transaction_start(void);
void vyldb_transaction_end(void);
/* 0 before the vanished sub-folders of a changed folder are removed, 1
   after: the removals bring no notification of their own. */
void vyldb_enablenotifications(long flag);
/* Adds a tag to the rows of the kind named so ("patcher", "bpatcher"). */
void vyldb_tag(const char *filename, const char *kind, t_symbol *tag);
/* An object name was typed into a box: its use is counted.  0. */
long vyldb_object_typed(t_object *unused, t_symbol *classname);
/* 1: the database file is deleted at quit and rebuilt at the next start. */
void vyldb_setdroponquit(long flag);

/* The object clients attach to: "update" when rows changed, "free" when it
   goes; NULL without a database. */
t_object *vyldb_getlistener(void);
/* The database file's path name; the empty symbol without a database. */
t_symbol *vyldb_getpath(void);
/* Percent of the scan's folders done while a scan runs, else -1. */
long vyldb_getprogress(void);
/* -1 no database, 0 idle, 1 scanning, 2 waiting for the user folder. */
int32_t vyldb_getstate(void);

/* Runs SQL on the file database: 0 with a result the caller frees, or -1
   and no result.  vyldb_query formats first (at most 4,095 bytes). */
t_kernel_err vyldb_query_direct(t_object **result, const char *sql);
t_kernel_err vyldb_query(t_object **result, const char *format, ...);
/* The same with each "?" of the text bound to the next atom (symbols and
   string objects as text, numbers as numbers). */
t_kernel_err vyldb_query_bound(t_object **result, const char *sql, long argc, t_atom *argv);
/* Query dictionaries: column name -> LIKE pattern (or array of patterns
   that must all match), "%" the wildcard and "\" escaping a literal "_",
   "%" or "\"; "select" the columns answered, "distinct" 1.  The rows go
   under "results" of the result dictionary, one dictionary per row keyed
   by column name.  0, or -1 writing nothing. */
long vyldb_search(struct dictionary *result, struct dictionary *query);
long vyldb_search_or(struct dictionary *result, long count, struct dictionary **queries);
/* The query dictionary made from attribute text (dictionary_sprintf). */
long vyldb_search_sprintf(struct dictionary *result, const char *format, ...);
void vyldb_filter(void);
/* Drops every row and reads the search path again; 0. */
long vyldb_reset(void);

/* Files of the user folder added or removed one by one. */
void vyldb_user_singleton_add(const char *pathname);
void vyldb_user_singleton_remove(const char *pathname);
long vyldb_user_singleton_exists(const char *pathname);
void vyldb_user_singleton_drop(void);
/* Forgets the recorded files that are gone from disk. */
void vyldb_user_singleton_purge(void);

/* The database form of a path name into out (MAX_PATH_CHARS): "Wuz:/..."
   for the application's resources, "~/..." under the home folder, "./"
   for the application's folder, else absolute; 0. */
long vyldb_pathname_conform(const char *name, char *out);
/* With a "'" in the text: a new block (the caller frees it) with every "'"
   doubled, answer 1; otherwise the text itself, answer 0. */
long vyldb_escape_singlequotes(const char *text, char **out);
/* The text with every '"' doubled into out of size bytes: 0, or -1 (out
   empty) when it does not fit. */
long vyldb_escape_doublequotes(const char *text, char *out, long size);
/* The files of one folder for a menu, by name: each to `listed`, with the
   four-char types wanted (count 0: all) or else the condition's SQL; the
   number listed, 0 without a database. */
long vyldb_enumerate_path(short path, const uint32_t *types, short count, t_vyldb_condition condition,
                          t_vyldb_listed listed, void *context);

VYL_EXTERN_C_END

#endif
