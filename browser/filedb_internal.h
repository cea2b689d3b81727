/*
 * What the file database's files share: the row of one thing, the folders
 * it indexes, the jobs its worker runs, the worker itself and the SQL the
 * two connections run.  The main thread resolves path ids and asks the
 * other layers; the worker sees only POSIX paths and database forms.
 */
#ifndef VYL_BROWSER_FILEDB_INTERNAL_H
#define VYL_BROWSER_FILEDB_INTERNAL_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vyl/internal/db.h"
#include "vyl/internal/filedb.h"
#include "vyl/pathobject.h"
#include "vyl/qelem.h"

namespace vyl::filedb {

/* The version of the tables; a file of another version is rebuilt. */
constexpr const char *kSchemaVersion = "1";
/* Files read or written in one transaction of the worker. */
constexpr int kFilesPerTransaction = 256;
/* Descriptions, texts and box texts are kept up to this many bytes. */
constexpr size_t kTextLimit = 4096;

/* A folder the database indexes, as the worker needs it. */
struct Folder {
    std::string posix;      /* on disk */
    std::string place;      /* its database form, the rows' "_path" */
    std::string kind;       /* every file gets this kind, when not empty */
    std::string package;    /* the rows' "_package", when not empty */
    bool clippings = false; /* patchers here are clippings */
};

/* One thing's row; an unset value is NULL. */
struct Row {
    std::string filename, name, kind;
    std::optional<std::string> type, typedesc, desc, tags, text, meta, refs, filtertext, package;
    std::string created, modified;
    int64_t size = 0;
};

/* The date text of the rows for seconds since 1970 ("" for none). */
std::string date_text(int64_t unix_seconds);
/* Now, as a date text. */
std::string now_text();

/* ---- Rows of files (file_rows.cpp) ---- */

/* The text of an atom that holds one: a symbol or a string object. */
bool text_of(const t_atom &a, std::string &out);

/* The kind a file of that name gets in the database, with its four-char
   type and the type's description; false when the database keeps no row
   for such files. */
bool kind_of_file(const std::string &filename, const Folder &folder, Row &row);
/* Whether the kind's rows take what the file holds (description, tags,
   texts), so that its content must be read. */
bool reads_content(const std::string &kind);
/* Fills the row from the file's bytes; bytes that do not parse leave the
   row as it was (a row without description). */
void describe(Row &row, const char *bytes, size_t size);
/* The whole row of a file on disk (its kind, dates, size and content);
   false when no row is kept for it. */
bool read_file_row(const Folder &folder, const std::string &filename, Row &row);

/* ---- Jobs of the worker ---- */

/* The transaction the worker keeps open.  Each file read and written
   counts; when kFilesPerTransaction have, `commit` ends the transaction
   (telling whether rows changed) and the next one begins. */
struct Batch {
    std::function<void(bool changed)> commit;
    int files = 0;
    bool changed = false;

    void wrote(bool row_changed)
    {
        changed |= row_changed;
        if (++files < kFilesPerTransaction)
            return;
        commit(changed);
        files = 0;
        changed = false;
    }
};

/* One piece of work for the worker, posted by the main thread. */
struct Job {
    enum Kind {
        folder,        /* index a folder's files */
        remove_folder, /* drop a folder's file rows */
        file,          /* index one file of a folder */
        remove_file,   /* drop one file's row */
        tag,           /* add a tag to rows by name and kind */
        typed,         /* count an object name typed */
        objects,       /* the object classes: rows of kind object */
        singleton,     /* record a user singleton (text) */
        forget_singleton,
        notifications, /* flag 0 holds "update" back, 1 lets it go */
        keep_places,   /* drop file rows of every other place */
        reset,         /* drop every file row */
    } kind = folder;
    Folder where;
    std::string name;  /* file name; tag: the name tagged; typed: the class */
    std::string text;  /* tag: the kind; singleton: the path name */
    std::string extra; /* tag: the tag */
    long flag = 0;
    std::vector<std::pair<std::string, std::string>> classes; /* name, alias of */
    std::vector<std::string> places;
};

/* The worker: a thread with its own connection that runs jobs in order,
   several to a transaction, and tells `changed` (from its thread) after
   each transaction that changed rows. */
class Worker {
public:
    Worker(std::string file, std::function<void()> changed);
    ~Worker();
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    void post(Job job);
    /* Jobs posted between hold and release run as one batch. */
    void hold();
    void release();
    /* Quitting: the current job ends at its next file, the rest is left. */
    void stop();
    /* Percent of the folders of this scan done, or -1 when idle. */
    long progress() const;
    bool busy() const;
    /* Waits until every job posted so far has run (for tests). */
    void wait_idle();

private:
    void run();
    bool take(std::deque<Job> &jobs);
    bool perform(t_database *db, const Job &job, Batch &batch);
    void finish_batch(t_database *db, bool changed);

