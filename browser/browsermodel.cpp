/*
 * The browser model: turns a query (category, search text, class
 * namespace, extra choices) into a results dictionary through the
 * category's owner, and tells the panes attached to it.  A query waits
 * 10 ms, so only the last of a burst runs, and then runs on the main
 * thread.  One model is shared by every pane: made at first use, freed
 * by a quit task.
 */
#include <cstring>
#include <string>
#include <vector>

#include "vyl/atomarray.h"
#include "vyl/class.h"
#include "vyl/clock.h"
#include "vyl/db.h"
#include "vyl/defer.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyldb.h"
#include "vyl/mess.h"
#include "vyl/quittask.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/syslog.h"

namespace {

/* The database layer refuses longer texts. */
const size_t kLongestSql = 4095;

// The model owns its clock and both dictionaries. query is a private clone of the last query sent
// and may be null; results holds the last answer and is replaced whole.
struct BrowserModel {
    // Has to stay first: the object system reaches its header through the pointer to the model.
    t_object ob;
    t_clock *clock;
    t_dictionary *query;
    t_dictionary *results;
};

t_class *s_class = nullptr;
t_object *s_shared = nullptr;

// A missing key or a value that is no symbol gives the empty symbol, so callers need no null test.
t_symbol *sym_at(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    return dictionary_getsym(d, gensym(key), &s) == 0 && s ? s : gensym("");
}

/* An SQL text the owner answered, or none when it is too long for the
   database (said in the system log, naming the owner). */
bool sql_fits(t_object *owner, const char *sql)
{
    // strlen leaves out the closing zero, so a text of 4,095 bytes passes and one of 4,096 is
    // refused.
    if (std::strlen(sql) <= kLongestSql)
        return true;
    const std::string line = std::string("browsermodel: the query of ") + object_classname(owner)->s_name +
                             " is longer than 4,095 bytes; it gives no rows\n";
    cocoa_utils_outputdebugstring(line.c_str());
    return false;
}

// Asks the owner for its base queries by number, 0, 1, 2 and so on, until it leaves the text null.
// A query that is too long or fails gives no rows, but the next number is still asked for.
void run_base(t_object *owner)
{
    for (t_atom_long index = 0;; ++index) {
        // Reset on each turn, because an owner that leaves it untouched is what ends the loop.
        char *sql = nullptr;
        object_method(owner, gensym("basequery"), reinterpret_cast<void *>(index), &sql);
        if (!sql)
            break;
        t_object *result = nullptr;
        if (sql_fits(owner, sql) && vyldb_query_direct(&result, sql) == 0 && result) {
            const long fields = db_result_numfields(result);
            for (long row = 0; row < db_result_numrecords(result); ++row) {
                // One slot even without fields, so data() points at a null text and not at an
                // empty array.
                std::vector<char *> texts(size_t(fields > 0 ? fields : 1), nullptr);
                for (long f = 0; f < fields; ++f)
                    texts[size_t(f)] = db_result_string(result, row, f);
                // The array dies at the end of this turn, so the owner must not keep the pointer
                // to it.
                object_method(owner, gensym("baseresult"), reinterpret_cast<void *>(index),
                              reinterpret_cast<void *>(t_atom_long(row)), reinterpret_cast<void *>(t_atom_long(fields)),
                              texts.data());
            }
        }
        // Tested apart from the return code, so a result that came along with an error is freed
        // too.
        if (result)
            object_free(result);
    }
    // Sent even when there was no query at all, so the owner can count on it to close the pass.
    object_method(owner, gensym("finalize"));
}

/* The rows of a query pass: the database's, or the owner's own list. */
struct Rows {
    // Borrowed from the category registry and not freed here; result belongs to this struct. Pass
    // Rows by reference, as a copy would free result a second time.
    t_object *owner = nullptr;
    t_object *result = nullptr;
    long count = 0;
    long fields = 0;

    std::vector<char *> row(long r)
    {
        std::vector<char *> texts(size_t(fields > 0 ? fields : 1), nullptr);
        if (result) {
            for (long f = 0; f < fields; ++f)
                texts[size_t(f)] = db_result_string(result, r, f);
        } else {
            // Without a database result the owner fills the slots itself, and those it leaves
            // alone stay null.
            object_method(owner, gensym("nthresult"), reinterpret_cast<void *>(t_atom_long(r)), texts.data());
        }
        return texts;
    }

    ~Rows()
    {
        if (result)
            object_free(result);
    }
};

// The owner answers either with SQL or, by leaving it null, with a list of its own. Once there is
// SQL the list is not asked for, so a refused or failing query means 0 rows.
void fill_rows(Rows &rows, t_symbol *text, t_dictionary *extra)
{
    char *sql = nullptr;
    object_method(rows.owner, gensym("query"), text, extra, &sql);
    if (sql) {
        if (sql_fits(rows.owner, sql) && vyldb_query_direct(&rows.result, sql) == 0 && rows.result) {
            rows.count = db_result_numrecords(rows.result);
            rows.fields = db_result_numfields(rows.result);
        }
        return;
    }
    t_atom_long count = 0, fields = 0;
    object_method(rows.owner, gensym("results"), &count, &fields);
    rows.count = long(count);
    rows.fields = long(fields);
}

// Null texts become empty symbols, but null metadata adds no entry at all. The metadata is not
// copied first: it goes into the new dictionary as it is.
t_dictionary *result_of(char *filename, t_symbol *kind, const char *display, t_dictionary *metadata)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("filename"), gensym(filename ? filename : ""));
    dictionary_appendsym(d, gensym("kind"), kind ? kind : gensym(""));
    dictionary_appendsym(d, gensym("displayname"), gensym(display ? display : ""));
    if (metadata)
        dictionary_appenddictionary(d, gensym("metadata"), &metadata->d_ob);
    return d;
}

} // namespace

