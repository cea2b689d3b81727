/*
 * The database interface: opening and closing databases, formatted and
 * direct queries, tables and transactions, all through the engine's
 * methods kept by db_init.  A formatted query longer than DB_QUERY_MAX
 * bytes is refused whole, never cut: a cut statement could do something
 * its caller never wrote.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "db_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/path_names.h"

using vyl::db::call;
using vyl::db::methods;

namespace {

// Shared by every query and transaction call below. It is reached through methods(), which treats
// a null execstring as "not filled yet".
vyl::db::Methods s_methods = {};

// A null object gives a null method, so when a helper object could not be made its entries stay
// null and nothing is looked up on it.
method lookup(t_object *x, const char *selector)
{
    return x ? zgetfn(x, gensym(selector)) : nullptr;
}

// Makes a temporary database object, reads the method pointers from it and from a view and a
// result, then frees it. When the object cannot be made, s_methods stays as it was and the next
// methods() call tries again.
void fill_methods()
{
    t_atom args[2];
    atom_setsym(args, gensym("@db"));
    atom_setsym(args + 1, gensym("template"));
    auto *db = static_cast<t_object *>(object_new_typed(_sym_(nobox), gensym("sqlite"), 2, args));
    if (!db)
        return;
    using Entry = std::pair<method vyl::db::Methods::*, const char *>;
    // Filled locally and copied to s_methods in one step at the end, so the early return above
    // leaves no half-filled table.
    vyl::db::Methods m = {};
    for (const Entry &e :
         {Entry{&vyl::db::Methods::execbound, "execbound"},
          Entry{&vyl::db::Methods::getlastinsertid, "getlastinsertid"},
          Entry{&vyl::db::Methods::starttransaction, "starttransaction"},
          Entry{&vyl::db::Methods::endtransaction, "endtransaction"}, Entry{&vyl::db::Methods::flush, "flush"},
          Entry{&vyl::db::Methods::createview, "createview"}, Entry{&vyl::db::Methods::removeview, "removeview"}})
        m.*e.first = lookup(db, e.second);
    // The view is made only to find getresult. This has to follow the loop, which supplies
    // createview and removeview, and come before the database is freed.
    auto *view = call<t_object *>(m.createview, db, gensym(""));
    m.getresult = lookup(view, "getresult");
    call<void>(m.removeview, db, view);
    auto *result = static_cast<t_object *>(object_new(_sym_(nobox), gensym("sqlite_result")));
    for (const Entry &e : {Entry{&vyl::db::Methods::nextrecord, "nextrecord"}, Entry{&vyl::db::Methods::reset, "reset"},
                           Entry{&vyl::db::Methods::clear, "clear"}, Entry{&vyl::db::Methods::numrecords, "numrecords"},
                           Entry{&vyl::db::Methods::numfields, "numfields"},
                           Entry{&vyl::db::Methods::fieldnamebyindex, "fieldnamebyindex"},
                           Entry{&vyl::db::Methods::valuebyindex, "valuebyindex"}})
        m.*e.first = lookup(result, e.second);
    if (result)
        object_free(result);
    // The query method last: its presence says the table is whole.
    m.execstring = lookup(db, "execstring");
    object_free(db);
    s_methods = m;
}

// Callers may pass a null slot when they want no rows. An old result in the slot is overwritten,
// not freed, so its owner must release it first.
void clear_slot(t_db_result **result)
{
    if (result)
        *result = nullptr;
}

// The text goes to the engine as it stands, with no formatting and no length check. Any nonzero
// answer from the engine becomes KERNEL_ERR_GENERIC.
t_kernel_err run(t_database *db, t_db_result **result, const char *text)
{
    clear_slot(result);
    method execstring = methods().execstring;
    if (!db || !text || !execstring)
        return KERNEL_ERR_GENERIC;
    return call<t_kernel_err>(execstring, db, text, result) == 0 ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

/* The formatted text, or false (logged) when it does not fit. */
bool format_query(char (&text)[DB_QUERY_MAX + 1], const char *format, va_list args)
{
    if (!format)
        return false;
    // vsnprintf returns the length the whole text needs, without the closing zero. A result of
    // DB_QUERY_MAX just fits the array; DB_QUERY_MAX + 1 means the last byte was cut, so the query
    // is refused. A negative result is a formatting error. The array is taken by reference so that
    // sizeof gives its full size, not a pointer's.
    const int written = std::vsnprintf(text, sizeof text, format, args);
    if (written >= 0 && written <= DB_QUERY_MAX)
        return true;
    cpost("DB: Query Overrun!\n");
    return false;
}

} // namespace

namespace vyl::db {

/* Filled at the first call after the engine's class exists, so that no
   call finds an empty table and reports a query it never ran. */
const Methods &methods()
{
    // Held while the table is filled, so nothing fill_methods runs may call methods() again on
    // this thread: the mutex is not recursive. Once execstring is set the table is not written
    // again.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (!s_methods.execstring)
        fill_methods();
    return s_methods;
}

} // namespace vyl::db

t_kernel_err db_init(void)
{
    methods();
    return KERNEL_ERR_NONE;
}

t_kernel_err db_open(t_symbol *name, const char *fullpath, t_database **db)
{
    return db_open_ext(name, fullpath, db, 0);
}

