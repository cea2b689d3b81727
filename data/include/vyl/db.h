/*
 * The database interface: SQL databases opened by name, in memory or in a
 * file, queries whose rows come back as text, views that run their query
 * again on request, and the conversion of the date texts the rows hold
 * ("2019-03-05 10:20:30", local time) to and from seconds since 1904.
 * Databases, results and views are objects, freed with object_free (a
 * database with db_close).  Calls answer 0 for success and -1 for failure
 * unless said otherwise.
 */
#ifndef VYL_DB_H
#define VYL_DB_H

#include <stdarg.h>
#include <stdint.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct object t_database;
typedef struct object t_db_result;
typedef struct object t_db_view;

/* A query text may hold at most this many bytes after formatting. */
#define DB_QUERY_MAX 4095
/* db_open_ext's flag bit 0: the file is opened for reading only. */
#define DB_OPEN_FLAGS_READONLY 1

/* Once per process, before any database is used; later calls do nothing. */
VYL_EXPORT t_kernel_err db_init(void);

/* Opens the database named name, from the file at fullpath (any path form),
   or in memory when fullpath is NULL, into *db, freeing what *db held. */
VYL_EXPORT t_kernel_err db_open(t_symbol *name, const char *fullpath, t_database **db);
VYL_EXPORT t_kernel_err db_open_ext(t_symbol *name, const char *fullpath, t_database **db, long flags);
VYL_EXPORT t_kernel_err db_close(t_database **db);

/* Formatted queries (printf rules): a longer text than DB_QUERY_MAX is
   refused with "DB: Query Overrun!" in the system log.  With a result slot
   the rows come back in a new result the caller frees; a failed query
   leaves the slot NULL. */
VYL_EXPORT t_kernel_err db_query(t_database *db, t_db_result **result, const char *format, ...);
VYL_EXPORT t_kernel_err db_vquery(t_database *db, t_db_result **result, const char *format, va_list args);
/* The text as it is, of any length. */
VYL_EXPORT t_kernel_err db_query_direct(t_database *db, t_db_result **result, const char *text);
/* As db_query, without the engine's message when the query fails. */
VYL_EXPORT t_kernel_err db_query_silent(t_database *db, t_db_result **result, const char *format, ...);
VYL_EXPORT t_kernel_err db_query_getlastinsertid(t_database *db, long *id);
/* A table "things" with its id column "thing_id"; columns added to it. */
VYL_EXPORT t_kernel_err db_query_table_new(t_database *db, const char *table);
VYL_EXPORT t_kernel_err db_query_table_addcolumn(t_database *db, const char *table, const char *column,
                                                 const char *type, const char *flags);

VYL_EXPORT t_kernel_err db_transaction_start(t_database *db);
VYL_EXPORT t_kernel_err db_transaction_end(t_database *db);
VYL_EXPORT t_kernel_err db_transaction_flush(t_database *db);

/* A view keeps a query and runs it again for each db_view_getresult. */
VYL_EXPORT t_kernel_err db_view_create(t_database *db, const char *sql, t_db_view **view);
VYL_EXPORT t_kernel_err db_view_remove(t_database *db, t_db_view **view);
VYL_EXPORT t_kernel_err db_view_getresult(t_db_view *view, t_db_result **result);
VYL_EXPORT t_kernel_err db_view_setquery(t_db_view *view, char *sql);

/* Reading a result: records and fields count from 0; a NULL field reads as
   a NULL text and as 0.  db_result_nextrecord answers the fields of the
   next record (NULL after the last), db_result_reset starts again. */
VYL_EXPORT char **db_result_nextrecord(t_db_result *result);
VYL_EXPORT void db_result_reset(t_db_result *result);
VYL_EXPORT void db_result_clear(t_db_result *result);
VYL_EXPORT long db_result_numrecords(t_db_result *result);
VYL_EXPORT long db_result_numfields(t_db_result *result);
VYL_EXPORT char *db_result_fieldname(t_db_result *result, long field);
VYL_EXPORT char *db_result_string(t_db_result *result, long record, long field);
VYL_EXPORT long db_result_long(t_db_result *result, long record, long field);
VYL_EXPORT float db_result_float(t_db_result *result, long record, long field);
VYL_EXPORT uint32_t db_result_datetimeinseconds(t_db_result *result, long record, long field);

/* "%4u-%02u-%02u %02u:%02u:%02u" and seconds since 1904, local time; the
   text needs room for 20 bytes. */
VYL_EXPORT void db_util_stringtodate(const char *text, uint32_t *seconds);
VYL_EXPORT void db_util_datetostring(uint32_t seconds, char *text);

VYL_EXTERN_C_END

#endif
