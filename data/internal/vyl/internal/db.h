/*
 * The internal side of vyl/db.h.  The SQL engine is the nobox class
 * "sqlite" over the system's SQLite, with its results "sqlite_result" and
 * its views "sqlite_view"; the database interface looks its raw methods up
 * once by selector (db_init) and calls them directly:
 *
 *   "sqlite": made with attributes "@rambased" 0|1, "@readonly" 0|1,
 *   "@filename" path (POSIX), "@db" name, "@log" 0|1 (failed queries
 *   posted, 1 by default); without a file name, or with "@rambased" 1, the
 *   database lives in memory.  No object is made for a file that cannot be
 *   opened or is no database.
 *     "execstring" (sqlite, const char *sql, t_object **result) -> error
 *         every statement of the text runs; with a result slot, a new
 *         result with the rows of the last statement that has columns
 *         (NULL when the query fails)
 *     "execbound" (sqlite, const char *sql, long argc, t_atom *argv,
 *         t_object **result) -> error: the same, the atoms bound in order
 *         to the "?" of the first statement (long, float, symbol, string
 *         object; nothing binds NULL)
 *     "getlastinsertid" (sqlite, long *id) -> error
 *     "starttransaction", "endtransaction", "flush" (sqlite) -> error;
 *         transactions nest, the outermost end commits, "flush" commits
 *         and goes on in a new transaction
 *     "createview" (sqlite, t_symbol *sql) -> a new view, NULL for NULL
 *     "removeview" (sqlite, t_object *view): frees the view
 *   "sqlite_view": attribute "query" (symbol)
 *     "getresult" (view, t_symbol *) -> a new result of the query, or NULL
 *   "sqlite_result": every field read as text
 *     "nextrecord" (result) -> char **fields of the next record, or NULL
 *     "reset", "clear" (result); "numrecords", "numfields" (result) -> long
 *     "fieldnamebyindex" (result, long field) -> char *
 *     "valuebyindex" (result, long record, long field) -> char *, NULL for
 *         a NULL field
 */
#ifndef VYL_INTERNAL_DB_H
#define VYL_INTERNAL_DB_H

#include "vyl/db.h"

VYL_EXTERN_C_BEGIN

/* Registers "sqlite", "sqlite_result" and "sqlite_view" in "nobox"; later
   calls do nothing. */
void sqlite_initclass(void);

/* Runs the SQL text with the atoms bound to its parameters, so that values
   from outside never become part of the SQL: 0, or -1 (a null database, a
   failed query: the result slot is then NULL). */
t_kernel_err db_query_bound(t_database *db, t_db_result **result, const char *sql, long argc, t_atom *argv);

VYL_EXTERN_C_END

#endif
