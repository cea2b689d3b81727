/*
 * The files of one folder as the database knows them, for a menu: every
 * visible row of the folder by file name, limited to the wanted file
 * types or to the caller's own condition.  The folder and the types are
 * bound parameters; only the caller's condition is SQL.
 */
#include <string>

#include "filedb_internal.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyldb.h"

namespace vyl::filedb {

namespace {

std::string four_chars(uint32_t type)
{
    char text[8] = "";
    fileformat_typetostring(type, text);
    return text;
}

/* The caller's condition, when it gives one as a string object. */
std::string condition_text(t_vyldb_condition condition, short path)
{
    t_object *made = condition ? condition(nullptr, path) : nullptr;
    if (!made)
        return "";
    std::string text;
    if (object_classname(made) == gensym("string"))
        if (const char *s = string_getptr(reinterpret_cast<t_string *>(made)))
            text = s;
    object_free(made);
    return text;
}

} // namespace

long enumerate_path(short path, const uint32_t *types, short count, t_vyldb_condition condition, t_vyldb_listed listed,
                    void *context)
{
    Layer &l = layer();
    Folder folder;
    if (!l.db || !listed || !resolve_folder(path, folder))
        return 0;
    Values values;
    values.name(folder.place);
    std::string sql = "SELECT DISTINCT _filename, _type FROM _things WHERE _status = '' AND _path = ?";
    if (types && count > 0) {
        sql += " AND _type IN (";
        for (short i = 0; i < count; ++i) {
            sql += i ? ", ?" : "?";
            values.name(four_chars(types[i]));
        }
        sql += ")";
    } else if (const std::string extra = condition_text(condition, path); !extra.empty()) {
        sql += " AND (" + extra + ")";
    }
    sql += " ORDER BY _filename";
    t_db_result *result = select(l.db, sql.c_str(), values);
    long listed_count = 0;
    for (long r = 0; r < db_result_numrecords(result); ++r) {
        const char *name = db_result_string(result, r, 0);
        const char *type = db_result_string(result, r, 1);
        t_fourcc code = 0;
        if (type)
            fileformat_symtofiletype(gensym(type), &code);
        if (name) {
            listed(context, name, code);
            ++listed_count;
        }
    }
    if (result)
        object_free(result);
    return listed_count;
}

} // namespace vyl::filedb
