/*
 * Running a search on the file database: the head of the query (visible
 * files, the open projects' items, never folders; reference pages only
 * when asked for by kind), the translated condition, the rows as
 * dictionaries with the normalised text and the terms beside them; and
 * the object of the day, the same all day.
 */
#include <algorithm>
#include <ctime>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "search_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/db.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/snippets.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyldb.h"

namespace {

/* The most the database layer runs as one query. */
constexpr size_t kLongestQuery = 4095;

// The text stops inside two open brackets: head() adds the open projects' statuses and then closes
// both. The column names become the keys of each row in db_result_to_dictionary.
const char *const kHead = "SELECT DISTINCT _filename, _kind, _type, _typedesc, _added, _created, _modified, _tags, "
                          "_path, _name, _desc, _package, _icon FROM _things WHERE (_filename IS NOT NULL AND "
                          "(_status IS ''";
// Column order counts: unibrowser_search_ootd reads the name at index 0 and the description at
// index 1. The inner SELECT keeps only objects that have a visible reference page in one of the
// listed packages.
const char *const kOotd =
    "SELECT _name, _desc FROM _things WHERE _status IS '' AND _kind IS 'object' AND _aliasof IS NULL AND _name IN "
    "(SELECT _name from _things WHERE _kind IS 'reffile' AND _status IS '' AND _package in ('Vyl', 'Qex', "
    "'Vorlem', 'Vyl for Sorn') AND (_path LIKE 'Wuz:/docs%'))";

// With a project called Demo open, the brackets read (_status IS '' OR _status IS 'project:Demo')
// AND _kind NOT IN ('folder', 'application')) AND. The text ends in an operator, so a condition
// has to follow; unibrowser_search_query gives up when none is written.
std::string head()
{
    std::string text = kHead;
    unibrowser_search_addprojectstatus(text);
    return text + ") AND _kind NOT IN ('folder', 'application')) AND ";
}

bool names_a_key(const std::string &normalised)
{
    // The keys are looked for anywhere in the text, groups included, so one of them lifts the
    // exclusion of reference pages for the whole search.
    for (const char *key : {"kind:", "collection:", "lastadded:"})
        if (normalised.find(key) != std::string::npos)
            return true;
    return false;
}

/* Today's local midnight, in seconds. */
std::time_t midnight()
{
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    if (!localtime_r(&now, &day))
        return now;
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    // With -1, mktime works out whether daylight saving holds at midnight. On a day when the
    // clocks change, the flag copied from now could move the result by an hour, and the seed taken
    // from it would change during the day.
    day.tm_isdst = -1;
    return std::mktime(&day);
}

/* The search of a token list, run: its status. */
t_kernel_err run_search(t_linklist *tokens, t_dictionary *into)
{
    std::string normalised, sql;
    std::vector<std::string> params;
    // Owned here until the last append hands it to the result dictionary, so the failure path has
    // to free it and the success path must not.
    t_dictionary *elements = dictionary_new();
    t_object *result = nullptr;
    // A search whose keys write no condition fails here as well, before anything in the result
    // dictionary has been touched.
    if (!unibrowser_search_query(tokens, normalised, elements, sql, &params) ||
        unibrowser_search_run(&result, sql, params) != KERNEL_ERR_NONE || !result) {
        object_free(elements);
        return KERNEL_ERR_GENERIC;
    }
    db_result_to_dictionary(result, into);
    object_free(result);
    // The old entry goes first, here and below, so that a dictionary used for a second search
    // holds one set of results.
    dictionary_deleteentry(into, vyl::search::symbols().optimized);
    dictionary_appendstring(into, vyl::search::symbols().optimized, normalised.c_str());
    dictionary_deleteentry(into, vyl::search::symbols().elements);
    dictionary_appenddictionary(into, vyl::search::symbols().elements, reinterpret_cast<t_object *>(elements));
    return KERNEL_ERR_NONE;
}

} // namespace

