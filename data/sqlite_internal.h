/*
 * What the files of the SQL engine classes share: the record of a result
 * (every row of a query read as text, NULL kept apart from an empty text),
 * a connection that runs query texts into such records with its prepared
 * statements kept for the next run of the same text, and the making of
 * result and view objects.
 */
#ifndef VYL_DATA_SQLITE_INTERNAL_H
#define VYL_DATA_SQLITE_INTERNAL_H

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "vyl/internal/db.h"

namespace vyl::sqlite {

/* The rows of one query as text.  Cells are kept in one buffer; a cell
   that is NULL has no text at all. */
class Table {
public:
    void set_fields(std::vector<std::string> names);
    void add_cell(const unsigned char *text, int bytes);
    /* Called once every cell is in: makes the pointers the readers get. */
    void finish();
    void clear();

    long fields() const
    {
        return static_cast<long>(names_.size());
    }
    long records() const
    {
        return names_.empty() ? 0 : static_cast<long>(offsets_.size() / names_.size());
    }
    const char *field_name(long field) const;
    const char *value(long record, long field) const;
    /* The cells of one record, field after field, or null out of range. */
    char **record(long record);

private:
    std::vector<std::string> names_;
    std::string text_;
    std::vector<int64_t> offsets_; /* -1 for NULL */
    std::vector<char *> cells_;
};

/* One open database.  Not shared between threads: each thread that works
   on a database file opens its own. */
class Connection {
public:
    Connection() = default;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection()
    {
        close();
    }

    /* A file (created unless read-only) or, for an empty name, memory.  A
       file that is no database is refused.  false with the reason. */
    bool open(const std::string &file, bool readonly, std::string &error);
    void close();
    bool is_open() const
    {
        return db_ != nullptr;
    }

    /* Runs every statement of the text; the rows of the last one that has
       columns go into the table (when one is given).  The values bind to
       the "?" of the first statement, in order.  0, or the engine's error
       code with its message in `error`. */
    int run(const char *sql, long argc, const t_atom *argv, Table *table, std::string &error);
    int64_t last_insert_id() const;

private:
    sqlite3_stmt *prepared(const char *sql, const char **tail, int &code);
    void forget_statements();

    sqlite3 *db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *> statements_;
};

/* A new "sqlite_result" holding the table's rows (the table is left empty). */
t_object *result_new(Table &table);
/* A new view of the database for the query (which may be empty). */
t_object *view_new(t_object *database, t_symbol *query);
/* Runs a query of a view on its database: 0 with a new result, else -1. */
t_kernel_err database_runquery(t_object *database, const char *sql, t_object **result);
/* A view freed on its own leaves its database's list; a database that goes
   first detaches its views, which then answer no result. */
void database_dropview(t_object *database, t_object *view);
void view_detach(t_object *view);

void result_initclass();
void view_initclass();

} // namespace vyl::sqlite

#endif
