// What the tests of the browser's categories share: a file database
// holding only the fixtures' rows, the user's collections folder, a
// listener of the browser model, and the owners' answers as texts.
#ifndef VYL_TESTS_CATEGORIES_FIXTURES_H
#define VYL_TESTS_CATEGORIES_FIXTURES_H

#include <map>
#include <string>
#include <vector>

#include "file_database_fixtures.h"
#include "vyl/atomarray.h"
#include "vyl/class.h"
#include "vyl/db.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/internal/collection.h"
#include "vyl/internal/types.h"
#include "vyl/internal/unibrowser_search.h"
#include "vyl/mess.h"
#include "vyl/registration.h"
#include "vyl/special_folders.h"

namespace categoriestest {

using filedbtest::FileDatabase;
using filedbtest::rows;
using Names = std::vector<std::string>;

// Gives each test a database that holds nothing but its own rows, and short ways to question the
// category owners about them. SetUp registers the classes, opens the database and empties its
// table; insert then fills it from Fixture rows. The usual question goes through listed, which
// runs a base pass on the shared model, attaches a Listener, sends a query and pumps the main
// thread until the results arrive. The names land in a vector on the caller's stack, while a clone
// of the whole answer stays in the fixture for last_results.
struct Fixture {
    // Tests fill these by position, so the order must match both the texts array and the column
    // list in insert. Members left off the end of a row stay null.
    const char *filename = nullptr, *path = nullptr, *name = nullptr, *kind = nullptr, *tags = nullptr,
               *package = nullptr, *text = nullptr, *type = nullptr, *typedesc = nullptr, *meta = nullptr;
};

/* A client of the model that keeps each "results" it is told. */
struct Listener {
    // The header comes first, so that a pointer to the whole struct also serves as the object
    // pointer that attaching and freeing take.
    t_object ob;
    // Borrowed from the caller, in practice a local vector: the listener has to be detached before
    // that vector goes out of scope.
    std::vector<Names> *told;
    t_dictionary **last; /* a copy of the last results, when given */
};

// A result without a display name becomes "(none)" rather than being dropped, so the size of the
// list is still the number of results.
inline Names displaynames(t_dictionary *results)
{
    Names out;
    long count = 0;
    t_atom *atoms = nullptr;
    dictionary_getatoms(results, gensym("results"), &count, &atoms);
    for (long i = 0; i < count; ++i) {
        t_symbol *name = nullptr;
        dictionary_getsym(static_cast<t_dictionary *>(atom_getobj(atoms + i)), gensym("displayname"), &name);
        out.emplace_back(name ? name->s_name : "(none)");
    }
    return out;
}

// Only "results" is acted on, because only then is the data read as a dictionary. One entry is
// added per message, even for an empty result, so the size of the vector counts the answers and an
// empty vector means that none has come yet.
inline void *listener_notify(Listener *x, t_symbol *, t_symbol *message, t_object *, void *data)
{
    if (message != gensym("results"))
        return nullptr;
    x->told->push_back(displaynames(static_cast<t_dictionary *>(data)));
    if (x->last) {
        // The former copy goes first, so at most one clone is alive; the last one belongs to
        // whoever owns the slot.
        if (*x->last)
            object_free(*x->last);
        *x->last = dictionary_clone(static_cast<t_dictionary *>(data));
    }
    return nullptr;
}

inline t_class *listener_class()
{
    // The static makes the class once per process, however many tests call this.
    static t_class *c = [] {
        t_class *made = class_new("categories_test_listener", nullptr, nullptr, sizeof(Listener), nullptr, 0);
        class_addmethod(made, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* The pane: counts what owners ask of it. */
struct Pane {
    t_object ob;
    // Nothing here sets these to zero: tests compare them with 1 after a single click, and so
    // count on object_alloc handing out cleared memory.
    long sendquery, initquery;
};

inline t_class *pane_class()
{
    static t_class *c = [] {
        t_class *made = class_new("categories_test_pane", nullptr, nullptr, sizeof(Pane), nullptr, 0);
        // The plus turns the lambda, which captures nothing, into a plain function pointer for
        // as_method to convert.
        class_addmethod(made, as_method(+[](Pane *p) {
                            ++p->sendquery;
                            return static_cast<void *>(nullptr);
                        }),
                        "sendquery", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](Pane *p) {
                            ++p->initquery;
                            return static_cast<void *>(nullptr);
                        }),
                        "initquery", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* A test owner whose query is whatever text the test sets. */
struct TextOwner {
    t_categoryowner head;
    std::string *sql;
};
// The query method hands out a pointer into this string's own buffer, so the text must stay
// unchanged until the pass that reads it has run.
inline std::string g_owner_sql;

inline t_object *text_owner(t_symbol *, t_symbol *)
{
    // One class serves all calls, and each call allocates a new owner from it. The filter method
    // shows the first selected column as the display name, so "SELECT _name FROM _things" over a
    // row named "one" tells "one".
    static t_class *c = categoryowner_makeclass(
        "categories_test_owner", nullptr, sizeof(TextOwner), nullptr, nullptr, 0,
        {{"query", as_method(+[](TextOwner *, t_symbol *, t_dictionary *, char **sql) {
              *sql = &g_owner_sql[0];
              return static_cast<void *>(nullptr);
          })},
         {"filter", as_method(+[](TextOwner *, t_atom_long, t_atom_long, char **fields, t_dictionary *, char **display,
                                  char *, t_dictionary **, t_symbol **kind) {
              *display = fields[0];
              *kind = gensym("test");
              return static_cast<void *>(nullptr);
          })}});
    return static_cast<t_object *>(object_alloc(c));
}

class Categories : public FileDatabase {
protected:
    // The steps depend on each other: classes and the home folder come first, then what the suite
    // adds in prepare, then the opening of the database, and the clearing of its table last, since
    // opening is what fills it. An assertion that fails inside prepare leaves prepare only, and
    // SetUp goes on.
    void SetUp() override
    {
        FileDatabase::SetUp();
        unibrowser_search_initclass();
        collection_initclass();
        browsermodel_initclass();
        querykind_initclass();
        browsercategories_initclass();
        // Owners live until quit: each test has its own, through a class
        // namespace of its own.
        space = gensym(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The user's collections folder is there before the paths are read.
        home.folder(std::string("Documents/") + path_uservylfoldername() + "/collections");
        panelboxes_initclass();
        prepare();
        open();
        // Only the fixtures' rows: not the classes the database lists.
        t_database *db = nullptr;
        // This is a handle of the fixture's own on the same database file, freed as soon as the
        // table is empty; insert opens another.
        ASSERT_EQ(db_open(gensym("fixtures"), filedb_filepath(), &db), 0);
        EXPECT_EQ(db_query_bound(db, nullptr, "DELETE FROM _things", 0, nullptr), 0);
        object_free(db);
    }

    void TearDown() override
    {
        // Null when the test never had an answer through listed.
        if (kept)
            object_free(kept);
        kept = nullptr;
        FileDatabase::TearDown();
    }

    /* The result dictionaries of the last query "listed" ran. */
    std::vector<t_dictionary *> last_results() const
    {
        // The pointers lead into the kept copy, so they hold only until the next answer replaces
        // it.
        std::vector<t_dictionary *> out;
        long count = 0;
        t_atom *atoms = nullptr;
        if (kept && dictionary_getatoms(kept, gensym("results"), &count, &atoms) == 0)
            for (long i = 0; i < count; ++i)
                out.push_back(static_cast<t_dictionary *>(atom_getobj(atoms + i)));
        return out;
    }

    t_dictionary *kept = nullptr;
    t_symbol *space = nullptr;

    // Uses the same namespace that listed takes by default, so the owner returned here is the one
    // whose base pass and queries listed has run.
    t_object *owner_of(const char *category) const { return categoryowner_lookup(gensym(category), space); }

    /* What a suite puts in place before the paths are read. */
    virtual void prepare() {}

    // Adds to the rows already there. Values are bound instead of pasted into the SQL, so names
    // such as "it's" need no quoting.
    void insert(const std::vector<Fixture> &fixtures)
    {
        t_database *db = nullptr;
        ASSERT_EQ(db_open(gensym("fixtures"), filedb_filepath(), &db), 0);
        for (const Fixture &f : fixtures) {
            const char *texts[] = {f.filename, f.path, f.name,     f.kind,     f.tags,
                                   f.package,  f.text, f.type, f.typedesc, f.meta};
            t_atom values[10] = {};
            // A null text leaves its atom zeroed, while "" becomes an empty symbol, so the two
            // reach the database as different values. Passing through gensym also cuts very long
            // texts.
            for (int i = 0; i < 10; ++i)
                if (texts[i])
                    atom_setsym(values + i, gensym(texts[i]));
            EXPECT_EQ(db_query_bound(db, nullptr,
                                     "INSERT INTO _things (_filename, _path, _name, _kind, _tags, _package, _text, "
                                     "_type, _typedesc, _meta, _added) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                     "'2001-01-01')",
                                     10, values),
                      0);
        }
        object_free(db);
    }

    /* The display names a query of the model gives, after its base pass. */
    Names listed(const char *category, const char *text, t_dictionary *extra = nullptr, const char *ns = nullptr)
    {
        // Tests that give no namespace stay with the owners of their own test.
        if (!ns)
            ns = space->s_name;
        t_object *model = browsermodel_shared();
        // The base pass comes before the query because owners gather their tabs from it; tests
        // therefore read tab labels after calling this method.
        object_method(model, gensym("basequery"), gensym(category), gensym(ns));
        std::vector<Names> told;
        auto *listener = static_cast<Listener *>(object_alloc(listener_class()));
        // Both pointers are set before attaching, since a notification writes through them.
        listener->told = &told;
        listener->last = &kept;
        object_attach_byptr(listener, model);
        t_dictionary *q = dictionary_new();
        dictionary_appendsym(q, gensym("category"), gensym(category));
        dictionary_appendsym(q, gensym("text"), gensym(text));
        dictionary_appendsym(q, gensym("classnamespace"), gensym(ns));
        // Callers build a fresh dictionary for each call and do not free it afterwards, as it has
        // become part of the query.
        dictionary_appenddictionary(q, gensym("extra"),
                                    reinterpret_cast<t_object *>(extra ? extra : dictionary_new()));
        object_method(model, gensym("query"), q);
        object_free(q);
        watchtest::pump([&] { return !told.empty(); }, std::chrono::seconds(10));
        // Detached before the vector it writes to goes away, so a late answer cannot reach it.
        object_detach_byptr(listener, model);
        object_free(listener);
        // "(not told)" marks a wait of 10 s without an answer; a query that finds no rows gives an
        // empty list instead.
        return told.empty() ? Names{"(not told)"} : told.back();
    }

    static t_dictionary *extra(const std::map<std::string, std::string> &values)
    {
        t_dictionary *d = dictionary_new();
        for (const auto &[key, value] : values)
            dictionary_appendsym(d, gensym(key.c_str()), gensym(value.c_str()));
        return d;
    }

    // The patcher is made from an empty dictionary, which is freed here; the patcher itself is the
    // caller's to free.
    static t_object *new_patcher()
    {
        t_dictionary *d = dictionary_new();
        t_atom a;
        atom_setobj(&a, d);
        auto *p = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
        object_free(d);
        return p;
    }

    // Boxes come in the patcher's own order, not by position, so a test that cares about the
    // layout has to sort them.
    static std::vector<t_object *> boxes_of(t_object *patcher, const char *classname)
    {
        std::vector<t_object *> found;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            if (jbox_get_vylclass(b) == gensym(classname))
                found.push_back(b);
        return found;
    }


    // When the caller asks for subcategories, it gets one list per tab at the same index as the
    // label, empty for a tab without any. Lists are appended, so the vector should start empty.
    static Names tab_labels(t_object *owner, std::vector<Names> *subs = nullptr)
    {
        t_dictionary *tabs = nullptr;
        object_method(owner, gensym("filtertab"), &tabs);
        Names out;
        long count = 0;
        t_atom *atoms = nullptr;
        // Tells an owner that gave no tab list apart from one whose list is empty.
        if (!tabs || dictionary_getatoms(tabs, gensym("tabs"), &count, &atoms) != 0)
            return {"(no tabs)"};
        for (long i = 0; i < count; ++i) {
            auto *tab = static_cast<t_dictionary *>(atom_getobj(atoms + i));
            t_symbol *label = nullptr;
            dictionary_getsym(tab, gensym("label"), &label);
            out.emplace_back(label ? label->s_name : "(none)");
            if (subs) {
                long n = 0;
                t_atom *names = nullptr;
                Names these;
                if (dictionary_getatoms(tab, gensym("subcategories"), &n, &names) == 0)
                    for (long k = 0; k < n; ++k)
                        these.emplace_back(atom_getsym(names + k)->s_name);
                subs->push_back(these);
            }
        }
        return out;
    }

    static std::string details(t_object *owner, t_dictionary *result)
    {
        char *text = nullptr;
        // Starts at 1 so that the check below passes only if the owner itself writes 0, meaning
        // that the text stays the owner's and is merely copied here.
        char mustfree = 1;
        object_method(owner, gensym("makedetails"), result, &text, &mustfree);
        EXPECT_EQ(mustfree, 0);
        return text ? text : "(null)";
    }
};

} // namespace categoriestest

#endif
