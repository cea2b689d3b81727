/*
 * Searches by query dictionary: each key that names a column of "_things"
 * gives one LIKE pattern (or an array of patterns, all of which must
 * match), "\" escaping a literal "_", "%" or "\"; "select" names the
 * columns answered and "distinct" 1 drops repeated rows.  Patterns are
 * bound parameters, and only known column names enter the SQL.  The rows
 * come back under "results", one dictionary per row keyed by column name.
 */
#include <set>
#include <string>
#include <vector>

#include "filedb_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace vyl::filedb {

namespace {

const char *const kColumns[] = {"_id",    "_filename", "_path",     "_name",    "_kind",    "_type",      "_typedesc",
                                "_desc",  "_tags",     "_text",     "_meta",    "_package", "_icon",      "_status",
                                "_added", "_created",  "_modified", "_aliasof", "_refs",    "_filtertext"};

bool is_column(const char *name)
{
    for (const char *column : kColumns)
        if (std::string(column) == name)
            return true;
    return false;
}

bool pattern_of(const t_atom &a, std::string &out)
{
    if (text_of(a, out))
        return true;
    if (a.a_type == ATOMTYPE_LONG) {
        out = std::to_string(a.a_w.w_long);
        return true;
    }
    return false;
}

/* The atoms of an entry: an array's, or the entry itself. */
std::vector<t_atom> atoms_of(t_dictionary *d, t_symbol *key)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, key, &count, &atoms) != KERNEL_ERR_NONE || !atoms)
        return {};
    if (count == 1 && atomisatomarray(atoms)) {
        long inner = 0;
        t_atom *items = nullptr;
        atomarray_getatoms(static_cast<t_atomarray *>(atom_getobj(atoms)), &inner, &items);
        return std::vector<t_atom>(items, items + inner);
    }
    return std::vector<t_atom>(atoms, atoms + count);
}

/* The SELECT a query dictionary asks for, with its patterns bound. */
std::string sql_of(t_dictionary *query, Values &values)
{
    std::string columns, conditions;
    for (const t_atom &a : atoms_of(query, gensym("select")))
        if (a.a_type == ATOMTYPE_SYM && is_column(a.a_w.w_sym->s_name))
            columns += (columns.empty() ? "" : ", ") + std::string(a.a_w.w_sym->s_name);
    if (columns.empty())
        for (const char *column : kColumns)
            columns += (columns.empty() ? "" : ", ") + std::string(column);
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(query, &count, &keys) == KERNEL_ERR_NONE) {
        for (long i = 0; i < count; ++i) {
            if (!is_column(keys[i]->s_name))
                continue;
            for (const t_atom &a : atoms_of(query, keys[i])) {
                std::string pattern;
                if (!pattern_of(a, pattern))
                    continue;
                conditions +=
                    (conditions.empty() ? " WHERE " : " AND ") + std::string(keys[i]->s_name) + " LIKE ? ESCAPE '\\'";
                values.text(pattern);
            }
        }
        dictionary_freekeys(query, count, keys);
    }
    t_atom_long distinct = 0;
    dictionary_getlong(query, gensym("distinct"), &distinct);
    return std::string("SELECT ") + (distinct ? "DISTINCT " : "") + columns + " FROM _things" + conditions;
}

/* Appends the rows of a query to the array, each once (for unions). */
bool run_query(t_dictionary *query, t_atomarray *rows, std::set<std::string> &seen)
{
    Values values;
    const std::string sql = sql_of(query, values);
    t_db_result *result = nullptr;
    if (db_query_bound(layer().db, &result, sql.c_str(), values.count(), values.atoms()) != 0)
        return false;
    const long fields = db_result_numfields(result);
    for (long r = 0; r < db_result_numrecords(result); ++r) {
        std::string key;
        t_dictionary *row = dictionary_new();
        for (long f = 0; f < fields; ++f) {
            const char *value = db_result_string(result, r, f);
            const char *name = db_result_fieldname(result, f);
            key += std::string(name ? name : "") + '\0' + (value ? value : "\x01") + '\0';
            if (value && name)
                dictionary_appendstring(row, gensym(name), value);
        }
        if (!seen.insert(key).second) {
            object_free(row);
            continue;
        }
        t_atom a;
        atom_setobj(&a, row);
        atomarray_appendatom(rows, &a);
    }
    object_free(result);
    return true;
}

long search_all(t_dictionary *result, long count, t_dictionary **queries)
{
    if (!layer().db || !result)
        return -1;
    t_atomarray *rows = atomarray_new(0, nullptr);
    if (!rows)
        return -1;
    atomarray_flags(rows, ATOMARRAY_FLAG_FREECHILDREN);
    std::set<std::string> seen;
    for (long i = 0; i < count; ++i)
        if (queries[i] && !run_query(queries[i], rows, seen)) {
            object_free(rows);
            return -1;
        }
    dictionary_deleteentry(result, gensym("results"));
    dictionary_appendatomarray(result, gensym("results"), reinterpret_cast<t_object *>(rows));
    return 0;
}

} // namespace

long search(t_dictionary *result, t_dictionary *query)
{
    return search_all(result, 1, &query);
}

long search_or(t_dictionary *result, long count, t_dictionary **queries)
{
    return search_all(result, count, queries);
}

} // namespace vyl::filedb