bool unibrowser_search_query(t_linklist *tokens, std::string &normalised, t_dictionary *elements, std::string &sql,
                             std::vector<std::string> *params)
{
    unibrowser_search_optimize(tokens, normalised, elements, nullptr);
    // The test is needed because pop_back on an empty string is undefined.
    if (!normalised.empty())
        normalised.pop_back();
    t_unibrowser_queryinfo record(tokens, false);
    // The head is kept apart from where, which the parser appends to; querystring() joins the two
    // and adds the order and limit.
    record.head = head();
    if (!names_a_key(normalised))
        record.head += " (_kind NOT IN ('reffile', 'tutorial', 'vignette')) AND ";
    if (unibrowser_search_parse(record, nullptr) != 0)
        return false;
    // Both outputs are filled before the length is tested, so they are set even when a query that
    // is too long makes the answer false. The length counts the placeholders, not the values bound
    // to them.
    sql = record.querystring();
    if (params)
        *params = record.params;
    return sql.size() <= kLongestQuery;
}

t_kernel_err unibrowser_search_dosearch(const char *text, t_dictionary *result)
{
    if (!result)
        return KERNEL_ERR_GENERIC;
    unibrowser_search_initclass();
    t_linklist *tokens = unibrowser_search_searchstring_to_tokenlist(text);
    if (!tokens)
        return KERNEL_ERR_GENERIC;
    // A null or blank text gives an empty list, which is an error here and not a search for
    // everything.
    const t_kernel_err err =
        linklist_getsize(tokens) > 0 ? run_search(tokens, result) : t_kernel_err(KERNEL_ERR_GENERIC);
    object_free(tokens);
    return err;
}

void db_result_to_dictionary(t_object *result, t_dictionary *into)
{
    t_atomarray *rows = atomarray_new(0, nullptr);
    if (!rows || !into)
        return;
    // From here on the array owns its rows and frees them with itself, which is why the loop never
    // frees a row.
    atomarray_flags(rows, ATOMARRAY_FLAG_FREECHILDREN);
    const long fields = db_result_numfields(result);
    for (long r = 0; r < db_result_numrecords(result); ++r) {
        t_dictionary *row = dictionary_new();
        for (long f = 0; f < fields; ++f) {
            const char *name = db_result_fieldname(result, f);
            // A NULL column is stored as an empty text, so a named field has an entry in every
            // row.
            const char *value = db_result_string(result, r, f);
            if (name)
                dictionary_appendstring(row, gensym(name), value ? value : "");
        }
        t_atom a;
        atom_setobj(&a, row);
        atomarray_appendatom(rows, &a);
    }
    dictionary_deleteentry(into, vyl::search::symbols().sqlresult);
    dictionary_appendatomarray(into, vyl::search::symbols().sqlresult, reinterpret_cast<t_object *>(rows));
}

long unibrowser_search_ootd(t_dictionary *into)
{
    t_object *result = nullptr;
    const long err = vyldb_query_direct(&result, kOotd);
    const long count = db_result_numrecords(result);
    if (err == 0 && count > 0 && into) {
        // A generator of its own, so that nobody else's sequence restarts;
        // seeded by the day, each row tried once in the day's order.
        std::mt19937 generator(static_cast<std::mt19937::result_type>(midnight()));
        std::vector<long> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), generator);
        // Names without a snippet are passed over until the first that has one. If none has, the
        // dictionary stays as it was and the query's status is still returned.
        for (long r : order) {
            const char *name = db_result_string(result, r, 0);
            if (!name || !snippet_exists_forobjectname(gensym(name)))
                continue;
            const char *desc = db_result_string(result, r, 1);
            dictionary_deleteentry(into, gensym("name"));
            dictionary_appendstring(into, gensym("name"), name);
            dictionary_deleteentry(into, gensym("description"));
            dictionary_appendstring(into, gensym("description"), desc ? desc : "");
            break;
        }
    }
    if (result)
        object_free(result);
    return err;
}

// Appends inside a bracket that the caller has opened and closes afterwards. A project named it's
// adds OR _status IS 'project:it''s'.
void unibrowser_search_addprojectstatus(std::string &text)
{
    // The symbol may have nothing bound to it, or an object of another class, so both are ruled
    // out before the list calls.
    auto *projects = reinterpret_cast<t_linklist *>(gensym("##currently_open_projects##")->s_thing);
    if (!projects || object_classname(projects) != gensym("linklist"))
        return;
    for (t_atom_long i = 0; i < linklist_getsize(projects); ++i) {
        t_symbol *name = object_attr_getsym(linklist_getindex(projects, i), gensym("name"));
        if (name)
            text += " OR _status IS 'project:" + escape_singlequotes(name->s_name) + "'";
    }
}
