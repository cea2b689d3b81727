/*
 * The life of the file database: prepared at start-up, made or opened at
 * its end (a row per object class first, then the worker reads the search
 * path once the user folder is ready), told to the listener's clients and
 * to the application object after each batch of changes, and closed at
 * quit, when a database asked to be dropped loses its file.
 */
#include <cstdlib>
#include <mutex>

#include "filedb_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/defer.h"
#include "vyl/internal/types.h"
#include "vyl/path_names.h"
#include "vyl/quittask.h"
#include "vyl/systhread.h"

namespace vyl::filedb {

namespace {

// Set once registration has succeeded and never cleared, so a database opened again after a
// shutdown reuses the class.
t_class *s_listener_class = nullptr;

struct listener_object {
    t_object ob;
};

void *listener_new()
{
    return object_alloc(s_listener_class);
}

// Runs from both startup and new_database; the check on s_listener_class makes a repeated call
// harmless. The pointer is stored only when registration succeeds, so after a failure the next
// call tries again.
void prepare()
{
    if (s_listener_class)
        return;
    t_class *c = class_new("filedb_listener", as_method(listener_new), nullptr, sizeof(listener_object), nullptr, 0);
    if (c && class_register(_sym_(nobox), c) == KERNEL_ERR_NONE)
        s_listener_class = c;
}

// An empty XDG_DATA_HOME counts as unset. With only HOME=/home/u set, the answer is
// "/home/u/.local/share".
std::string data_home()
{
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data)
        return data;
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share";
}

std::string database_file()
{
    return data_home() + "/" VYL_MAKER_FOLDER "/" + path_uservylfoldername() + "/Database/vyl-files.sqlite";
}

/* After a batch of changes, on the main thread: clients run their queries
   again, and the application's menus of snippets are made anew. */
void tell_changed(void *)
{
    Layer &l = layer();
    // The listener exists only between new_database and filedb_shutdown, and s_thing is null while
    // no object is bound to the symbol, so each receiver is checked by itself.
    if (l.listener)
        object_notify(l.listener, gensym("update"), nullptr);
    if (t_object *application = gensym("vyl")->s_thing)
        object_method(application, gensym("dbupdated"));
}

/* Every class of the box namespace, with the class an alias stands for. */
std::vector<std::pair<std::string, std::string>> box_classes()
{
    std::vector<std::pair<std::string, std::string>> classes;
    t_hashtab *table = class_namespace_fromsym(_sym_(box));
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (!table || hashtab_getkeys(table, &count, &names) != KERNEL_ERR_NONE)
        return classes;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *found = nullptr;
        if (!names[i] || hashtab_lookup(table, names[i], &found) != KERNEL_ERR_NONE || !found)
            continue;
        t_symbol *real = class_nameget(reinterpret_cast<t_class *>(found));
        // The second text stays empty when the name is the class's own. A class "button" with the
        // alias "b" gives ("b", "button") and ("button", "").
        classes.emplace_back(names[i]->s_name, real && real != names[i] ? real->s_name : "");
    }
    sysmem_freeptr(names);
    return classes;
}

// Brings back the singletons recorded in the database, so that addfile and the user_singleton
// calls know them before the scan has run. A name that does not convert to a POSIX path is
// skipped.
void load_singletons(Layer &l)
{
    Values none;
    t_db_result *result = select(l.db, "SELECT _pathname FROM _singletons", none);
    for (long r = 0; r < db_result_numrecords(result); ++r)
        if (const char *name = db_result_string(result, r, 0)) {
            char posix[MAX_PATH_CHARS];
            if (path_nameconform(name, posix, PATH_STYLE_SLASH, PATH_TYPE_BOOT) == 0)
                l.singletons.emplace(name, posix);
        }
    if (result)
        object_free(result);
}

void quit_task(void *)
{
    filedb_shutdown();
}

void start_when_ready(void *, t_symbol *, short, t_atom *)
{
    // Checked here and not only by the caller: a deferred call runs later, when the database may
    // be closed or the scan already posted.
    if (layer().db && !layer().scanning)
        post_first_scan();
}

} // namespace

Layer &layer()
{
    // Allocated on first use and never destroyed, so no destructor of the layer or its worker runs
    // at process exit; filedb_shutdown does the closing instead.
    static Layer &l = *new Layer;
    return l;
}

void startup()
{
    prepare();
}