    std::string file_;
    std::function<void()> changed_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    long held_ = 0;
    bool working_ = false;
    std::atomic<bool> stopping_{false};
    long folders_total_ = 0, folders_done_ = 0;
    bool quiet_ = false;         /* notifications held back */
    bool quiet_changes_ = false; /* rows changed while quiet */
    std::thread thread_;
};

/* ---- What the worker runs (filedb_jobs.cpp) ---- */

/* A folder's files: their changes go into the batch; false when
   `stopping` ended it early. */
bool index_folder(t_database *db, const Folder &folder, Batch &batch, const std::atomic<bool> &stopping);
/* The others answer whether rows changed. */
bool index_file(t_database *db, const Folder &folder, const std::string &filename);
bool remove_place(t_database *db, const std::string &place);
bool remove_file(t_database *db, const std::string &place, const std::string &filename);
bool keep_places(t_database *db, const std::vector<std::string> &places);
bool add_tag(t_database *db, const std::string &name, const std::string &kind, const std::string &tag);
bool count_typed(t_database *db, const std::string &name);
bool update_objects(t_database *db, const std::vector<std::pair<std::string, std::string>> &classes);
bool record_singleton(t_database *db, const std::string &pathname, bool keep);
bool remove_all_files(t_database *db);

/* ---- The tables (filedb_store.cpp) ---- */

/* The values bound to one query's parameters, in order.  Names that come
   back often (places, kinds, file names) go as symbols; texts that may be
   long and are seen once as string objects, freed with the values. */
class Values {
public:
    Values() = default;
    Values(const Values &) = delete;
    Values &operator=(const Values &) = delete;
    ~Values();

    Values &name(const std::string &text);
    Values &text(const std::optional<std::string> &text);
    Values &number(int64_t value);
    long count() const
    {
        return static_cast<long>(atoms_.size());
    }
    t_atom *atoms()
    {
        return atoms_.data();
    }

private:
    std::vector<t_atom> atoms_;
    std::vector<t_object *> strings_;
};

/* Runs bound SQL: true when it ran.  select answers the rows (the caller
   frees them), or null. */
bool exec(t_database *db, const char *sql, Values &values);
bool exec(t_database *db, const char *sql);
t_db_result *select(t_database *db, const char *sql, Values &values);

/* Opens the file (making it and its tables when missing); a file that is
   no database of this version is kept beside as ".bad" and made anew.
   The main connection, or null. */
t_database *open_store(const std::string &file);
/* Another connection to the file open_store made. */
t_database *open_connection(const std::string &file);
/* The first field of the first row, or "". */
std::string first_text(t_database *db, const char *sql, Values &values);
/* Deletes the file with its journal files. */
void delete_store(const std::string &file);

/* ---- The layer on the main thread ---- */

/* Everything the entry points share.  The main thread owns it; only the
   ready flag is set from other threads. */
struct Layer {
    t_filedb_hooks hooks = {};
    std::atomic<bool> ready{false};
    /* Folders of packages given with a kind, by path id: kind, package;
       and those given again since the last vyldb_config. */
    std::map<t_pathid, std::pair<std::string, std::string>> package_folders, package_pending;
    bool drop_on_quit = false;

    t_database *db = nullptr; /* the main connection: null without a database */
    std::string file;
    t_object *listener = nullptr;
    t_qelem *update = nullptr;
    std::unique_ptr<Worker> worker;
    bool scanning = false; /* the first scan was posted */
    std::map<t_pathid, Folder> folders;
    std::map<std::string, std::string> singletons; /* database form -> POSIX */
    long holds = 0;
};

Layer &layer();

/* ---- Places (filedb_places.cpp) ---- */

/* The folder behind a path id, with the package holding it; false when it
   has no name. */
bool resolve_folder(t_pathid path, Folder &folder);
/* A folder and file name of a path name (any form); `indexed` tells
   whether the folder is one the database reads. */
bool resolve_file(const char *pathname, Folder &folder, std::string &filename, bool *indexed = nullptr);
/* The database form of a POSIX path. */
std::string place_of(const std::string &posix);
/* Posts the indexing of a folder (kind and package when given). */
void post_folder(t_pathid path, const std::string &kind, const std::string &package);
/* Posts the first scan: the search path, the packages' folders, the user
   singletons, then the dropping of every other place. */
void post_first_scan();

} // namespace vyl::filedb

#endif
