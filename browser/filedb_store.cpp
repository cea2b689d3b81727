/*
 * The database file and its tables: made when missing, checked when
 * opened (a file that is no database, or one of another version, is kept
 * beside as ".bad", logged, and made anew), and the bound queries both
 * connections run.  Values reach SQL only as bound parameters.
 */
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "filedb_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"

namespace fs = std::filesystem;

namespace vyl::filedb {

namespace {

// IF NOT EXISTS leaves an existing table as it is, so a changed column reaches old files only if
// kSchemaVersion changes too and open_store builds anew. The index on _path and _filename serves
// the lookups in known_files.
const char *const kTables[] = {
    "CREATE TABLE IF NOT EXISTS _things (_id INTEGER PRIMARY KEY, _filename TEXT, _path TEXT, _name TEXT, "
    "_kind TEXT, _type TEXT, _typedesc TEXT, _desc TEXT, _tags TEXT, _text TEXT, _meta TEXT, _package TEXT, "
    "_icon TEXT, _status TEXT NOT NULL DEFAULT '', _added TEXT, _created TEXT, _modified TEXT, _aliasof TEXT, "
    "_refs TEXT, _filtertext TEXT, _size INTEGER)",
    "CREATE INDEX IF NOT EXISTS _things_place ON _things (_path, _filename)",
    "CREATE INDEX IF NOT EXISTS _things_name ON _things (_name)",
    "CREATE INDEX IF NOT EXISTS _things_kind ON _things (_kind)",
    "CREATE TABLE IF NOT EXISTS _environment (_key TEXT PRIMARY KEY, _value TEXT)",
    "CREATE TABLE IF NOT EXISTS _singletons (_pathname TEXT PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS _typed (_name TEXT PRIMARY KEY, _count INTEGER NOT NULL DEFAULT 0, _last TEXT)",
};

/* Whether the file holds the tables of this version (asked quietly: an
   older file may lack the table). */
bool current_version(t_database *db)
{
    // Logging is off for just this one query and must be turned on again before returning, or
    // later errors on this connection would stay silent.
    t_symbol *log = gensym("log");
    object_attr_setlong(db, log, 0);
    Values key;
    key.name("schemaversion");
    const std::string version = first_text(db, "SELECT _value FROM _environment WHERE _key = ?", key);
    object_attr_setlong(db, log, 1);
    return version == kSchemaVersion;
}

// The connection must be closed before this is called, as open_store does. Errors land in ec and
// stop nothing, so each step is tried whatever became of the one before.
void keep_as_bad(const std::string &file)
{
    std::error_code ec;
    const std::string bad = file + ".bad";
    // An earlier ".bad" is dropped first, so only the latest one is kept.
    fs::remove_all(bad, ec);
    fs::rename(file, bad, ec);
    // These are SQLite's side files for the old database; left behind, they would lie beside a new
    // database of the same name.
    fs::remove(file + "-wal", ec);
    fs::remove(file + "-shm", ec);
    // Still there if the rename failed; it has to go, or the new database would be opened on the
    // old file.
    if (fs::exists(file, ec))
        fs::remove_all(file, ec);
    cpost("file database: %s is no database of version %s; kept as %s, and a new one is built\n", file.c_str(),
          kSchemaVersion, bad.c_str());
}

// After the first failure the remaining statements are skipped. The version is written last, so it
// is stored only when every table and index statement succeeded.
bool make_tables(t_database *db)
{
    bool made = db_transaction_start(db) == 0;
    for (const char *sql : kTables)
        made = made && exec(db, sql);
    Values build, version;
    build.name("builddate").text(now_text());
    version.name("schemaversion").name(kSchemaVersion);
    made = made && exec(db, "INSERT OR REPLACE INTO _environment (_key, _value) VALUES (?, ?)", build) &&
           exec(db, "INSERT OR REPLACE INTO _environment (_key, _value) VALUES (?, ?)", version);
    // The transaction is ended first, even after a failure; with the operands swapped it would
    // stay open.
    return db_transaction_end(db) == 0 && made;
}

} // namespace

/* ---- Bound values ---- */

Values::~Values()
{
    // The atoms point to these string objects, so a Values must outlive the query it is bound to.
    for (t_object *s : strings_)
        object_free(s);
}

// For short values such as names, kinds and dates, held as symbols. Returning the object lets
// calls be chained in the order of the "?" marks.
Values &Values::name(const std::string &text)
{
    t_atom a;
    atom_setsym(&a, gensym(text.c_str()));
    atoms_.push_back(a);
    return *this;
}

// For longer or optional values, held as string objects that this Values owns. Without a text, or
// if no string can be made, an empty atom is still added, so the parameters after it keep their
// positions.
Values &Values::text(const std::optional<std::string> &text)
{
    t_atom a;
    a.a_type = ATOMTYPE_NOTHING;
    a.a_w.w_long = 0;
    if (text) {
        auto *s = reinterpret_cast<t_object *>(string_new(text->c_str()));
        if (s) {
            strings_.push_back(s);
            atom_setobj(&a, s);
        }
    }
    atoms_.push_back(a);
    return *this;
}

Values &Values::number(int64_t value)
{
    t_atom a;
    atom_setlong(&a, value);
    atoms_.push_back(a);
    return *this;
}

// True when the statement ran without error, which does not mean that it changed a row.
bool exec(t_database *db, const char *sql, Values &values)
{
    return db_query_bound(db, nullptr, sql, values.count(), values.atoms()) == 0;
}

bool exec(t_database *db, const char *sql)
{
    return db_query_bound(db, nullptr, sql, 0, nullptr) == 0;
}

// The query's status is dropped; the result stays null if none was made, so callers test it before
// freeing it. A result that is returned belongs to the caller.
t_db_result *select(t_database *db, const char *sql, Values &values)
{
    t_db_result *result = nullptr;
    db_query_bound(db, &result, sql, values.count(), values.atoms());
    return result;
}

std::string first_text(t_database *db, const char *sql, Values &values)
{
    t_db_result *result = select(db, sql, values);
    const char *text = db_result_string(result, 0, 0);
    // Copied into a string before the result is freed, so the answer does not depend on the
    // result's memory.
    std::string answer = text ? text : "";
    if (result)
        object_free(result);
    return answer;
}

/* ---- Dates ---- */

std::string date_text(int64_t unix_seconds)
{
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    // Local time, with tm_year counted from 1900 and tm_mon from 0, so year 100 and month 0 print
    // as 2000 and 01. The fixed widths make four-digit years sort by date as plain text.
    std::tm local{};
    if (!localtime_r(&t, &local))
        return "";
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string now_text()
{
    return date_text(static_cast<int64_t>(std::time(nullptr)));
}

/* ---- The file ---- */

t_database *open_store(const std::string &file)
{
    // Tries an existing file first and builds a new one only if that fails. The steps rely on
    // db_close leaving db null; null is also the answer when no database could be made.
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    t_database *db = nullptr;
    if (fs::exists(file, ec)) {
        db = open_connection(file);
        if (db && !current_version(db))
            db_close(&db);
        if (!db)
            keep_as_bad(file);
    }
    if (!db) {
        db = open_connection(file);
        // SQLite cannot switch to WAL inside a transaction, so this comes before make_tables. The
        // mode is stored in the file, so an existing database needs no such step.
        if (db && (!exec(db, "PRAGMA journal_mode = WAL") || !make_tables(db)))
            db_close(&db);
    }
    return db;
}

// Used by open_store and by the worker. The synchronous setting belongs to a connection and not to
// the file, so it is set at each opening.
t_database *open_connection(const std::string &file)
{
    t_database *db = nullptr;
    if (db_open(gensym("vyl-files"), file.c_str(), &db) != 0)
        return nullptr;
    // Written in WAL mode, a file stays whole at every commit without a
    // flush to disk for each one.
    exec(db, "PRAGMA synchronous = NORMAL");
    return db;
}

void delete_store(const std::string &file)
{
    std::error_code ec;
    // The empty suffix stands for the database file itself. A file that does not exist is no
    // error, and other failures are ignored through ec.
    for (const char *suffix : {"", "-wal", "-shm"})
        fs::remove(file + suffix, ec);
}

} // namespace vyl::filedb
