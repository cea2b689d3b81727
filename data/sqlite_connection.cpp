/*
 * A connection to one database of the system's SQLite, and the rows of a
 * query read as text.  A query text is prepared once and kept for the next
 * run of the same text; values from outside reach a query only as bound
 * parameters, never inside its text.
 */
#include <cstring>

#include "sqlite_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/string_object.h"

namespace vyl::sqlite {

namespace {

/* Prepared statements kept per connection; more are made and finalised. */
constexpr size_t kKeptStatements = 64;
/* Waiting for another connection's write before a query gives up. */
constexpr int kBusyMilliseconds = 10000;

bool only_blanks(const char *text)
{
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r' && *text != ';')
            return false;
    return true;
}

int bind(sqlite3_stmt *statement, long argc, const t_atom *argv)
{
    const int wanted = sqlite3_bind_parameter_count(statement);
    for (int i = 0; i < wanted; ++i) {
        const int at = i + 1;
        const t_atom *a = i < argc ? argv + i : nullptr;
        int code = SQLITE_OK;
        if (!a || a->a_type == ATOMTYPE_NOTHING)
            code = sqlite3_bind_null(statement, at);
        else if (a->a_type == ATOMTYPE_LONG)
            code = sqlite3_bind_int64(statement, at, a->a_w.w_long);
        else if (a->a_type == ATOMTYPE_FLOAT)
            code = sqlite3_bind_double(statement, at, a->a_w.w_float);
        else if (a->a_type == ATOMTYPE_SYM && a->a_w.w_sym)
            code = sqlite3_bind_text(statement, at, a->a_w.w_sym->s_name, -1, SQLITE_STATIC);
        else if (atomisstring(a))
            code = sqlite3_bind_text(statement, at, string_getptr(reinterpret_cast<t_string *>(atom_getobj(a))), -1,
                                     SQLITE_TRANSIENT);
        else
            code = sqlite3_bind_null(statement, at);
        if (code != SQLITE_OK)
            return code;
    }
    return SQLITE_OK;
}

void read_fields(sqlite3_stmt *statement, Table &table)
{
    std::vector<std::string> names;
    const int count = sqlite3_column_count(statement);
    for (int c = 0; c < count; ++c) {
        const char *name = sqlite3_column_name(statement, c);
        names.emplace_back(name ? name : "");
    }
    table.set_fields(std::move(names));
}

void read_row(sqlite3_stmt *statement, Table &table)
{
    const int count = sqlite3_column_count(statement);
    for (int c = 0; c < count; ++c) {
        const unsigned char *text = sqlite3_column_text(statement, c);
        table.add_cell(text, text ? sqlite3_column_bytes(statement, c) : 0);
    }
}

/* Steps the statement to its end; its rows into the table when asked. */
int step_all(sqlite3_stmt *statement, Table *table)
{
    const bool rows = table && sqlite3_column_count(statement) > 0;
    if (rows)
        read_fields(statement, *table);
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW)
        if (rows)
            read_row(statement, *table);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

} // namespace

/* ---- Table ---- */

void Table::set_fields(std::vector<std::string> names)
{
    clear();
    names_ = std::move(names);
}

void Table::add_cell(const unsigned char *text, int bytes)
{
    if (!text) {
        offsets_.push_back(-1);
        return;
    }
    offsets_.push_back(static_cast<int64_t>(text_.size()));
    text_.append(reinterpret_cast<const char *>(text), static_cast<size_t>(bytes));
    text_.push_back('\0');
}

void Table::finish()
{
    cells_.clear();
    cells_.reserve(offsets_.size());
    for (int64_t at : offsets_)
        cells_.push_back(at < 0 ? nullptr : &text_[static_cast<size_t>(at)]);
}

void Table::clear()
{
    names_.clear();
    text_.clear();
    offsets_.clear();
    cells_.clear();
}

const char *Table::field_name(long field) const
{
    return field >= 0 && field < fields() ? names_[static_cast<size_t>(field)].c_str() : nullptr;
}

const char *Table::value(long record, long field) const
{
    if (record < 0 || record >= records() || field < 0 || field >= fields())
        return nullptr;
    return cells_[static_cast<size_t>(record * fields() + field)];
}

char **Table::record(long record)
{
    if (record < 0 || record >= records())
        return nullptr;
    return cells_.data() + record * fields();
}

/* ---- Connection ---- */

bool Connection::open(const std::string &file, bool readonly, std::string &error)
{
    close();
    const int flags = file.empty() ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY
                      : readonly   ? SQLITE_OPEN_READONLY
                                   : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int code =
        sqlite3_open_v2(file.empty() ? ":memory:" : file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    // SQLite opens any file and finds out at the first read that it is no
    // database: read its schema now.
    if (run("SELECT count(*) FROM sqlite_master", 0, nullptr, nullptr, error) != SQLITE_OK) {
        close();
        return false;
    }
    return true;
}

void Connection::close()
{
    forget_statements();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Connection::forget_statements()
{
    for (auto &kept : statements_)
        sqlite3_finalize(kept.second);
    statements_.clear();
}

/* A kept statement of a one-statement text, reset; else a new one that
   the caller finalises (tail then shows where the rest begins). */
sqlite3_stmt *Connection::prepared(const char *sql, const char **tail, int &code)
{
    auto kept = statements_.find(sql);
    if (kept != statements_.end()) {
        *tail = nullptr;
        code = SQLITE_OK;
        return kept->second;
    }
    sqlite3_stmt *statement = nullptr;
    code = sqlite3_prepare_v2(db_, sql, -1, &statement, tail);
    if (code != SQLITE_OK || !statement || !only_blanks(*tail))
        return statement;
    if (statements_.size() >= kKeptStatements)
        forget_statements();
    statements_.emplace(sql, statement);
    *tail = nullptr;
    return statement;
}

int Connection::run(const char *sql, long argc, const t_atom *argv, Table *table, std::string &error)
{
    if (!db_ || !sql) {
        error = "no database";
        return SQLITE_MISUSE;
    }
    if (table)
        table->clear();
    int code = SQLITE_OK;
    bool first = true;
    for (const char *text = sql; text && !only_blanks(text);) {
        const char *tail = nullptr;
        sqlite3_stmt *statement = prepared(text, &tail, code);
        const bool kept = tail == nullptr;
        if (code == SQLITE_OK && !statement) // a comment and nothing else
            break;
        if (code == SQLITE_OK && first)
            code = bind(statement, argc, argv);
        if (code == SQLITE_OK) {
            Table rows;
            code = step_all(statement, table ? &rows : nullptr);
            if (code == SQLITE_OK && table && rows.fields() > 0)
                std::swap(*table, rows); // its cells are pointed at below
        }
        if (code != SQLITE_OK)
            error = sqlite3_errmsg(db_);
        if (kept) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        } else {
            sqlite3_finalize(statement);
        }
        if (code != SQLITE_OK)
            break;
        first = false;
        text = tail;
    }
    if (table) {
        if (code != SQLITE_OK)
            table->clear();
        table->finish();
    }
    return code;
}

int64_t Connection::last_insert_id() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

} // namespace vyl::sqlite
