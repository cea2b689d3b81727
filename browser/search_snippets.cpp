/*
 * Finding snippets: by name (at its start or after a word break), by the
 * objects they hold, by row id, or one snippet file's description; each
 * found one answers its "snippetinfo" with its row id and whether it is
 * read-only (outside the user's snippets folder) or a code-generation
 * snippet.  Every text reaches SQLite bound.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search_internal.h"
#include "vyl/collection.h"
#include "vyl/internal/db.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/registration.h"
#include "vyl/post.h"
#include "vyl/internal/types.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/snippets.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyldb.h"
#include "vyl/locatefile.h"

namespace {

// Ends in an open bracket that unibrowser_search_snippets_dosearch closes after the condition;
// this keeps the condition's OR parts under the kind and status tests. The columns are read by
// index: 0 file name, 1 folder, 2 row id, 3 meta.
const char *const kHead =
    "SELECT _filename, _path, _id, _meta FROM _things WHERE _kind IS 'snippetfile' AND _status IS '' AND (";

// Text and values grow together: each ? in sql has its value at the same position in params, so a
// new part must add both.
struct Condition {
    std::string sql;
    std::vector<std::string> params;
    void like(const char *column, const std::string &pattern)
    {
        // OR is left out at the very start and straight after a bracket. The escape character has
        // to be the backslash, since escape_likepattern writes it.
        sql += std::string(sql.empty() || sql.back() == '(' ? "" : " OR ") + column + " LIKE ? ESCAPE '\\'";
        params.push_back(pattern);
    }
    /* Names starting with the word or holding it after a break; objects
       held whose names do so. */
    void word(const std::string &w)
    {
        // One word adds nine values, five for _name and four for _refs. For osc the names tried
        // are osc%, % osc%, %.osc%, %-osc% and %\_osc%. Escaping first keeps a % in the search
        // text a plain character.
        const std::string t = escape_likepattern(w);
        sql += "(";
        for (const char *before : {"", "% ", "%.", "%-", "%\\_"})
            like("_name", before + t + "%");
        for (const char *before : {"%:", "%.", "%-", "%\\_"})
            like("_refs", before + t + "%");
        sql += ")";
    }
};

Condition condition_of(t_atom_long id, const std::string &text, long exact)
{
    // A row id wins over the text, and exact wins over the search by words.
    Condition c;
    if (id != 0) {
        c.sql = "_id IS ?";
        c.params.push_back(std::to_string(id));
        return c;
    }
    if (exact) {
        c.sql = "_name IS ?";
        c.params.push_back(text);
        // Here a held object's name has to fill the whole stretch between two colons: for osc,
        // :osc: matches and :osc2: does not.
        c.like("_refs", "%:" + escape_likepattern(text) + ":%");
        return c;
    }
    c.word(text);
    // The text low pass asks for the whole phrase, or low, or pass. One word alone is enough, so
    // more words find more snippets.
    if (text.find(' ') != std::string::npos)
        for (const std::string &w : unibrowser_search_split(text, " ")) {
            c.sql += " OR ";
            c.word(w);
        }
    return c;
}

bool is_gensnippet(const char *meta)
{
    // This reads the raw text without parsing it, so the blanks around the colon have to be
    // exactly these. A type that merely begins with zyv counts.
    return meta && std::string(meta).find("\"type\" : \"zyv") != std::string::npos;
}

/* A copy of the file's "patcher" -> "snippetinfo", or null. */
t_dictionary *snippetinfo_of(const char *filename, short folder)
{
    t_dictionary *file = nullptr;
    if (!filename || dictionary_read(filename, folder, &file) != 0 || !file)
        return nullptr;
    t_object *patcher = nullptr, *info = nullptr;
    t_dictionary *copy = nullptr;
    // The inner dictionaries belong to the file's, so the copy is made before that is freed. The
    // caller owns the copy.
    if (dictionary_getdictionary(file, gensym("patcher"), &patcher) == 0 && patcher &&
        dictionary_getdictionary(reinterpret_cast<t_dictionary *>(patcher), vyl::search::symbols().snippetinfo,
                                 &info) == 0 &&
        info)
        copy = dictionary_clone(reinterpret_cast<t_dictionary *>(info));
    object_free(file);
    return copy;
}