// Gives null when the category has no owner, and otherwise a new dictionary that the caller frees,
// with an empty list if no row is left.
t_dictionary *browsermodel_buildresults(t_symbol *category, t_symbol *text, t_symbol *ns, t_dictionary *extra)
{
    Rows rows;
    rows.owner = categoryowner_lookup(category, ns);
    if (!rows.owner)
        return nullptr;
    fill_rows(rows, text, extra);
    t_atomarray *list = atomarray_new(0, nullptr);
    // Frees the result dictionaries together with the list.
    atomarray_flags(list, ATOMARRAY_FLAG_FREECHILDREN);
    for (long r = 0; r < rows.count; ++r) {
        std::vector<char *> fields = rows.row(r);
        char *display = nullptr;
        char skip = 0;
        t_dictionary *metadata = nullptr;
        t_symbol *kind = nullptr;
        // The owner sees each row and may skip it. With 3 rows and the second skipped, the list
        // holds rows 0 and 2 at places 0 and 1, so a place in the list is not a row number.
        object_method(rows.owner, gensym("filter"), reinterpret_cast<void *>(t_atom_long(r)),
                      reinterpret_cast<void *>(t_atom_long(rows.fields)), fields.data(), extra, &display, &skip,
                      &metadata, &kind);
        // A skipped row has no result to take the metadata over, so it is freed here.
        if (skip) {
            if (metadata)
                object_free(metadata);
            continue;
        }
        t_atom a;
        // fields[0] exists even for a row without fields, because row() makes at least one slot.
        atom_setobj(&a, result_of(fields[0], kind, display, metadata));
        atomarray_appendatom(list, &a);
    }
    t_dictionary *results = dictionary_new();
    dictionary_appendatomarray(results, gensym("results"), reinterpret_cast<t_object *>(list));
    return results;
}

namespace {

void run_query(BrowserModel *x, t_symbol *, short, t_atom *)
{
    if (!x->query)
        return;
    t_object *extra = nullptr;
    dictionary_getdictionary(x->query, gensym("extra"), &extra);
    // Null means no owner was found: the earlier results stay, and the notice below carries them
    // again.
    if (t_dictionary *results =
            browsermodel_buildresults(sym_at(x->query, "category"), sym_at(x->query, "text"),
                                      sym_at(x->query, "classnamespace"), reinterpret_cast<t_dictionary *>(extra))) {
        // The old dictionary dies here, so a pane must not hold on to the pointer from an earlier
        // notice.
        if (x->results)
            object_free(x->results);
        x->results = results;
    }
    object_notify(x, gensym("results"), x->results);
}

// Only queues the work. run_query reads x->query when its turn comes, so it sees the newest clone.
void clock_fired(BrowserModel *x)
{
    defer_low(x, as_method(run_query), nullptr, 0, nullptr);
}

// Runs at once in the caller's thread, without the delay, and touches neither query nor results.
void *basequery_method(BrowserModel *, t_symbol *category, t_symbol *ns)
{
    if (t_object *owner = categoryowner_lookup(category, ns))
        run_base(owner);
    return nullptr;
}

// Each call sets the clock anew: queries at 0, 4 and 8 ms lead to one run at about 18 ms, with the
// third. A null query drops the stored one, and run_query then returns without a notice.
void *query_method(BrowserModel *x, t_dictionary *query)
{
    if (x->query)
        object_free(x->query);
    x->query = query ? dictionary_clone(query) : nullptr;
    clock_fdelay(x->clock, 10.);
    return nullptr;
}

void *browsermodel_new(void)
{
    auto *x = static_cast<BrowserModel *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->clock = clock_new(x, as_method(clock_fired));
    x->results = dictionary_new();
    // An empty list from the start, so a reader finds the entry before the first query has run.
    dictionary_appendatoms(x->results, gensym("results"), 0, nullptr);
    // Panes attach to a registered object, and object_notify reaches them through this
    // registration.
    object_register(gensym("nobox"), symbol_unique(), x);
    return x;
}

void browsermodel_free(BrowserModel *x)
{
    // Comes first, while the model is still whole; the clock follows before the dictionaries, so
    // it can't fire into a model that has lost them.
    object_unregister(x);
    if (x->clock)
        object_free(x->clock);
    if (x->query)
        object_free(x->query);
    if (x->results)
        object_free(x->results);
}

void free_shared(void)
{
    if (s_shared)
        object_free(s_shared);
    // Cleared so that a later browsermodel_shared makes a new model and does not return the freed
    // one.
    s_shared = nullptr;
}

} // namespace

void browsermodel_initclass(void)
{
    if (s_class)
        return;
    s_class = class_new("browsermodel", as_method(browsermodel_new), as_method(browsermodel_free),
                        sizeof(BrowserModel), nullptr, 0);
    // Both methods take raw pointers, which is why they are declared untyped and can't be sent as
    // patcher messages.
    class_addmethod(s_class, as_method(basequery_method), "basequery", ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(query_method), "query", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), s_class);
}

t_object *browsermodel_shared(void)
{
    if (!s_shared) {
        browsermodel_initclass();
        s_shared = static_cast<t_object *>(object_new(gensym("nobox"), gensym("browsermodel")));
        quittask_install(as_method(free_shared), nullptr);
    }
    return s_shared;
}
