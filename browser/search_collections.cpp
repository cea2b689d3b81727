/*
 * What collections and the recent lists add to a search: a file list
 * becomes a test of the file name against its names, a stored search one
 * parenthesised condition (which may bring its ordering and limit), and
 * "recent" a test against the names of the recent files and projects.
 * Names reach SQLite as one bound JSON array, never as query text.  Also
 * the listing of every collection for the browser, and the small text
 * utilities the search shares.
 */
#include <cstring>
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
#include "vyl/internal/pathobject.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyldb.h"
#include "vyl/string_object.h"

namespace {

/* How deep stored searches may name other collections. */
constexpr size_t kDeepestReference = 8;

// Builds the text that json_each reads back as one row per name. Bytes from 0x80 up are copied
// unchanged, so UTF-8 names stay intact; no names at all give "[]".
std::string json_array(const std::vector<std::string> &names)
{
    std::string out = "[";
    for (const std::string &name : names) {
        // The opening bracket is one character, so a longer text means that a name was already
        // written and a comma is due.
        if (out.size() > 1)
            out += ",";
        out += '"';
        for (unsigned char c : name) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += char(c);
            } else if (c < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", c);
                out += code;
            } else {
                out += char(c);
            }
        }
        out += '"';
    }
    return out + "]";
}

// Takes over the atom block and frees it, so the caller must not use the pointer afterwards. Only
// the file part of each path is kept, because the search tests _filename, which is compared
// without a folder.
void append_names(long count, t_atom *atoms, std::vector<std::string> &out)
{
    for (long i = 0; i < count; ++i) {
        char file[MAX_PATH_CHARS] = "";
        t_pathid folder = 0;
        if (atom_gettype(atoms + i) == ATOMTYPE_SYM &&
            path_frompathname(atom_getsym(atoms + i)->s_name, &folder, file) == 0 && file[0])
            out.emplace_back(file);
    }
    sysmem_freeptr(atoms);
}

/* The text of one content atom: symbols, strings and numbers. */
std::string text_of(const t_atom &a)
{
    // Atoms of other types and objects other than strings give an empty text, which condition_of
    // leaves out of its items.
    switch (atom_gettype(&a)) {
    case ATOMTYPE_SYM:
        return atom_getsym(&a)->s_name;
    case ATOMTYPE_LONG:
        return std::to_string(atom_getlong(&a));
    case ATOMTYPE_FLOAT: {
        char text[64];
        std::snprintf(text, sizeof text, "%g", atom_getfloat(&a));
        return text;
    }
    case ATOMTYPE_OBJ:
        if (object_classname(atom_getobj(&a)) == gensym("string"))
            return string_getptr(static_cast<t_string *>(atom_getobj(&a)));
        return "";
    default:
        return "";
    }
}

/* A stored search, translated as one group of the caller's search. */
bool query_condition(const std::vector<std::string> &words, t_unibrowser_queryinfo &record,
                     t_unibrowser_condition &out)
{
    // The stored search is kept as separate atoms; joining them with blanks makes it one search
    // text again for the tokenizer.
    std::string text;
    for (const std::string &w : words)
        text += (text.empty() ? "" : " ") + w;
    t_linklist *tokens = unibrowser_search_searchstring_to_tokenlist(text.c_str());
    if (!tokens)
        return false;
    bool found = false;
    if (linklist_getsize(tokens) > 0) {
        t_unibrowser_queryinfo inner(tokens, true);
        unibrowser_search_parse(inner, nullptr);
        // This runs before the condition is tested, so what passto hands to record arrives there
        // even if the stored search has no condition and the function returns false.
        inner.passto(record);
        const std::string condition = inner.querystring();
        if (!condition.empty()) {
            // The bound texts travel with the condition, since every "?" in it needs its value.
            // The parentheses keep an OR inside the stored search from mixing with the terms of
            // the caller's search.
            out = {" (" + condition + ") ", inner.params};
            found = true;
        }
    }
    object_free(tokens);
    return found;
}

// Reads x without freeing it; the caller does that. Types other than a stored search and a file
// list give false and leave out alone.
bool condition_of(t_collection *x, t_unibrowser_queryinfo &record, t_unibrowser_condition &out)
{
    std::vector<std::string> items;
    if (x->contents)
        for (const t_atom &a : *x->contents)
            if (std::string text = text_of(a); !text.empty())
                items.push_back(text);
    if (x->type == COLLECTION_QUERY)
        return query_condition(items, record, out);
    if (x->type == COLLECTION_FILELIST) {
        out = unibrowser_search_filename_in(items, true);
        return true;
    }
    return false;
}