void new_database()
{
    Layer &l = layer();
    prepare();
    // A second call while a database is open changes nothing; after filedb_shutdown the same call
    // opens one again.
    if (l.db)
        return;
    l.file = database_file();
    l.db = open_store(l.file);
    if (!l.db) {
        cpost("file database: cannot open %s\n", l.file.c_str());
        return;
    }
    l.listener = static_cast<t_object *>(object_new(_sym_(nobox), gensym("filedb_listener")));
    l.update = qelem_new(nullptr, as_method(tell_changed));
    // The worker's callback holds its own copy of the pointer, so its thread never reads the
    // layer, which belongs to the main thread. Setting the qelem moves tell_changed over to the
    // main thread.
    t_qelem *update = l.update;
    l.worker = std::make_unique<Worker>(l.file, [update] { qelem_set(update); });
    load_singletons(l);
    Job objects;
    objects.kind = Job::objects;
    objects.classes = box_classes();
    // Posted ahead of any scan; the worker runs jobs in order, so the object rows come first.
    l.worker->post(std::move(objects));
    // Keeps the quit task installed once, however often a database is closed and opened again.
    static std::once_flag quit;
    std::call_once(quit, [] { quittask_install(as_method(quit_task), nullptr); });
    path_uservylfolder(); // tells whether the user folder is ready
    // Covers a user folder that became ready before the database was open, when start_when_ready
    // found no database and did nothing. The scanning flag prevents a second scan if one was
    // posted meanwhile.
    if (l.ready && !l.scanning)
        post_first_scan();
}

void update_setready(long flag)
{
    // The exchange lets only the first nonzero call through. The flag is never lowered, not even
    // by filedb_shutdown, so a database opened later can scan at once.
    if (!flag || layer().ready.exchange(true))
        return;
    // Said from the thread that copied the user folder, too.
    if (systhread_ismainthread())
        start_when_ready(nullptr, nullptr, 0, nullptr);
    else
        defer_low(nullptr, as_method(start_when_ready), nullptr, 0, nullptr);
}

void setdroponquit(long flag)
{
    // Ignored without an open database, so it has to follow new_database; filedb_shutdown clears
    // the flag again.
    if (layer().db)
        layer().drop_on_quit = flag != 0;
}

t_object *getlistener()
{
    return layer().listener;
}

t_symbol *getpath()
{
    Layer &l = layer();
    char name[MAX_PATH_CHARS];
    if (!l.db || path_nameconform(l.file.c_str(), name, PATH_STYLE_SYSTEM, PATH_TYPE_ABSOLUTE) != 0)
        return gensym("");
    return gensym(name);
}

long getprogress()
{
    Layer &l = layer();
    // Answers -1 before the first scan is posted and also when the worker is idle.
    return l.worker && l.scanning ? l.worker->progress() : -1;
}

// -1 without a database, 2 while the open database still waits for its first scan, 1 while the
// worker is busy, 0 once it has nothing to do.
int32_t getstate()
{
    Layer &l = layer();
    if (!l.db)
        return -1;
    if (!l.scanning)
        return 2;
    return l.worker && l.worker->busy() ? 1 : 0;
}

t_kernel_err query_direct(t_object **result, const char *sql)
{
    if (result)
        *result = nullptr;
    Layer &l = layer();
    if (!l.db || db_query_direct(l.db, result, sql) != 0) {
        // A failed query may have left an object behind; it is freed and the pointer cleared, so
        // the caller owns a result only after KERNEL_ERR_NONE.
        if (result && *result)
            object_free(*result);
        if (result)
            *result = nullptr;
        return KERNEL_ERR_GENERIC;
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err query_bound(t_object **result, const char *sql, long argc, t_atom *argv)
{
    if (result)
        *result = nullptr;
    Layer &l = layer();
    if (!l.db || db_query_bound(l.db, result, sql, argc, argv) != 0) {
        if (result && *result)
            object_free(*result);
        if (result)
            *result = nullptr;
        return KERNEL_ERR_GENERIC;
    }
    return KERNEL_ERR_NONE;
}

} // namespace vyl::filedb

void filedb_shutdown(void)
{
    using namespace vyl::filedb;
    Layer &l = layer();
    if (!l.db)
        return;
    // The worker goes first: its callback sets the qelem freed next, and its own connection should
    // be gone before the file may be deleted.
    l.worker.reset(); // the scan stops at its next file
    if (l.update)
        qelem_free(l.update);
    l.update = nullptr;
    if (l.listener)
        object_free(l.listener);
    l.listener = nullptr;
    db_close(&l.db);
    // Comes after both connections are closed, since the file and its journal files are deleted
    // from disk.
    if (l.drop_on_quit)
        delete_store(l.file);
    l.drop_on_quit = false;
    l.scanning = false;
    l.folders.clear();
    l.singletons.clear();
    // Holds belong to the worker just destroyed; with the count at zero, a late transaction_end
    // does not release a hold the next worker never had.
    l.holds = 0;
}

const char *filedb_filepath(void)
{
    // The static string keeps the returned pointer valid until the next call. The path is worked
    // out afresh and needs no open database.
    static std::string file;
    file = vyl::filedb::database_file();
    return file.c_str();
}
