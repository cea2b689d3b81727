/*
 * The SQL engine class "sqlite": one open database of the system's SQLite,
 * in memory or in a file, driven by the raw methods vyl/internal/db.h lists.
 * A database made for a file that cannot be opened, or that holds no
 * database, is refused (no object).  Views made by a database are detached
 * from it when it goes, so that a view kept longer answers no result
 * instead of reaching a freed database.
 */
#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "sqlite_internal.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

// Held through a pointer and made with new, because its members need constructors and destructors
// that raw object memory would not run.
struct Engine {
    vyl::sqlite::Connection connection;
    // Views made by sqlite_createview and not yet removed. They are detached, not freed, when the
    // database goes.
    std::set<t_object *> views;
    long depth = 0; /* transactions begun and not ended */
};

// The object header must stay first: the casts between t_object and sqlite_object depend on it.
// The attributes reach the other fields by offset.
struct sqlite_object {
    t_object ob;
    t_symbol *name;
    t_symbol *filename;
    t_atom_long rambased;
    t_atom_long readonly;
    t_atom_long log;
    Engine *engine;
};

t_class *s_sqlite_class = nullptr;

// Recognises a database by its class's message list, so null, an object of another class, or a
// call before the class is registered gives null instead of a wrong cast.
sqlite_object *as_database(t_object *o)
{
    return o && s_sqlite_class && o->o_messlist == s_sqlite_class->c_messlist + 1 ? reinterpret_cast<sqlite_object *>(o)
                                                                                  : nullptr;
}

void report(sqlite_object *x, const std::string &error, const char *sql)
{
    if (x->log)
        object_error(&x->ob, "sqlite: %s (in \"%.200s\")", error.c_str(), sql ? sql : "");
}

// The SQL of the methods and of database_runquery goes through here. A null result means the
// caller wants no rows, so no table is collected; otherwise *result is null on every failure.
t_kernel_err run(sqlite_object *x, const char *sql, long argc, t_atom *argv, t_object **result)
{
    if (result)
        *result = nullptr;
    if (!x->engine || !sql)
        return KERNEL_ERR_GENERIC;
    vyl::sqlite::Table table;
    std::string error;
    if (x->engine->connection.run(sql, argc, argv, result ? &table : nullptr, error) != SQLITE_OK) {
        report(x, error, sql);
        return KERNEL_ERR_GENERIC;
    }
    if (result)
        *result = vyl::sqlite::result_new(table);
    return KERNEL_ERR_NONE;
}

t_kernel_err sqlite_execstring(sqlite_object *x, const char *sql, t_object **result)
{
    return run(x, sql, 0, nullptr, result);
}

t_kernel_err sqlite_execbound(sqlite_object *x, const char *sql, long argc, t_atom *argv, t_object **result)
{
    return run(x, sql, argc, argv, result);
}

t_kernel_err sqlite_getlastinsertid(sqlite_object *x, long *id)
{
    if (!id || !x->engine)
        return KERNEL_ERR_GENERIC;
    *id = static_cast<long>(x->engine->connection.last_insert_id());
    return KERNEL_ERR_NONE;
}

// Transactions nest by counting, and only the outermost pair reaches SQLite: start, start, end,
// end sends BEGIN on the first call and COMMIT on the fourth.
t_kernel_err sqlite_starttransaction(sqlite_object *x)
{
    if (!x->engine)
        return KERNEL_ERR_GENERIC;
    // A connection that writes takes the write lock at once, so that two
    // connections never both read and then wait for each other.
    if (x->engine->depth == 0 && run(x, x->readonly ? "BEGIN" : "BEGIN IMMEDIATE", 0, nullptr, nullptr) != 0)
        return KERNEL_ERR_GENERIC;
    // Counted only after BEGIN has succeeded, so a failed start must not be paired with an end.
    ++x->engine->depth;
    return KERNEL_ERR_NONE;
}

t_kernel_err sqlite_endtransaction(sqlite_object *x)
{
    if (!x->engine || x->engine->depth == 0)
        return KERNEL_ERR_GENERIC;
    // An inner end reports success although nothing is committed yet; the outcome is known only at
    // the outermost end.
    if (--x->engine->depth > 0)
        return KERNEL_ERR_NONE;
    if (run(x, "COMMIT", 0, nullptr, nullptr) == 0)
        return KERNEL_ERR_NONE;
    // SQLite can leave a transaction open after a failed COMMIT, and the next BEGIN would then be
    // refused. The depth is already 0, so the work is given up here.
    run(x, "ROLLBACK", 0, nullptr, nullptr);
    return KERNEL_ERR_GENERIC;
}

