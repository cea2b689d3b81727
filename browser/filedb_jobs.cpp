/*
 * What the worker does to the tables: a folder's files compared with their
 * rows (a file of the same name, size and date keeps its row and the date
 * it was added; a changed one is read again; a vanished one loses its
 * row), single files, folders that left, tags, typed names and the rows of
 * the object classes.  Every value is a bound parameter.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "filedb_internal.h"
#include "vyl/internal/object.h"

namespace vyl::filedb {

namespace {

// The part of a stored row that a scan compares with the file on disk. A size of -1 matches no
// real file, so a row without a stored size is read again.
struct Known {
    int64_t id = 0;
    int64_t size = -1;
    std::string modified;
};

// Seventeen values are bound, in column order, and _status is a literal. write_row must bind in
// this same order, since parameters are matched by position alone.
const char *const kInsert =
    "INSERT INTO _things (_filename, _path, _name, _kind, _type, _typedesc, _desc, _tags, _text, _meta, _package, "
    "_status, _added, _created, _modified, _refs, _filtertext, _size) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?)";
// _filename, _path, _added and _status are not set here, so a file read again keeps them. The
// row's _id is the last parameter.
const char *const kUpdate =
    "UPDATE _things SET _name = ?, _kind = ?, _type = ?, _typedesc = ?, _desc = ?, _tags = ?, _text = ?, "
    "_meta = ?, _package = ?, _created = ?, _modified = ?, _refs = ?, _filtertext = ?, _size = ? WHERE _id = ?";

/* Runs a statement that answers the rows it touched ("RETURNING"):
   whether there were any. */
bool touched(t_database *db, const char *sql, Values &values)
{
    // exec would only tell whether the statement ran; counting the returned rows tells a delete
    // that found nothing from one that removed something.
    t_db_result *result = select(db, sql, values);
    const bool any = db_result_numrecords(result) > 0;
    if (result)
        object_free(result);
    return any;
}

// A null text becomes an empty string, so the two cannot be told apart afterwards; known_files
// asks db_result_string itself where the difference counts.
std::string field(t_db_result *result, long record, long index)
{
    const char *text = db_result_string(result, record, index);
    return text ? text : "";
}

// The rows of one folder keyed by file name, or just the row of one file when "only" is given. The
// place must have the form place_of gives, because _path is compared for equality.
std::map<std::string, Known> known_files(t_database *db, const std::string &place, const std::string *only)
{
    Values values;
    values.name(place);
    std::string sql = "SELECT _id, _filename, _size, _modified FROM _things WHERE _path = ? AND _filename IS NOT NULL";
    if (only) {
        sql += " AND _filename = ?";
        values.name(*only);
    }
    std::map<std::string, Known> known;
    t_db_result *result = select(db, sql.c_str(), values);
    for (long r = 0; r < db_result_numrecords(result); ++r) {
        Known k;
        k.id = db_result_long(result, r, 0);
        k.size = db_result_string(result, r, 2) ? db_result_long(result, r, 2) : -1;
        k.modified = field(result, r, 3);
        known.emplace(field(result, r, 1), k);
    }
    if (result)
        object_free(result);
    return known;
}

// True means that the statement ran, even if no row had this id.
bool remove_row(t_database *db, int64_t id)
{
    Values values;
    values.number(id);
    return exec(db, "DELETE FROM _things WHERE _id = ?", values);
}

// Updates the row that old points to, or inserts a new one when old is null. Only the insert binds
// now_text(), so the date added is set once. The size and date written here are what the next scan
// compares.
bool write_row(t_database *db, const Folder &folder, const Row &row, const Known *old)
{
    Values v;
    if (old) {
        v.name(row.name).name(row.kind).text(row.type).text(row.typedesc).text(row.desc).text(row.tags);
        v.text(row.text).text(row.meta).text(row.package).name(row.created).name(row.modified).text(row.refs);
        v.text(row.filtertext).number(row.size).number(old->id);
        return exec(db, kUpdate, v);
    }
    v.name(row.filename).name(folder.place).name(row.name).name(row.kind).text(row.type).text(row.typedesc);
    v.text(row.desc).text(row.tags).text(row.text).text(row.meta).text(row.package).name(now_text());
    v.name(row.created).name(row.modified).text(row.refs).text(row.filtertext).number(row.size);
    return exec(db, kInsert, v);
}

