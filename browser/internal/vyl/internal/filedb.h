/*
 * The file database: an SQLite file of the search path's objects,
 * patchers, snippets and media (the tables "_things" and "_environment"),
 * kept current as folders change by a worker thread with its own
 * connection, and answering the file database's entry points
 * (vyl/internal/vyldb.h), which it installs.
 *
 * The file is $XDG_DATA_HOME/Tolvarn/<product folder>/Database/
 * vyl-files.sqlite, in WAL mode, so that queries on the main thread read
 * while the worker writes.
 */
#ifndef VYL_INTERNAL_FILEDB_H
#define VYL_INTERNAL_FILEDB_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* What the database needs of the layers that join it. */
typedef struct filedb_hooks {
    /* The logical name of the enabled package whose folder holds the
       folder; null for none. */
    t_symbol *(*package_of_folder)(short path);
} t_filedb_hooks;

/* Fills the file database's entry points and keeps the hooks. */
void filedb_install(const t_filedb_hooks *hooks);

/* Closes the database: the scan stops at its next file, the listener's
   clients hear "free", and a database asked to be dropped loses its file.
   The quit task; a later vyldb_new opens it again. */
void filedb_shutdown(void);

/* The database file's POSIX path (which need not exist yet). */
const char *filedb_filepath(void);

VYL_EXTERN_C_END

#endif
