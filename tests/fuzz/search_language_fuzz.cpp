// Fuzzes the search language with arbitrary text as a search: the text is
// read into tokens, regrouped and normalised, and translated into the
// query a search of the file browser runs; the same text as a completion
// request of the search field gives the file-name and tag queries.  Whatever the text, every query written
// must prepare on an empty things table, so that an empty pair of
// parentheses or broken quoting is found as well as a crash.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/unibrowser_search.h"

namespace {

using vyl::fuzz::require;

sqlite3 *s_db = nullptr;

/* Whether SQLite takes the text as one statement, all of it. */
bool prepares(const std::string &sql)
{
    sqlite3_stmt *statement = nullptr;
    const char *rest = nullptr;
    const int rc = sqlite3_prepare_v2(s_db, sql.c_str(), static_cast<int>(sql.size()), &statement, &rest);
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK)
        return false;
    while (rest && *rest == ' ')
        ++rest;
    return !rest || !*rest;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_in_temp_home("vyl-fuzz-search");
    unibrowser_search_initclass();
    sqlite3_open(":memory:", &s_db);
    sqlite3_exec(s_db,
                 "CREATE TABLE _things (_id INTEGER PRIMARY KEY, _filename TEXT, _path TEXT, _name TEXT, "
                 "_kind TEXT, _type TEXT, _typedesc TEXT, _desc TEXT, _tags TEXT, _text TEXT, _meta TEXT, "
                 "_package TEXT, _icon TEXT, _status TEXT, _added TEXT, _created TEXT, _modified TEXT, "
                 "_aliasof TEXT, _refs TEXT, _filtertext TEXT); "
                 "CREATE TABLE _environment (_key TEXT, _value TEXT)",
                 nullptr, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    t_linklist *tokens = unibrowser_search_searchstring_to_tokenlist(text.c_str());
    require(tokens != nullptr);
    std::string normalised, sql;
    t_dictionary *elements = dictionary_new();
    if (unibrowser_search_query(tokens, normalised, elements, sql))
        require(prepares(sql));
    for (long mode : {0, 1}) {
        std::vector<std::string> params;
        std::string prefix;
        if (unibrowser_search_autocomplete_query(mode, text.c_str(), sql, params, prefix))
            require(prepares(sql));
    }
    object_free(elements);
    object_free(tokens);
    return 0;
}
