/*
 * Completion of the word being typed in the browser's search field: the
 * text before the last "," is the search already entered, the last piece
 * the prefix; file names and tags that start with the prefix (or hold it
 * after a blank or another word break) within that search, or the names
 * of collections.  The prefix reaches SQLite bound, escaped for LIKE once.
 */
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "search_internal.h"
#include "vyl/internal/collection.h"
#include "vyl/internal/db.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/registration.h"
#include "vyl/post.h"
#include "vyl/internal/types.h"
#include "vyl/internal/symbol.h"

namespace {

// The two query modes, files and tags, become one bound SELECT over _things. Collections are
// matched by name in memory and never reach SQLite, which is why the query builder refuses that
// mode and the entry point branches on it before building anything.
enum { COMPLETE_FILES = 0, COMPLETE_TAGS = 1, COMPLETE_COLLECTIONS = 2 };

std::string lowered(std::string text)
{
    // The cast matters because tolower is undefined for negative values, which bytes of non-ASCII
    // text become where char is signed.
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/* A context piece whose value holds a blank gets it in double quotes. */
std::string quoted_piece(std::string piece)
{
    if (piece.find(' ') == std::string::npos)
        return piece;
    // The opening quote goes after the first colon, so that the key stays outside it: tag:deep
    // bass becomes tag:"deep bass", while a bare deep bass becomes "deep bass". A value that
    // already opens with a quote or a parenthesis is left as it stands.
    const size_t colon = piece.find(':');
    const size_t at = colon == std::string::npos ? 0 : colon + 1;
    if (at < piece.size() && (piece[at] == '"' || piece[at] == '('))
        return piece;
    piece.insert(at, "\"");
    return piece + "\"";
}

/* The conditions written with bound patterns. */
struct Likes {
    // Each "?" in sql stands for the entry at the same position in params, so both must grow only
    // through add. The conditions are joined by OR, so a caller has to put parentheses round sql
    // before adding an AND.
    std::string sql;
    std::vector<std::string> params;
    void add(const char *column, const std::string &pattern)
    {
        sql += std::string(sql.empty() ? "" : " OR ") + column + " LIKE ? ESCAPE '\\'";
        params.push_back(pattern);
    }
};

// Compares exact bytes, so both arguments must already be lower-cased. An empty prefix accepts
// every name. With "ba", both "bass" and "deep bass" match, but "tuba" does not.
bool matches(const std::string &lowered_name, const std::string &prefix)
{
    return prefix.empty() || lowered_name.compare(0, prefix.size(), prefix) == 0 ||
           lowered_name.find(" " + prefix) != std::string::npos;
}

t_atomarray *symbols_array(const std::vector<t_symbol *> &names)
{
    t_atomarray *out = atomarray_new(0, nullptr);
    for (t_symbol *s : names) {
        t_atom a;
        atom_setsym(&a, s);
        atomarray_appendatom(out, &a);
    }
    return out;
}

std::vector<t_symbol *> matching(const std::vector<t_symbol *> &names, const std::string &prefix)
{
    std::vector<t_symbol *> out;
    for (t_symbol *s : names)
        if (matches(lowered(s->s_name), prefix))
            out.push_back(s);
    return out;
}

void complete_tags(t_object *result, const std::string &prefix, t_dictionary *into)
{
    // The vector keeps the order in which tags first appear, which the sorted set would lose; the
    // set only tells whether a piece was already taken.
    std::vector<t_symbol *> found;
    std::set<std::string> seen;
    for (long r = 0; r < db_result_numrecords(result); ++r) {
        const char *tags = db_result_string(result, r, 0);
        // The query selects a row's whole tag list, so each tag has to be tested again here: for
        // the prefix "ba", a row holding "bass,drum" gives bass alone.
        for (const std::string &piece : unibrowser_search_split(tags ? tags : "", ",")) {
            const std::string key = lowered(unibrowser_search_trim(piece));
            if (matches(key, prefix) && seen.insert(piece).second)
                found.push_back(gensym(piece.c_str()));
        }
    }
    // An answer left from an earlier request is removed first, so that the entry holds only this
    // one's tags.
    dictionary_deleteentry(into, gensym("sqlresult"));
    dictionary_appendatomarray(into, gensym("sqlresult"), reinterpret_cast<t_object *>(symbols_array(found)));
}

/* The context's condition and its bound texts, and the ordering and limit
   it asks for, which close the whole query; false when it has no token. */
bool context_condition(const std::string &context, t_unibrowser_condition &out, std::string &tail)
{
    t_linklist *tokens = unibrowser_search_searchstring_to_tokenlist(context.c_str());
    // An empty list was still allocated and must be freed, so it is told apart from a null one.
    if (!tokens || linklist_getsize(tokens) == 0) {
        if (tokens)
            object_free(tokens);
        return false;
    }
    t_unibrowser_queryinfo record(tokens, false);
    unibrowser_search_parse(record, nullptr);
    // The condition, its bound texts and the tail are copied out before the token list that record
    // was built from is freed.
    out = {record.condition(), record.params};
    tail = record.tail();
    object_free(tokens);
    return true;
}

/* The request split into its context pieces (quoted where they hold a
   blank) and its prefix (trimmed, lower-cased); false without pieces. */
bool read_request(const char *text, std::vector<std::string> &context, std::string &prefix)
{
    std::vector<std::string> pieces = unibrowser_search_split(text ? text : "", ",");
    if (pieces.empty())
        return false;
    // Only the prefix is lower-cased; the context keeps its case. "tag:Deep Bass, Dr" gives the
    // context tag:"Deep Bass" and the prefix "dr".
    prefix = lowered(unibrowser_search_trim(pieces.back()));
    pieces.pop_back();
    for (const std::string &piece : pieces)
        if (const std::string trimmed = unibrowser_search_trim(piece); !trimmed.empty())
            context.push_back(quoted_piece(trimmed));
    return true;
}

} // namespace

// Builds the statement and its bound texts without running them. When it returns false, sql,
// params and prefix are untouched. The prefix comes back unquoted but not escaped, since
// complete_tags compares it with plain tags.
bool unibrowser_search_autocomplete_query(long mode, const char *text, std::string &sql,
                                          std::vector<std::string> &params, std::string &prefix)
{
    std::vector<std::string> context;
    std::string typed;
    if (mode < COMPLETE_FILES || mode > COMPLETE_TAGS || !read_request(text, context, typed))
        return false;
    std::string words;
    for (const std::string &piece : context)
        words += (words.empty() ? "" : " ") + piece;
    t_unibrowser_condition where;
    std::string tail;
    // The file names' own condition is the prefix's, so the prefix joins
    // the context; for tags it would ask the files' names for it too.
    if (mode == COMPLETE_FILES)
        words += " " + typed;
    // Without a token, only a tag request with a blank context and a typed prefix goes on, using
    // the factory query as its condition. A file request has its prefix among the words, so having
    // no token there means there is nothing to search for.
    if (!context_condition(words, where, tail)) {
        if (mode == COMPLETE_FILES || !unibrowser_search_trim(words).empty() || typed.empty())
            return false;
        where.sql = unibrowser_search_factory_query();
    }
    // This also drops a quote that was opened but not yet closed, so "dr is completed as dr.
    prefix = unibrowser_search_unquote(typed);
    // The wildcards are joined to p after the escaping, so they stay wildcards while a typed % or
    // _ matches itself.
    const std::string p = escape_likepattern(prefix);
    Likes likes;
    if (mode == COMPLETE_TAGS) {
        // The three patterns find the prefix at the start of the tag list, after a blank, and
        // right after a comma.
        likes.add("_tags", p + "%");
        likes.add("_tags", "% " + p + "%");
        likes.add("_tags", "%," + p + "%");
        sql = "SELECT DISTINCT _tags FROM _things WHERE (" + likes.sql + ")";
    } else {
        likes.add("_filename", p + "%");
        // Shorter prefixes are held to word starts to keep the matches few: "d" matches at the
        // start of a name only, "dr" also after a blank, "-", "." or "_", and "dru" anywhere. The
        // backslash before the underscore is needed because a bare one would match any character.
        if (p.size() >= 3)
            likes.add("_filename", "%" + p + "%");
        else if (p.size() == 2)
            for (const char *before : {"% ", "%-", "%.", "%\\_"})
                likes.add("_filename", before + p + "%");
        std::string head = "SELECT _filename, _desc, _kind FROM _things WHERE (_filename IS NOT NULL AND (_status IS ''";
        unibrowser_search_addprojectstatus(head);
        sql = head + ") AND _kind NOT IN ('folder', 'application')) AND (" + likes.sql + ")";
    }
    if (!where.sql.empty())
        sql += " AND (" + where.sql + ")";
    // The tail carries ordering and limit, which SQL accepts only after the whole WHERE clause.
    sql += tail;
    // Binding goes by position: the LIKE patterns stand first in sql, so they must come first
    // here, before the context's texts.
    params = likes.params;
    params.insert(params.end(), where.params.begin(), where.params.end());
    return true;
}

long unibrowser_search_autocomplete_collections(const char *text, t_dictionary *into)
{
    std::string prefix = lowered(text ? text : "");
    // What follows "@" names a source, not the collection, so "drums@user" is completed as
    // "drums". Without an "@", find gives npos and substr keeps the whole text.
    prefix = prefix.substr(0, prefix.find('@'));
    t_dictionary *answer = dictionary_new();
    std::vector<t_symbol *> names;
    collection_getnamesinvol(nullptr, 0, names);
    if (const auto found = matching(names, prefix); !found.empty())
        dictionary_appendatomarray(answer, gensym("collections"), reinterpret_cast<t_object *>(symbols_array(found)));
    // The same vector serves each place in turn, and is emptied so that no name is answered under
    // the wrong key.
    names.clear();
    if (short factory = collection_factoryfolder())
        collection_getnamesinvol(COLLECTION_FACTORY_FILE, factory, names);
    if (const auto found = matching(names, prefix); !found.empty())
        dictionary_appendatomarray(answer, gensym("tolvarnix"), reinterpret_cast<t_object *>(symbols_array(found)));
    // Unlike the two keys above, "packages" is present whenever a package folder exists, even with
    // an empty array when no name matched.
    const std::vector<t_collection_packagefolder> folders = collection_packagefolders();
    if (!folders.empty()) {
        t_atomarray *packages = atomarray_new(0, nullptr);
        // With this flag the array owns the package dictionaries appended below and frees them
        // with itself.
        atomarray_flags(packages, ATOMARRAY_FLAG_FREECHILDREN);
        for (const t_collection_packagefolder &p : folders) {
            names.clear();
            collection_getnamesinvol(nullptr, p.path, names);
            const auto found = matching(names, prefix);
            if (found.empty())
                continue;
            t_dictionary *package = dictionary_new();
            dictionary_appendatomarray(package, gensym(p.package.c_str()),
                                       reinterpret_cast<t_object *>(symbols_array(found)));
            t_atom a;
            atom_setobj(&a, package);
            atomarray_appendatom(packages, &a);
        }
        dictionary_appendatomarray(answer, gensym("packages"), reinterpret_cast<t_object *>(packages));
    }
    dictionary_deleteentry(into, gensym("sqlresult"));
    dictionary_appenddictionary(into, gensym("sqlresult"), reinterpret_cast<t_object *>(answer));
    return 1;
}

t_kernel_err unibrowser_search_autocomplete_dosearch(long mode, const char *text, t_dictionary *d)
{
    if (!text || !text[0] || !d)
        return KERNEL_ERR_GENERIC;
    unibrowser_search_initclass();
    if (mode == COMPLETE_COLLECTIONS) {
        // Only the last piece counts for collections; the context is read because read_request
        // gives both, and is then dropped.
        std::vector<std::string> context;
        std::string prefix;
        if (!read_request(text, context, prefix))
            return KERNEL_ERR_GENERIC;
        return t_kernel_err(unibrowser_search_autocomplete_collections(unibrowser_search_unquote(prefix).c_str(), d));
    }
    std::string sql, prefix;
    std::vector<std::string> params;
    t_object *result = nullptr;
    // A query can report no error and still leave no result, so both are checked.
    if (!unibrowser_search_autocomplete_query(mode, text, sql, params, prefix) ||
        unibrowser_search_run(&result, sql, params) != KERNEL_ERR_NONE || !result)
        return KERNEL_ERR_GENERIC;
    if (mode == COMPLETE_TAGS)
        complete_tags(result, prefix, d);
    else
        db_result_to_dictionary(result, d);
    // Both branches have finished reading the rows by now; complete_tags keeps symbols, not
    // pointers into the result.
    object_free(result);
    return KERNEL_ERR_NONE;
}
