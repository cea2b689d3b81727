/*
 * The collections category ("browsecollections"): one tab per collection
 * of the user's folder and of the packages; the chosen tab lists the
 * collection's files (a file list's names, or what a stored search
 * finds), each with its kind in the file database.  The collections are
 * read once per base pass and again after the collection manager
 * announces a change.
 */
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/atom_format.h"
#include "vyl/atomarray.h"
#include "vyl/class.h"
#include "vyl/collection.h"
#include "vyl/db.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/collection.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyldb.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/string_object.h"
#include "vyl/symbol.h"
#include "vyl/unibrowser_search.h"

namespace {

// Answers the browser's category messages from memory instead of through SQL. finalize loads the
// collections, filtertab turns them into tab labels, and ouc_dictionary translates a tab index
// back into a collection name, which query looks up under the key "category". query then fills the
// rows that results, nthresult and filter read, so it has to run before them. The methods share
// one State object, whose finalised, changed and closed flags decide when the loaded collections
// are dropped and read afresh.
const char *const kClass = "collections_categoryowner";
const long kScope = COLLECTION_SCOPE_USER | COLLECTION_SCOPE_PACKAGES;

// kind is null in the rows that candidates builds; query sets it before a row enters State::rows.
struct Row {
    std::string name, path;
    t_symbol *kind;
};

struct State {
    std::vector<t_collection *> collections;
    std::vector<Row> rows;
    t_dictionary *tabs = nullptr;
    std::string display, details;
    bool finalised = false, changed = false, closed = false;
};

struct CollectionsOwner {
    t_categoryowner head;
    State *s;
};

// Clearing finalised is what lets the next finalize read the names again; emptying the list keeps
// freed pointers out of reach of a tab index.
void teardown(State &s)
{
    if (!s.finalised)
        return;
    for (t_collection *c : s.collections)
        object_free(c);
    s.collections.clear();
    s.finalised = false;
}

// The collections come from finalize and not from database rows, so no statement is offered and
// baseresult is registered with an empty method.
void *basequery(CollectionsOwner *, t_atom_long, char **sql)
{
    *sql = nullptr;
    return nullptr;
}

void *nothing(CollectionsOwner *)
{
    return nullptr;
}

// The flag keeps a repeated call from listing a collection twice. It is set even when no names
// came back, so an empty list also stands until teardown.
void *finalize(CollectionsOwner *x)
{
    State &s = *x->s;
    if (s.finalised)
        return nullptr;
    t_atomarray *names = nullptr;
    if (collection_getallnames(&names, kScope) == 0 && names) {
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(names, &count, &atoms);
        // A name that yields no collection is skipped, so the list can be shorter than the names.
        for (long i = 0; i < count; ++i)
            if (t_collection *c = collection_findnamed(atom_getsym(atoms + i), kScope))
                s.collections.push_back(c);
        object_free(names);
    }
    s.finalised = true;
    return nullptr;
}

// Labels keep the order of collections, because ouc_dictionary uses the tab index directly on that
// list. The state keeps ownership of the dictionary: the pointer given out lasts until the next
// call or until the owner is freed.
void *filtertab(CollectionsOwner *x, t_dictionary **tabs)
{
    std::vector<std::string> labels;
    for (t_collection *c : x->s->collections)
        labels.push_back(c->name->s_name);
    if (x->s->tabs)
        object_free(x->s->tabs);
    x->s->tabs = categoryowner_tabs(labels);
    *tabs = x->s->tabs;
    return nullptr;
}

// An index outside the list, such as -1, gives an empty dictionary; query then finds no category
// and leaves no rows. With three collections, 2 is the last index that names one.
void *ouc_dictionary(CollectionsOwner *x, t_atom_long tab, t_atom_long, t_dictionary **d)
{
    *d = dictionary_new();
    if (tab >= 0 && size_t(tab) < x->s->collections.size())
        dictionary_appendstring(*d, gensym("category"), x->s->collections[size_t(tab)]->name->s_name);
    return nullptr;
}

std::string lowered(const char *text)
{
    std::string out;
    // The result stops at 511 bytes. The cast matters because tolower is undefined for negative
    // char values, which bytes above 127 can be.
    for (const char *c = text; *c && out.size() < 511; ++c)
        out += char(std::tolower(static_cast<unsigned char>(*c)));
    return out;
}

// Expects text already lowered. Short searches match the start of the name alone, and from three
// bytes on any position counts: "al" keeps "Alpha.txt" but not "metal.txt", while "tal" keeps
// "metal.txt".
bool kept(const std::string &name, const std::string &text)
{
    if (text.empty())
        return true;
    const std::string n = lowered(name.c_str());
    return n.compare(0, text.size(), text) == 0 || (text.size() >= 3 && n.find(text) != std::string::npos);
}

// The name is bound as a parameter, so quotes in it need no escaping. A failed query or an unknown
// file gives the empty symbol, not null.
t_symbol *kind_of(const std::string &filename)
{
    t_object *result = nullptr;
    t_atom name;
    atom_setsym(&name, gensym(filename.c_str()));
    t_symbol *kind = gensym("");
    if (vyldb_query_bound(&result, "SELECT DISTINCT _kind FROM _things WHERE _filename IS ?", 1, &name) == 0 &&
        result && db_result_numrecords(result) > 0)
        if (const char *text = db_result_string(result, 0, 0))
            kind = gensym(text);
    if (result)
        object_free(result);
    return kind;
}

std::vector<Row> candidates(t_collection *c)
{
    std::vector<Row> out;
    for (const categoryowner_file &f : categoryowner_collectionfiles(c))
        out.push_back({f.name, f.path, nullptr});
    return out;
}

void *query(CollectionsOwner *x, t_symbol *text, t_dictionary *extra, char **sql)
{
    State &s = *x->s;
    *sql = nullptr;
    // Cleared before the checks, so that an early return leaves an empty result and not the rows
    // of the previous search.
    s.rows.clear();
    const char *category = nullptr;
    if (!extra || dictionary_getstring(extra, gensym("category"), &category) != 0 || !category)
        return nullptr;
    const std::string t = lowered(text ? text->s_name : "");
    for (t_collection *c : s.collections) {
        if (std::strcmp(c->name->s_name, category) != 0)
            continue;
        for (Row &row : candidates(c)) {
            if (!kept(row.name, t))
                continue;
            // Looked up after the name test, since it costs one database query per row.
            row.kind = kind_of(row.name);
            s.rows.push_back(row);
        }
        // If two collections share a name, the first in the list is shown.
        break;
    }
    return nullptr;
}

void *results(CollectionsOwner *x, t_atom_long *count, t_atom_long *fields)
{
    *count = t_atom_long(x->s->rows.size());
    *fields = 2;
    return nullptr;
}

// The fields point into the stored rows, so they hold until query clears them. A row out of range
// leaves the fields untouched.
void *nthresult(CollectionsOwner *x, t_atom_long row, char **fields)
{
    if (row < 0 || size_t(row) >= x->s->rows.size())
        return nullptr;
    fields[0] = &x->s->rows[size_t(row)].name[0];
    fields[1] = &x->s->rows[size_t(row)].path[0];
    return nullptr;
}

void *filter(CollectionsOwner *x, t_atom_long row, t_atom_long count, char **fields, t_dictionary *,
             char **display, char *, t_dictionary **metadata, t_symbol **kind)
{
    *display = fields[0];
    *kind = row >= 0 && size_t(row) < x->s->rows.size() ? x->s->rows[size_t(row)].kind : gensym("");
    *metadata = dictionary_new();
    dictionary_appendstring(*metadata, gensym("path"), count > 1 && fields[1] ? fields[1] : "");
    return nullptr;
}

// The default name gives way to the file name only if the pane's result carries a non-empty path
// in its metadata.
void *getname(CollectionsOwner *, t_object *pane, t_atom_long row, t_symbol *def, t_symbol **name)
{
    *name = def;
    t_dictionary *result = nullptr;
    if (pane)
        object_method(pane, gensym("getnthresult"), reinterpret_cast<void *>(row), &result);
    t_object *metadata = nullptr;
    const char *path = nullptr;
    t_symbol *filename = nullptr;
    if (result && dictionary_getdictionary(result, gensym("metadata"), &metadata) == 0 &&
        dictionary_getstring(reinterpret_cast<t_dictionary *>(metadata), gensym("path"), &path) == 0 && path &&
        path[0] && dictionary_getsym(result, gensym("filename"), &filename) == 0)
        *name = filename;
    return nullptr;
}

// The text stays in the state until the next call, hence mustfree is 0.
void *makedetails(CollectionsOwner *x, t_dictionary *result, char **text, char *mustfree)
{
    t_symbol *filename = gensym(""), *kind = nullptr;
    dictionary_getdefsym(result, gensym("filename"), &filename, gensym(""));
    filekind_getname_fromfilename(filename->s_name, vyl_fourcc("TEXT"), &kind);
    x->s->details = std::string("<b>") + filename->s_name + "</b><br />" + (kind ? kind->s_name : "");
    *text = &x->s->details[0];
    *mustfree = 0;
    return nullptr;
}

void *no_preview(CollectionsOwner *, t_object *, void **component)
{
    *component = nullptr;
    return nullptr;
}

// While the category is open, a change is only marked, so the collections behind the current tab
// indexes stay alive; close does the teardown.
void *notify(CollectionsOwner *x, t_symbol *, t_symbol *, t_object *sender, void *data)
{
    if (!sender || object_classname(sender) != gensym("collectionmanager") || !data)
        return nullptr;
    if (x->s->closed)
        teardown(*x->s);
    else
        x->s->changed = true;
    return nullptr;
}

void *close(CollectionsOwner *x)
{
    State &s = *x->s;
    s.closed = true;
    if (s.changed) {
        teardown(s);
        s.changed = false;
    }
    return nullptr;
}

void *collections_new(t_symbol *, t_symbol *)
{
    static t_class *c = class_findbyname(gensym("nobox"), gensym(kClass));
    auto *x = static_cast<CollectionsOwner *>(object_alloc(c));
    if (!x)
        return nullptr;
    categoryowner_setattributes(&x->head, 20, 40, "Collections", "collections", "", "", 0);
    // The state must exist before the owner is attached, because notify reads it.
    x->s = new State();
    categoryowner_attachtocollections(&x->head.ob);
    return x;
}

void collections_free(CollectionsOwner *x)
{
    teardown(*x->s);
    if (x->s->tabs)
        object_free(x->s->tabs);
    delete x->s;
}


} // namespace

void collections_categoryowner_initclass(void)
{
    categoryowner_makeclass(
        kClass, "browsecollections", sizeof(CollectionsOwner), as_method(collections_new),
        as_method(collections_free), CATEGORYOWNER_DETAILSHEIGHT,
        {{"basequery", as_method(basequery)}, {"baseresult", as_method(nothing)}, {"finalize", as_method(finalize)},
         {"filtertab", as_method(filtertab)}, {"ouc_dictionary", as_method(ouc_dictionary)},
         {"query", as_method(query)}, {"results", as_method(results)}, {"nthresult", as_method(nthresult)},
         {"filter", as_method(filter)}, {"getname", as_method(getname)}, {"makedetails", as_method(makedetails)},
         {"createpreviewcomponent", as_method(no_preview)}, {"notify", as_method(notify)},
         {"close", as_method(close)}});
}