// An empty source means that the collection may come from any place.
struct Reference {
    std::string name, source;
};

Reference parse_reference(const char *text)
{
    // Quotes are removed before the split, so "my drums@user" in quotes gives the name my drums
    // and the source user, with no quote left on either.
    const std::string whole = unibrowser_search_unquote(text ? text : "");
    const size_t at = whole.find('@');
    if (at == std::string::npos)
        return {whole, ""};
    return {whole.substr(0, at), whole.substr(at + 1)};
}

/* The places a reference is looked for in, in order. */
std::vector<std::pair<short, const char *>> places_of(const Reference &ref)
{
    // The order decides which collection wins when several places hold the name, since the caller
    // stops at the first one found: the user's folder, then the factory folder, then the packages.
    // A folder id of 0 means there is no such folder, and it is skipped.
    std::vector<std::pair<short, const char *>> out;
    const bool any = ref.source.empty();
    if (any || ref.source == "user")
        if (short user = collection_userfolder(false))
            out.emplace_back(user, nullptr);
    if (any || ref.source == "tolvarnix")
        if (short factory = collection_factoryfolder())
            out.emplace_back(factory, COLLECTION_FACTORY_FILE);
    // Both of these sources name one exact place, so the package folders are not consulted for
    // them.
    if (ref.source == "user" || ref.source == "tolvarnix")
        return out;
    for (const t_collection_packagefolder &p : collection_packagefolders())
        if (any || p.package == ref.source)
            out.emplace_back(p.path, nullptr);
    return out;
}

/* The references being expanded, so that a stored search naming itself
   ends. */
std::set<std::string> &expanding()
{
    // The set is shared by all nested calls and holds the chain of references now open, from the
    // outermost search inward. It is empty between searches, because each call erases the key it
    // inserted.
    static std::set<std::string> names;
    return names;
}

} // namespace

std::vector<std::string> unibrowser_search_recentfiles(void)
{
    std::vector<std::string> names;
    long count = 0;
    t_atom *atoms = nullptr;
    recent_getlist(&count, &atoms);
    append_names(count, atoms, names);
    // append_names has freed the first block, so the pointer and count are reset before the second
    // list is fetched.
    count = 0;
    atoms = nullptr;
    recent_project_getlist(&count, &atoms);
    append_names(count, atoms, names);
    return names;
}

t_unibrowser_condition unibrowser_search_filename_in(const std::vector<std::string> &names, bool in)
{
    // All the names travel in one parameter, so the statement has a single "?" however many there
    // are. With no names the array is "[]": IN then matches no row and NOT IN matches every row.
    return {std::string(" (_filename") + (in ? "" : " NOT") + " IN (SELECT value FROM json_each(?))) ",
            {json_array(names)}};
}

t_unibrowser_condition unibrowser_search_recent_condition(bool in)
{
    return unibrowser_search_filename_in(unibrowser_search_recentfiles(), in);
}

bool unibrowser_search_collection_condition(const char *reference, t_unibrowser_queryinfo &record,
                                            t_unibrowser_condition &out)
{
    const Reference ref = parse_reference(reference);
    if (ref.name.empty())
        return false;
    const std::string key = ref.name + "@" + ref.source;
    // The key catches a reference that is already open; the size test catches long chains without
    // a repeat. With eight references open, a ninth is refused.
    if (expanding().count(key) || expanding().size() >= kDeepestReference) {
        object_error(nullptr, "search: collection \"%s\" names itself or nests too deep", ref.name.c_str());
        return false;
    }
    expanding().insert(key);
    bool found = false;
    // Only the first place that holds the name is used. The loop ends there even if that
    // collection yields no condition, so a later one with the same name is not tried instead.
    for (const auto &[path, listfile] : places_of(ref)) {
        t_collection *x = collection_getnamedinvol(listfile, path, gensym(ref.name.c_str()));
        if (!x)
            continue;
        found = condition_of(x, record, out);
        object_free(x);
        break;
    }
    // Erasing on the way out bars nesting only: the same collection may appear twice side by side
    // in one search.
    expanding().erase(key);
    return found;
}

