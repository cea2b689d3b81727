/*
 * The file database's entry points as the rest of the system calls them
 * (vyl/internal/vyldb.h): folders, files, tags, typed names and user
 * singletons become jobs for the worker; without an open database each
 * does nothing and answers what a missing database answers.
 */
#include <sys/stat.h>

#include "filedb_internal.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/vyldb.h"

namespace vyl::filedb {

/* Defined with the life of the database (filedb.cpp) and with the queries
   (filedb_search.cpp, filedb_enumerate.cpp). */
void startup();
// These declarations are kept in step with the definitions by hand; a changed parameter list shows
// up only when linking.
void new_database();
void update_setready(long flag);
void setdroponquit(long flag);
t_object *getlistener();
t_symbol *getpath();
long getprogress();
int32_t getstate();
t_kernel_err query_direct(t_object **result, const char *sql);
t_kernel_err query_bound(t_object **result, const char *sql, long argc, t_atom *argv);
long search(t_dictionary *result, t_dictionary *query);
long search_or(t_dictionary *result, long count, t_dictionary **queries);
long enumerate_path(short path, const uint32_t *types, short count, t_vyldb_condition condition, t_vyldb_listed listed,
                    void *context);

namespace {

// Borrowed from the layer: null before new_database and after filedb_shutdown, so it must not be
// kept across calls.
Worker *worker()
{
    return layer().worker.get();
}

void post(Job job)
{
    // Without a worker the job is dropped silently, which lets callers post without checking
    // first.
    if (Worker *w = worker())
        w->post(std::move(job));
}

/* A job on the file a path name names; false without a database or when
   the name names no file. */
bool file_job(Job::Kind kind, const char *pathname, Job &job, bool *indexed = nullptr)
{
    job.kind = kind;
    // The worker is tested first, so without a database no path is resolved and `indexed` keeps
    // the value the caller gave it.
    return worker() && resolve_file(pathname, job.where, job.name, indexed);
}

/* A user singleton is recorded by its database form. */
std::string singleton_name(const Job &job)
{
    // This is the key of the layer's singletons map. Adding, removing and looking up all go
    // through here, because two spellings of one path would otherwise miss each other.
    return place_of(job.where.posix + "/" + job.name);
}

// Ends a round of addfolder_kind_package calls: a package folder not given again since the last
// round is removed. With 3 and 5 known and only 5 given again, 3 goes and 5 becomes the whole
// list.
void config()
{
    Layer &l = layer();
    for (const auto &[path, given] : l.package_folders)
        if (!l.package_pending.count(path))
            vyldb_removefolder(path);
    l.package_folders = std::move(l.package_pending);
    // A map that was moved from has no guaranteed content, so it is emptied explicitly for the
    // next round.
    l.package_pending.clear();
}

long addfolder(short path)
{
    // Before the first scan nothing needs posting, because that scan reads the search path itself.
    // The answer is 0 either way.
    if (layer().scanning)
        post_folder(path, "", "");
    return 0;
}

long addfolder_kind_package(short path, t_symbol *kind, t_symbol *package)
{
    Layer &l = layer();
    const std::pair<std::string, std::string> given(kind ? kind->s_name : "", package ? package->s_name : "");
    // Recorded even when no scan has been posted, so the first scan can find the folder; the
    // pending entry is what keeps it through the next config. Giving a path again replaces its
    // kind and package.
    l.package_folders[path] = given;
    l.package_pending[path] = given;
    if (l.scanning)
        post_folder(path, given.first, given.second);
    return 0;
}

void removefolder(short path)
{
    Layer &l = layer();
    if (!l.worker)
        return;
    Job job;
    job.kind = Job::remove_folder;
    // The folder remembered from indexing is preferred, as its place is the one the rows carry and
    // the path id need not resolve any more. It is copied before the erase, which ends the life of
    // the entry.
    auto known = l.folders.find(path);
    if (known != l.folders.end()) {
        job.where = known->second;
        l.folders.erase(known);
    } else if (!resolve_folder(path, job.where)) {
        return;
    }
    post(std::move(job));
}

/* A file of a folder the database reads, or a user singleton. */
long addfile(const char *pathname)
{
    Job job;
    bool indexed = false;
    if (!file_job(Job::file, pathname, job, &indexed))
        return -1;
    // A file outside the indexed folders is taken only when it is already a singleton, so
    // user_singleton_add has to come before addfile for it.
    if (!indexed && !layer().singletons.count(singleton_name(job)))
        return -1;
    post(std::move(job));
    return 0;
}

// Unlike addfile, this does not ask whether the folder is indexed. An answer of 0 means the job
// was posted, not that a row is already gone.
long removefile(const char *pathname)
{
    Job job;
    if (!file_job(Job::remove_file, pathname, job))
        return -1;
    post(std::move(job));
    return 0;
}

void transaction_start()
{
    if (Worker *w = worker()) {
        w->hold();
        // Counts the holds passed to the worker, so that starts may nest and each end can be
        // matched.
        ++layer().holds;
    }
}

void transaction_end()
{
    Layer &l = layer();
    // An end without a start is ignored: after two starts, three ends release twice and the third
    // does nothing.
    if (l.worker && l.holds > 0) {
        --l.holds;
        l.worker->release();
    }
}

// Travels through the queue like any other job, so it takes effect after the jobs posted before it
// and not at the moment of the call.
void enablenotifications(long flag)
{
    Job job;
    job.kind = Job::notifications;
    job.flag = flag;
    post(std::move(job));
}

void tag(const char *filename, const char *kind, t_symbol *tag)
{
    if (!filename || !kind || !tag)
        return;
    // The job copies all three texts, so the caller's strings need not outlive the call.
    Job job;
    job.kind = Job::tag;
    job.name = filename;
    job.text = kind;
    job.extra = tag->s_name;
    post(std::move(job));
}

long object_typed(t_object *, t_symbol *classname)
{
    if (!classname || !classname->s_name[0])
        return 0;
    Job job;
    job.kind = Job::typed;
    job.name = classname->s_name;
    post(std::move(job));
    return 0;
}

long reset()
{
    Layer &l = layer();
    if (!l.worker)
        return 0;
    Job job;
    job.kind = Job::reset;
    // Must be posted before the new scan: the worker runs jobs in order, and the other way round
    // it would drop the rows just read.
    post(std::move(job));
    // Without an earlier scan only the rows are dropped, and the first scan fills them in when the
    // user folder is ready.
    if (l.scanning) {
        l.folders.clear();
        post_first_scan();
    }
    return 0;
}

/* ---- User singletons: files of the user folder indexed one by one ---- */

void forget(const std::string &name, const std::string &posix)
{
    // Two jobs, as a singleton has both a record and a file row. The record is dropped even when
    // the path no longer resolves; the row's job needs a path that does.
    Job record;
    record.kind = Job::forget_singleton;
    record.text = name;
    post(std::move(record));
    Job row;
    if (file_job(Job::remove_file, posix.c_str(), row))
        post(std::move(row));
}

void user_singleton_add(const char *pathname)
{
    Job file;
    if (!file_job(Job::file, pathname, file))
        return;
    // Worked out while the job is still whole; the last post moves its texts away.
    const std::string name = singleton_name(file);
    layer().singletons[name] = file.where.posix + "/" + file.name;
    Job record;
    record.kind = Job::singleton;
    record.text = name;
    post(std::move(record));
    post(std::move(file));
}

void user_singleton_remove(const char *pathname)
{
    Layer &l = layer();
    Job file;
    if (!file_job(Job::remove_file, pathname, file))
        return;
    auto known = l.singletons.find(singleton_name(file));
    if (known == l.singletons.end())
        return;
    // Both arguments refer into the map entry, so the erase has to wait until forget has returned.
    forget(known->first, known->second);
    l.singletons.erase(known);
}

long user_singleton_exists(const char *pathname)
{
    // Only carries the resolved path here and is never posted; the answer comes from the map in
    // memory, without a query.
    Job file;
    return file_job(Job::file, pathname, file) && layer().singletons.count(singleton_name(file)) ? 1 : 0;
}

// Forgets each singleton whose POSIX path the predicate accepts. Only erase's return value may
// carry the loop on, because the erased iterator is no longer valid.
template <typename Gone>
void forget_singletons(Gone gone)
{
    Layer &l = layer();
    for (auto it = l.singletons.begin(); it != l.singletons.end();) {
        if (!gone(it->second)) {
            ++it;
            continue;
        }
        forget(it->first, it->second);
        it = l.singletons.erase(it);
    }
}

void user_singleton_drop()
{
    forget_singletons([](const std::string &) { return true; });
}

void user_singleton_purge()
{
    forget_singletons([](const std::string &posix) {
        struct stat info {};
        // Any failure of stat counts as gone, not only a missing file.
        return ::stat(posix.c_str(), &info) != 0;
    });
}

} // namespace

} // namespace vyl::filedb