/* Size and date of a regular file; false for anything else. */
bool file_stamp(const std::string &posix, int64_t &size, std::string &modified)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as one; a folder, or a link
    // whose target is gone, does not.
    if (::stat(posix.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size = static_cast<int64_t>(info.st_size);
    modified = date_text(static_cast<int64_t>(info.st_mtim.tv_sec));
    return true;
}

/* One file against its row (old, or none): whether rows changed; a file
   read counts in the batch. */
bool compare_file(t_database *db, const Folder &folder, const std::string &filename, const Known *old, Batch *batch)
{
    Row probe;
    int64_t size = 0;
    std::string modified;
    // The kind is tested first, so a name that kind_of_file refuses costs no stat call.
    const bool kept =
        kind_of_file(filename, folder, probe) && file_stamp(folder.posix + "/" + filename, size, modified);
    // A file that is gone or not wanted loses its row; if it had none, nothing changes and the
    // answer is false.
    if (!kept)
        return old && remove_row(db, old->id);
    // Both must match. Against a row of size 100, a file now of 120 bytes is read again even if
    // its date is the same.
    if (old && old->size == size && old->modified == modified)
        return false;
    Row row;
    if (!read_file_row(folder, filename, row))
        return old && remove_row(db, old->id);
    const bool written = write_row(db, folder, row, old);
    if (batch)
        batch->wrote(written); // a full batch is committed here, with this row
    // With a batch, the write was already reported through wrote, which may have committed it;
    // answering true as well would mark the next batch as changed without cause. Without a batch,
    // this answer is the caller's only sign.
    return written && !batch;
}

/* The names of a folder's entries, or false when it cannot be read. */
bool folder_names(const std::string &posix, std::vector<std::string> &names)
{
    DIR *dir = opendir(posix.c_str());
    if (!dir)
        return false;
    // Names beginning with a dot are left out, "." and ".." among them, so index_folder treats
    // rows with such names as vanished.
    while (const dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    closedir(dir);
    // readdir promises no order; sorting makes scans go through the same files in the same order.
    std::sort(names.begin(), names.end());
    return true;
}

// Compares whole entries of a comma-separated list, skipping the spaces before each. In "synth,
// drum kit" the second entry runs from 7 to 15, so "drum kit" matches and "drum" does not.
bool has_tag(const std::string &tags, const std::string &tag)
{
    size_t start = 0;
    while (start <= tags.size()) {
        size_t end = tags.find(',', start);
        if (end == std::string::npos)
            end = tags.size();
        size_t a = tags.find_first_not_of(' ', start);
        // In a blank entry before a comma, the first character that is no space is that comma, so
        // a equals end and the entry is passed over.
        if (a != std::string::npos && a < end && tags.compare(a, end - a, tag) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

// Each file found is taken out of known, so what remains at the end are rows without a file. With
// rows a, b, c and files a, c, d, a row for d is added and that of b removed. False means the scan
// was cut short.
bool index_folder(t_database *db, const Folder &folder, Batch &batch, const std::atomic<bool> &stopping)
{
    std::vector<std::string> names;
    if (!folder_names(folder.posix, names)) {
        // A folder that cannot be listed is treated as gone, and the rows of its files go with it.
        batch.changed |= remove_place(db, folder.place);
        return true;
    }
    std::map<std::string, Known> known = known_files(db, folder.place, nullptr);
    for (const std::string &name : names) {
        // This must leave before the last loop: names not reached yet are still in known and would
        // lose their rows there.
        if (stopping)
            return false; // what is left keeps its rows until the next scan
        auto old = known.find(name);
        batch.changed |= compare_file(db, folder, name, old == known.end() ? nullptr : &old->second, &batch);
        // Erased only after compare_file, which was given a pointer into this entry.
        if (old != known.end())
            known.erase(old);
    }
    for (const auto &gone : known)
        batch.changed |= remove_row(db, gone.second.id);
    return true;
}

// Serves a new, a changed and a vanished file alike, since compare_file tells them apart. No batch
// is passed, so the answer itself says whether rows changed.
bool index_file(t_database *db, const Folder &folder, const std::string &filename)
{
    std::map<std::string, Known> known = known_files(db, folder.place, &filename);
    auto old = known.find(filename);
    return compare_file(db, folder, filename, old == known.end() ? nullptr : &old->second, nullptr);
}

bool remove_place(t_database *db, const std::string &place)
{
    Values values;
    values.name(place);
    return touched(db, "DELETE FROM _things WHERE _path = ? AND _filename IS NOT NULL RETURNING _id", values);
}

bool remove_file(t_database *db, const std::string &place, const std::string &filename)
{
    Values values;
    values.name(place).name(filename);
    return touched(db, "DELETE FROM _things WHERE _path = ? AND _filename = ? RETURNING _id", values);
}

// An empty list removes the rows of all files. The places to drop are gathered and the result
// freed first, so no delete runs while the query's result is still being read.
bool keep_places(t_database *db, const std::vector<std::string> &places)
{
    const std::set<std::string> kept(places.begin(), places.end());
    Values none;
    t_db_result *result = select(db, "SELECT DISTINCT _path FROM _things WHERE _filename IS NOT NULL", none);
    std::vector<std::string> gone;
    for (long r = 0; r < db_result_numrecords(result); ++r)
        if (!kept.count(field(result, r, 0)))
            gone.push_back(field(result, r, 0));
    if (result)
        object_free(result);
    bool changed = false;
    for (const std::string &place : gone)
        changed |= remove_place(db, place);
    return changed;
}

// The name may be a row's _name or its file name, hence bound twice, and every matching row of
// that kind is tagged. A row that has the tag already is passed over, so repeating the call
// changes nothing.
bool add_tag(t_database *db, const std::string &name, const std::string &kind, const std::string &tag)
{
    Values values;
    values.name(kind).name(name).name(name);
    t_db_result *result =
        select(db, "SELECT _id, _tags FROM _things WHERE _kind = ? AND (_name = ? OR _filename = ?)", values);
    bool changed = false;
    for (long r = 0; r < db_result_numrecords(result); ++r) {
        const std::string tags = field(result, r, 1);
        if (has_tag(tags, tag))
            continue;
        Values update;
        // Adding "c" to "a, b" gives "a, b, c"; an empty list becomes the tag alone, without a
        // leading comma.
        update.text(tags.empty() ? tag : tags + ", " + tag).number(db_result_long(result, r, 0));
        changed |= exec(db, "UPDATE _things SET _tags = ? WHERE _id = ?", update);
    }
    if (result)
        object_free(result);
    return changed;
}

// A first use stores a count of 1. The primary key on _name turns a repeat into an update, in
// which _count is the stored value and excluded._last the date just bound.
bool count_typed(t_database *db, const std::string &name)
{
    Values values;
    values.name(name).name(now_text());
    exec(db,
         "INSERT INTO _typed (_name, _count, _last) VALUES (?, 1, ?) "
         "ON CONFLICT (_name) DO UPDATE SET _count = _count + 1, _last = excluded._last",
         values);
    return false; // no row of the things changed
}

// Brings the object rows in line with the given pairs of name and alias: new names are inserted,
// changed aliases updated, and rows whose class is no longer listed removed.
bool update_objects(t_database *db, const std::vector<std::pair<std::string, std::string>> &classes)
{
    Values none;
    t_db_result *result =
        select(db, "SELECT _id, _name, _aliasof FROM _things WHERE _kind = 'object' AND _filename IS NULL", none);
    std::map<std::string, std::pair<int64_t, std::string>> known;
    for (long r = 0; r < db_result_numrecords(result); ++r)
        known.emplace(field(result, r, 1), std::make_pair(db_result_long(result, r, 0), field(result, r, 2)));
    if (result)
        object_free(result);
    bool changed = false;
    for (const auto &[name, alias] : classes) {
        auto old = known.find(name);
        // An empty alias is bound as no value, and field reads a missing value as empty, so the
        // comparison below finds no difference on the next run.
        std::optional<std::string> aliasof;
        if (!alias.empty())
            aliasof = alias;
        if (old == known.end()) {
            Values v;
            v.name(name).name(now_text()).text(aliasof);
            changed |= exec(db,
                            "INSERT INTO _things (_name, _kind, _package, _status, _added, _aliasof) "
                            "VALUES (?, 'object', 'Vyl', '', ?, ?)",
                            v);
            continue;
        }
        if (old->second.second != alias) {
            Values v;
            v.text(aliasof).number(old->second.first);
            changed |= exec(db, "UPDATE _things SET _aliasof = ? WHERE _id = ?", v);
        }
        known.erase(old);
    }
    for (const auto &gone : known)
        changed |= remove_row(db, gone.second.first);
    return changed;
}

// Recording a path twice or forgetting an unknown one changes nothing. The answer is always false
// because _things is not touched.
bool record_singleton(t_database *db, const std::string &pathname, bool keep)
{
    Values values;
    values.text(pathname);
    exec(db,
         keep ? "INSERT OR IGNORE INTO _singletons (_pathname) VALUES (?)"
              : "DELETE FROM _singletons WHERE _pathname = ?",
         values);
    return false;
}

// Rows without a _filename stay, among them the object classes that update_objects keeps.
bool remove_all_files(t_database *db)
{
    Values none;
    return touched(db, "DELETE FROM _things WHERE _filename IS NOT NULL RETURNING _id", none);
}

} // namespace vyl::filedb