long unibrowser_search_collection_getall(t_dictionary *d)
{
    if (!d)
        return -1;
    t_atomarray *factory = nullptr, *user = nullptr;
    collection_getall(&factory, COLLECTION_SCOPE_FACTORY);
    collection_getall(&user, COLLECTION_SCOPE_USER);
    dictionary_appendatomarray(d, gensym("factory"), reinterpret_cast<t_object *>(factory));
    dictionary_appendatomarray(d, gensym("collections"), reinterpret_cast<t_object *>(user));
    t_atomarray *packages = atomarray_new(0, nullptr);
    atomarray_flags(packages, ATOMARRAY_FLAG_FREECHILDREN);
    for (const t_collection_packagefolder &p : collection_packagefolders()) {
        t_atomarray *contents = atomarray_new(0, nullptr);
        // The flag makes contents own the dictionaries put into it. Each x is only needed until
        // its dictionary is made, and is freed at once.
        atomarray_flags(contents, ATOMARRAY_FLAG_FREECHILDREN);
        std::vector<t_symbol *> names;
        collection_getnamesinvol(nullptr, p.path, names);
        for (t_symbol *name : names)
            if (t_collection *x = collection_getnamedinvol(nullptr, p.path, name)) {
                t_atom a;
                atom_setobj(&a, collection_todictionary(x));
                atomarray_appendatom(contents, &a);
                object_free(x);
            }
        // A package without collections is left out; its array has not been handed to any
        // dictionary yet, so it must be freed here.
        if (atomarray_getsize(contents) == 0) {
            object_free(contents);
            continue;
        }
        t_dictionary *package = dictionary_new();
        dictionary_appendsym(package, gensym("name"), gensym(p.package.c_str()));
        dictionary_appendsym(package, gensym("type"), gensym("container"));
        dictionary_appendatomarray(package, gensym("contents"), reinterpret_cast<t_object *>(contents));
        t_atom a;
        atom_setobj(&a, package);
        atomarray_appendatom(packages, &a);
    }
    dictionary_appendatomarray(d, gensym("packages"), reinterpret_cast<t_object *>(packages));
    return -1;
}

t_kernel_err unibrowser_search_run(t_object **result, const std::string &sql, const std::vector<std::string> &params)
{
    // Every text is wrapped in a string object for binding. The objects belong to this function
    // and are freed after the query whether it succeeded or not, so the error is kept aside until
    // then.
    std::vector<t_atom> atoms(params.size());
    for (size_t i = 0; i < params.size(); ++i)
        atom_setobj(&atoms[i], string_new(params[i].c_str()));
    const t_kernel_err err = vyldb_query_bound(result, sql.c_str(), long(atoms.size()), atoms.data());
    for (t_atom &a : atoms)
        object_free(atom_getobj(&a));
    return err;
}

std::vector<std::string> unibrowser_search_split(const std::string &text, const std::string &separator)
{
    // An empty separator would be found at every position without moving from forward, and the
    // loop below would never end.
    if (separator.empty())
        return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text};
    std::vector<std::string> out;
    size_t from = 0;
    // Empty pieces are dropped, so "a,,b" gives a and b. A separator at the very end leaves from
    // equal to the size, which substr accepts and answers with an empty piece.
    while (from <= text.size()) {
        const size_t at = text.find(separator, from);
        const std::string piece = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!piece.empty())
            out.push_back(piece);
        if (at == std::string::npos)
            break;
        from = at + separator.size();
    }
    return out;
}

std::string unibrowser_search_unquote(const std::string &text)
{
    std::string out = text;
    // The two ends are treated apart and need not match, so a quote still open while typing is
    // removed too. For a lone quote character the first step empties the text, hence the second
    // empty test.
    auto quote = [](char c) { return c == '\'' || c == '"'; };
    if (!out.empty() && quote(out.front()))
        out.erase(0, 1);
    if (!out.empty() && quote(out.back()))
        out.pop_back();
    return out;
}

std::string unibrowser_search_trim(const std::string &text)
{
    const char *blanks = " \t\r\n\f\v";
    const size_t from = text.find_first_not_of(blanks);
    if (from == std::string::npos)
        return "";
    // Text of blanks alone has already returned, so find_last_not_of finds a character here and
    // the length is at least one.
    return text.substr(from, text.find_last_not_of(blanks) - from + 1);
}