void filedb_install(const t_filedb_hooks *hooks)
{
    using namespace vyl::filedb;
    // Null hooks install an empty table, replacing one set earlier.
    layer().hooks = hooks ? *hooks : t_filedb_hooks{};
    // Zeroed first, so an entry not assigned below is null.
    t_vyldb_hooks entries = {};
    entries.startup = startup;
    entries.new_database = new_database;
    entries.update_setready = update_setready;
    entries.config = config;
    entries.addfolder = addfolder;
    entries.addfolder_kind_package = addfolder_kind_package;
    entries.removefolder = removefolder;
    entries.addfile = addfile;
    entries.removefile = removefile;
    entries.transaction_start = transaction_start;
    entries.transaction_end = transaction_end;
    entries.enablenotifications = enablenotifications;
    entries.tag = tag;
    entries.object_typed = object_typed;
    entries.setdroponquit = setdroponquit;
    entries.getlistener = getlistener;
    entries.getpath = getpath;
    entries.getprogress = getprogress;
    entries.getstate = getstate;
    entries.query_direct = query_direct;
    entries.query_bound = query_bound;
    entries.search = search;
    entries.search_or = search_or;
    entries.reset = reset;
    entries.user_singleton_add = user_singleton_add;
    entries.user_singleton_remove = user_singleton_remove;
    entries.user_singleton_exists = user_singleton_exists;
    entries.user_singleton_drop = user_singleton_drop;
    entries.user_singleton_purge = user_singleton_purge;
    entries.enumerate_path = enumerate_path;
    vyldb_sethooks(&entries);
}