// Commits the work so far and opens a new transaction at the same depth, so the ends still owed by
// callers keep matching. Outside a transaction there is nothing to do, which counts as success.
t_kernel_err sqlite_flush(sqlite_object *x)
{
    if (!x->engine || x->engine->depth == 0)
        return KERNEL_ERR_NONE;
    // The depth is kept on failure, so the outermost sqlite_endtransaction still tries its own
    // COMMIT.
    if (run(x, "COMMIT", 0, nullptr, nullptr) != 0)
        return KERNEL_ERR_GENERIC;
    return run(x, x->readonly ? "BEGIN" : "BEGIN IMMEDIATE", 0, nullptr, nullptr);
}

t_object *sqlite_createview(sqlite_object *x, t_symbol *sql)
{
    if (!sql || !x->engine)
        return nullptr;
    t_object *view = vyl::sqlite::view_new(&x->ob, sql);
    if (view)
        x->engine->views.insert(view);
    return view;
}

void sqlite_removeview(sqlite_object *x, t_object *view)
{
    // Only a view still in the set is freed, so a view of another database or one already removed
    // is ignored. Erasing comes first, so the set never holds a freed view.
    if (!view || !x->engine || !x->engine->views.erase(view))
        return;
    object_free(view);
}

bool open_storage(sqlite_object *x)
{
    // The rambased flag wins over a filename; a missing or empty filename also means memory.
    const bool in_memory = x->rambased || !x->filename || !x->filename->s_name[0];
    std::string error;
    if (x->engine->connection.open(in_memory ? "" : x->filename->s_name, x->readonly != 0, error))
        return true;
    if (x->log)
        object_error(&x->ob, "sqlite: cannot open %s: %s", x->filename ? x->filename->s_name : "", error.c_str());
    return false;
}

// Also runs when sqlite_new gives up, possibly before an engine exists, hence the null test.
void sqlite_free(sqlite_object *x)
{
    if (!x->engine)
        return;
    // Views must be detached while the engine still exists; afterwards the set that lists them is
    // gone.
    for (t_object *view : x->engine->views)
        vyl::sqlite::view_detach(view);
    delete x->engine;
    x->engine = nullptr;
}

void *sqlite_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<sqlite_object *>(object_alloc(s_sqlite_class));
    if (!x)
        return nullptr;
    // Set before the attributes are read, so errors are posted unless the caller turns logging
    // off.
    x->log = 1;
    // The attributes must be in place before open_storage, which takes the filename, rambased and
    // readonly values from the object.
    attr_args_process(x, static_cast<short>(argc), argv);
    x->engine = new (std::nothrow) Engine;
    if (!x->engine || !open_storage(x)) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// Binds an attribute straight to a field, with no accessors. Changing the filename later only
// stores it: storage is opened in sqlite_new alone.
void add_attribute(t_class *c, const char *name, t_symbol *type, size_t offset)
{
    class_addattr(c, attr_offset_new(name, type, 0, nullptr, nullptr, static_cast<long>(offset)));
}

} // namespace

namespace vyl::sqlite {

// Unlike run, this requires a place for the result, and it clears that place even when the object
// is not a database.
t_kernel_err database_runquery(t_object *database, const char *sql, t_object **result)
{
    sqlite_object *x = as_database(database);
    if (!result)
        return KERNEL_ERR_GENERIC;
    *result = nullptr;
    return x ? run(x, sql, 0, nullptr, result) : t_kernel_err(KERNEL_ERR_GENERIC);
}

// Forgets a view without freeing it, so that sqlite_free does not later detach a view that is
// gone.
void database_dropview(t_object *database, t_object *view)
{
    if (sqlite_object *x = as_database(database); x && x->engine)
        x->engine->views.erase(view);
}

} // namespace vyl::sqlite

void sqlite_initclass(void)
{
    if (s_sqlite_class)
        return;
    t_class *c = class_new("sqlite", as_method(sqlite_new), as_method(sqlite_free), sizeof(sqlite_object), nullptr,
                           ATOMTYPE_GIMME, 0);
    if (!c)
        return;
    add_attribute(c, "db", _sym_(symbol), offsetof(sqlite_object, name));
    add_attribute(c, "filename", _sym_(symbol), offsetof(sqlite_object, filename));
    add_attribute(c, "rambased", _sym_(long), offsetof(sqlite_object, rambased));
    add_attribute(c, "readonly", _sym_(long), offsetof(sqlite_object, readonly));
    add_attribute(c, "log", _sym_(long), offsetof(sqlite_object, log));
    // ATOMTYPE_CANT methods receive raw C arguments with no type checking, so callers must match
    // each function's signature exactly.
    class_addmethod(c, as_method(sqlite_execstring), "execstring", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sqlite_execbound), "execbound", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sqlite_getlastinsertid), "getlastinsertid", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sqlite_starttransaction), "starttransaction", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sqlite_endtransaction), "endtransaction", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sqlite_flush), "flush", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sqlite_createview), "createview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sqlite_removeview), "removeview", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    // From here on as_database can recognise objects, and a repeated call of this function returns
    // at once.
    s_sqlite_class = c;
    vyl::sqlite::result_initclass();
    vyl::sqlite::view_initclass();
}