void describe(t_dictionary *info, const char *id, const char *meta, short folder)
{
    // A null id is stored as 0, the same value that means "no id" to
    // unibrowser_search_snippets_dosearch.
    dictionary_appendlong(info, gensym("id"), id ? std::atoll(id) : 0);
    // This flag and the next are written only when they hold; otherwise no entry is added.
    if (snippet_pathisreadonly(folder))
        dictionary_appendlong(info, gensym("readonly"), 1);
    if (is_gensnippet(meta))
        dictionary_appendlong(info, vyl::search::symbols().gensnippet, 1);
}

} // namespace

t_kernel_err unibrowser_search_snippets_dosearch(t_atom_long id, const char *text, t_dictionary *d, long exact)
{
    // An id of 0 means a search by text, which then must not be empty. With another id the text
    // may be null and exact is not looked at.
    if (!d || (id == 0 && (!text || !text[0])))
        return KERNEL_ERR_GENERIC;
    unibrowser_search_initclass();
    const Condition c = condition_of(id, text ? text : "", exact);
    t_object *result = nullptr;
    if (unibrowser_search_run(&result, kHead + c.sql + ")", c.params) != KERNEL_ERR_NONE || !result)
        return KERNEL_ERR_GENERIC;
    long stored = 0;
    for (long r = 0; r < db_result_numrecords(result); ++r) {
        const char *filename = db_result_string(result, r, 0), *place = db_result_string(result, r, 1);
        t_pathid folder = 0;
        char rest[MAX_PATH_CHARS] = "";
        // A row is used only if its place resolves to a folder with nothing left over in rest.
        // Other rows are skipped without failing the search, as are files that give no
        // snippetinfo.
        if (!filename || !place || path_frompathname(place, &folder, rest) != 0 || rest[0] || !folder)
            continue;
        t_dictionary *info = snippetinfo_of(filename, short(folder));
        if (!info)
            continue;
        describe(info, db_result_string(result, r, 2), db_result_string(result, r, 3), short(folder));
        // The key is the file name alone, so of two rows with one name in different folders the
        // later stays. Both are counted in stored, where only being above 0 matters.
        dictionary_deleteentry(d, gensym(filename));
        dictionary_appenddictionary(d, gensym(filename), reinterpret_cast<t_object *>(info));
        ++stored;
    }
    object_free(result);
    return stored > 0 ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

t_dictionary *unibrowser_search_getsnippetdictionary(const char *filename)
{
    char name[MAX_PATH_CHARS] = "";
    if (!filename || std::strlen(filename) > 2047)
        return nullptr;
    // From here on this copy is used instead of the argument, both to read the file and to match
    // _filename.
    std::snprintf(name, sizeof name, "%s", filename);
    t_pathid folder = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &folder, &type, nullptr, 0) != 0)
        return nullptr;
    t_dictionary *info = snippetinfo_of(name, short(folder));
    char full[MAX_PATH_CHARS] = "", place[MAX_PATH_CHARS] = "";
    if (!info || path_topathname(folder, "", full) != 0 || vyldb_pathname_conform(full, place) != 0) {
        if (info)
            object_free(info);
        return nullptr;
    }
    std::string where = place;
    // The query compares _path as a whole, so Wuz:/docs/ has to become Wuz:/docs; a lone / is
    // kept.
    while (where.size() > 1 && where.back() == '/') // as the rows' folders are written
        where.pop_back();
    t_object *result = nullptr;
    const std::string sql = "SELECT DISTINCT _id, _meta FROM _things WHERE _status IS '' AND _kind IS 'snippetfile' "
                            "AND _filename IS ? AND _path IS ?";
    // A file found on disk but without a visible row gives null too. The description has been read
    // by now, so this way out has to free it.
    if (unibrowser_search_run(&result, sql, {name, where}) != KERNEL_ERR_NONE || !result ||
        db_result_numrecords(result) < 1) {
        if (result)
            object_free(result);
        object_free(info);
        return nullptr;
    }
    // Only the first row is used. The caller owns the dictionary returned.
    describe(info, db_result_string(result, 0, 0), db_result_string(result, 0, 1), short(folder));
    object_free(result);
    return info;
}