t_kernel_err db_open_ext(t_symbol *name, const char *fullpath, t_database **db, long flags)
{
    if (!db)
        return KERNEL_ERR_GENERIC;
    // On entry *db must be null or a live database, never uninitialized. The old database is
    // closed even when the open then fails, which leaves *db null.
    if (*db)
        object_free(*db);
    *db = nullptr;
    std::vector<t_atom> args;
    // Each attribute takes two atoms, key then value. A read-only open with a path passes four
    // pairs, 8 atoms; an open without a path passes only @db, 2 atoms.
    auto add = [&args](t_symbol *key, const t_atom &value) {
        t_atom a;
        atom_setsym(&a, key);
        args.push_back(a);
        args.push_back(value);
    };
    t_atom value;
    char conformed[MAX_PATH_CHARS];
    // A null path and an empty one differ: null skips the file attributes and the flags, while an
    // empty path is refused.
    if (fullpath) {
        if (!fullpath[0] || path_nameconform(fullpath, conformed, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0 ||
            !conformed[0])
            return KERNEL_ERR_GENERIC;
        atom_setlong(&value, 0);
        add(gensym("@rambased"), value);
        if (flags & DB_OPEN_FLAGS_READONLY) {
            atom_setlong(&value, 1);
            add(gensym("@readonly"), value);
        }
        atom_setsym(&value, gensym(conformed));
        add(gensym("@filename"), value);
    }
    atom_setsym(&value, name ? name : gensym(""));
    add(gensym("@db"), value);
    *db = static_cast<t_database *>(
        object_new_typed(_sym_(nobox), gensym("sqlite"), static_cast<long>(args.size()), args.data()));
    return *db ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

// Clearing the caller's pointer makes a second close do nothing.
t_kernel_err db_close(t_database **db)
{
    if (db && *db)
        object_free(*db);
    if (db)
        *db = nullptr;
    return KERNEL_ERR_NONE;
}

t_kernel_err db_query(t_database *db, t_db_result **result, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    t_kernel_err err = db_vquery(db, result, format, args);
    va_end(args);
    return err;
}

t_kernel_err db_vquery(t_database *db, t_db_result **result, const char *format, va_list args)
{
    clear_slot(result);
    char text[DB_QUERY_MAX + 1];
    if (!db || !format_query(text, format, args))
        return KERNEL_ERR_GENERIC;
    return run(db, result, text);
}

// The text is no format string: percent signs reach the engine unchanged, and DB_QUERY_MAX does
// not apply.
t_kernel_err db_query_direct(t_database *db, t_db_result **result, const char *text)
{
    return run(db, result, text);
}

t_kernel_err db_query_silent(t_database *db, t_db_result **result, const char *format, ...)
{
    clear_slot(result);
    char text[DB_QUERY_MAX + 1];
    va_list args;
    va_start(args, format);
    // Formatted before db is tested, so that va_end runs on every path.
    const bool fits = format_query(text, format, args);
    va_end(args);
    if (!db || !fits)
        return KERNEL_ERR_GENERIC;
    t_symbol *log = gensym("log");
    // The earlier setting is put back rather than a fixed 1, so a database that had logging off
    // keeps it off. No return may come between the two changes. An overlong query is still posted,
    // since format_query runs before this.
    const t_atom_long before = object_attr_getlong(db, log);
    object_attr_setlong(db, log, 0);
    t_kernel_err err = run(db, result, text);
    object_attr_setlong(db, log, before);
    return err;
}

t_kernel_err db_query_bound(t_database *db, t_db_result **result, const char *sql, long argc, t_atom *argv)
{
    clear_slot(result);
    method execbound = methods().execbound;
    if (!db || !sql || !execbound)
        return KERNEL_ERR_GENERIC;
    // The values travel beside the statement as atoms, so they are not formatted into it and do
    // not count towards DB_QUERY_MAX.
    return call<t_kernel_err>(execbound, db, sql, argc, argv, result) == 0 ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

t_kernel_err db_query_getlastinsertid(t_database *db, long *id)
{
    if (!db || !id)
        return KERNEL_ERR_GENERIC;
    call<t_kernel_err>(methods().getlastinsertid, db, id);
    return KERNEL_ERR_NONE;
}

t_kernel_err db_query_table_new(t_database *db, const char *table)
{
    if (!table)
        return KERNEL_ERR_GENERIC;
    // Drops one final "s" to name the key column: "voices" gives voice_id, "patches" gives
    // patche_id, and "data" gives data_id.
    std::string singular(table, strnlen(table, 255));
    if (!singular.empty() && singular.back() == 's')
        singular.pop_back();
    return db_query(db, nullptr, "CREATE TABLE IF NOT EXISTS %s ( %s_id INTEGER PRIMARY KEY NOT NULL )", table,
                    singular.c_str());
}

t_kernel_err db_query_table_addcolumn(t_database *db, const char *table, const char *column, const char *type,
                                      const char *flags)
{
    if (!table || !column || !type)
        return KERNEL_ERR_GENERIC;
    // SQLite has no IF NOT EXISTS for ADD COLUMN, so adding a column twice fails; the silent query
    // returns that error with logging off. Null flags need their own format, as %s must not be
    // given a null pointer.
    if (flags)
        return db_query_silent(db, nullptr, "ALTER TABLE %s ADD COLUMN %s %s %s", table, column, type, flags);
    return db_query_silent(db, nullptr, "ALTER TABLE %s ADD COLUMN %s %s", table, column, type);
}

t_kernel_err db_transaction_start(t_database *db)
{
    // The engine's own code is passed on here, not reduced to two values as in run. The cast gives
    // both branches the same type.
    return db && methods().starttransaction ? call<t_kernel_err>(methods().starttransaction, db)
                                            : t_kernel_err(KERNEL_ERR_GENERIC);
}

t_kernel_err db_transaction_end(t_database *db)
{
    return db && methods().endtransaction ? call<t_kernel_err>(methods().endtransaction, db)
                                          : t_kernel_err(KERNEL_ERR_GENERIC);
}

t_kernel_err db_transaction_flush(t_database *db)
{
    return db && methods().flush ? call<t_kernel_err>(methods().flush, db) : t_kernel_err(KERNEL_ERR_GENERIC);
}
