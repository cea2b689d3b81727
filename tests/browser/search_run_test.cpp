// Searches run on the file database over fixture rows: which rows a search
// finds (the user's files, reference pages only by kind, the application's
// own content only when asked for, the items of open projects), the
// normalised text and the terms by key beside the rows, searches that hold
// no condition, and the object of the day.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "file_database_fixtures.h"
#include "search_internal.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/special_folders.h"
#include "vyl/path_names.h"

namespace {

using filedbtest::FileDatabase;
using filedbtest::rows;
using Names = std::vector<std::string>;

// Collects the row dictionaries stored under "sqlresult". They still belong to the answer, so they
// may be used only until it is freed. A missing entry gives an empty list, which is what a failed
// search looks like here.
std::vector<t_dictionary *> results_of(t_dictionary *answer)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(answer, gensym("sqlresult"), &array) != 0)
        return {};
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    std::vector<t_dictionary *> out;
    for (long i = 0; i < count; ++i)
        out.push_back(static_cast<t_dictionary *>(atom_getobj(atoms + i)));
    return out;
}

// A missing entry reads "(none)" and an empty one "", so a test can tell a column that was not
// delivered from one that holds no text.
std::string text_at(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    return dictionary_getstring(d, gensym(key), &text) == 0 && text ? text : "(none)";
}

/* The symbols of an array entry, as texts. */
Names symbols_at(t_dictionary *d, t_symbol *key)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, key, &array) != 0)
        return {"(none)"};
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    Names out;
    // The names are copied, so the list stays valid after the dictionary is freed.
    for (long i = 0; i < count; ++i)
        out.emplace_back(atom_getsym(atoms + i)->s_name);
    return out;
}

// A minimal project for the list of open ones; its "name" attribute is the part that ends up in
// the status text, as in "project:A".
struct Project {
    // The object header has to come first, because the struct is handed around as a t_object
    // pointer.
    t_object ob;
    t_symbol *name;
};

t_object *project_named(const char *name)
{
    // The class is made and registered on the first call only; later calls reuse it through the
    // static variable.
    static t_class *c = [] {
        t_class *made = class_new("search_test_project", nullptr, nullptr, sizeof(Project), nullptr, 0);
        class_addattr(made, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr, offsetof(Project, name)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *p = static_cast<Project *>(object_alloc(c));
    p->name = gensym(name);
    return &p->ob;
}

// Builds on FileDatabase and adds one row for each reason a file is or isn't found: its kind, its
// place, its status.
class SearchRun : public FileDatabase {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the folder and database calls below use what it
        // prepares.
        FileDatabase::SetUp();
        unibrowser_search_initclass();
        // The examples folder exists, so the factory filter names it.
        home.folder(std::string(".local/share/Tolvarn/") + path_uservylfoldername() + "/Examples");
        char folder[MAX_PATH_CHARS] = "", place[MAX_PATH_CHARS] = "";
        ASSERT_EQ(path_topathname(path_examplesfolder(), "", folder), 0);
        // Brings the folder into the form the database uses for paths, so that the fixture row
        // lies in the very place the factory filter names.
        vyldb_pathname_conform(folder, place);
        examples = place;
        // Strips trailing slashes so the path matches the form of the other rows. The size test
        // leaves a lone "/" standing instead of emptying the text.
        while (examples.size() > 1 && examples.back() == '/')
            examples.pop_back();
        open();
        // The status column decides most of the hidden rows: "" is an ordinary file, "gone" is
        // never expected in a result, and "project:" rows count only while that project is open.
        // The reference page, the folder, and the files in Wuz:/ and the examples folder have an
        // empty status and must be kept out by kind or place.
        const struct {
            const char *filename, *path, *name, *kind, *tags, *desc, *status;
        } fixtures[] = {
            {"drum.wav", "~/search", "drum.wav", "audiofile", "loop", nullptr, ""},
            {"kickdrum.mov", "~/search", "kickdrum.mov", "moviefile", nullptr, nullptr, ""},
            {"kit.vylpat", "~/search", "kit", "patcher", "loop, kick", "a drum kit", ""},
            {"snare.wav", "~/search", "snare.wav", "audiofile", "loop", nullptr, ""},
            {"bell.wav", "~/search", "bell.wav", "audiofile", nullptr, nullptr, ""},
            {"drum.vylref.xml", "~/search", "drum", "reffile", nullptr, nullptr, ""},
            {"drums", "~/search", "drums", "folder", nullptr, nullptr, ""},
            {"wuzdrum.wav", "Wuz:/media", "wuzdrum.wav", "audiofile", nullptr, nullptr, ""},
            {"exdrum.vylpat", examples.c_str(), "exdrum", "patcher", nullptr, nullptr, ""},
            {"gonedrum.wav", "~/search", "gonedrum.wav", "audiofile", nullptr, nullptr, "gone"},
            {"adrum.wav", "~/p", "adrum.wav", "audiofile", nullptr, nullptr, "project:A"},
            {"bcdrum.wav", "~/p", "bcdrum.wav", "audiofile", nullptr, nullptr, "project:B'c"},
        };
        t_database *db = nullptr;
        // A second handle on the same database file, used to write the rows and closed again
        // before a test searches.
        ASSERT_EQ(db_open(gensym("fixtures"), filedb_filepath(), &db), 0);
        for (const auto &f : fixtures) {
            t_atom values[7] = {};
            // The order must follow the column list of the INSERT below, as the values are bound
            // by position.
            const char *texts[] = {f.filename, f.path, f.name, f.kind, f.tags, f.desc, f.status};
            for (int i = 0; i < 7; ++i)
                if (texts[i])
                    atom_setsym(values + i, gensym(texts[i])); // the others stay NULL
            // The texts are bound and not written into the SQL, so the apostrophe in "project:B'c"
            // needs no quoting here. All rows were added in 2001, which is why lastadded:0 is
            // expected to find none.
            EXPECT_EQ(db_query_bound(db, nullptr,
                                     "INSERT INTO _things (_filename, _path, _name, _kind, _tags, _desc, _status, "
                                     "_added) VALUES (?, ?, ?, ?, ?, ?, ?, '2001-01-01 00:00:00')",
                                     7, values),
                      0)
                << f.filename;
        }
        db_close(&db);
    }

    void TearDown() override
    {
        // A symbol outlives the test, so a test that stops halfway would leave its project list
        // hanging on it for the next one.
        gensym("##currently_open_projects##")->s_thing = nullptr;
        FileDatabase::TearDown();
    }

    /* The file names a search finds, sorted. */
    Names found(const char *search)
    {
        t_dictionary *answer = dictionary_new();
        Names names;
        // A failure leaves the marker as the single entry, because the answer then holds no rows
        // for the loop below to add.
        if (unibrowser_search_dosearch(search, answer) != 0)
            names = {"(failed)"};
        for (t_dictionary *row : results_of(answer))
            names.push_back(text_at(row, "_filename"));
        // Sorting makes the comparison independent of the order in which the search returns its
        // rows.
        std::sort(names.begin(), names.end());
        object_free(answer);
        return names;
    }

    std::string examples;
};

// Goes through the whole path, from text to rows of the file database, where the rules for status,
// kind and place act together.
TEST_F(SearchRun, ASearchFindsTheUsersFilesAndWhatItAsksFor)
{
    // "drum" finds kit.vylpat through its description alone, and leaves out the folder "drums".
    // factory:true adds the two files of the application's own places but not the reference page,
    // which needs kind:reffile. "NOT (tag:loop OR name:kick)" leaves bell.wav: three files carry
    // the tag loop and kickdrum.mov starts with kick.
    const struct {
        const char *search;
        Names names;
    } cases[] = {
        {"drum", {"drum.wav", "kickdrum.mov", "kit.vylpat"}},
        {"kind:reffile drum", {"drum.vylref.xml"}},
        {"factory:true drum", {"drum.wav", "exdrum.vylpat", "kickdrum.mov", "kit.vylpat", "wuzdrum.wav"}},
        {"drum kind:audio kind:video", {"drum.wav", "kickdrum.mov"}},
        {"NOT drum", {"bell.wav", "snare.wav"}},
        {"NOT (tag:loop OR name:kick)", {"bell.wav"}},
        {"lastadded:0", {}},
        {"path:Wuz:/", {"wuzdrum.wav"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(found(c.search), c.names) << c.search;
}

TEST_F(SearchRun, RowsComeWithTheNormalisedTextAndTheTermsByKey)
{
    t_dictionary *answer = dictionary_new();
    ASSERT_EQ(unibrowser_search_dosearch("drum kind:audio kind:video NOT tag:x NOT (tag:loop OR tag:y)", answer), 0);
    // The two kind terms are merged into one OR group, the later one first, while plain words and
    // negated parts keep their form.
    EXPECT_EQ(text_at(answer, "optimized"), "drum kind:(video OR audio) NOT tag:x NOT (tag:loop OR tag:y)");
    t_dictionary *elements = nullptr;
    // The elements dictionary is part of the answer and goes away with it.
    ASSERT_EQ(dictionary_getdictionary(answer, gensym("elements"), reinterpret_cast<t_object **>(&elements)), 0);
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(elements, &count, &keys);
    ASSERT_EQ(count, 2) << "terms under NOT are left out";
    EXPECT_STREQ(keys[0]->s_name, "other");
    EXPECT_STREQ(keys[1]->s_name, "kind");
    dictionary_freekeys(elements, count, keys);
    EXPECT_EQ(symbols_at(elements, gensym("other")), Names{"drum"});
    EXPECT_EQ(symbols_at(elements, gensym("kind")), (Names{"video", "audio"}));
    const std::vector<t_dictionary *> found = results_of(answer);
    // Of the files matching drum, kickdrum.mov and drum.wav have a kind that was asked for, and
    // drum.wav is then dropped for its tag loop.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(text_at(found[0], "_filename"), "kickdrum.mov");
    EXPECT_EQ(text_at(found[0], "_desc"), "") << "a NULL column reads as empty text";
    // The column names are joined in stored order, so this check fails for a column that is
    // missing, added or moved.
    long columns = 0;
    t_symbol **names = nullptr;
    dictionary_getkeys_ordered(found[0], &columns, &names);
    std::string joined;
    for (long i = 0; i < columns; ++i)
        joined += std::string(i ? " " : "") + names[i]->s_name;
    dictionary_freekeys(found[0], columns, names);
    EXPECT_EQ(joined,
              "_filename _kind _type _typedesc _added _created _modified _tags _path _name _desc _package _icon");
    object_free(answer);

    answer = dictionary_new();
    // "tag" and "tags" are two spellings of one key, and their values are collected together under
    // "tags".
    ASSERT_EQ(unibrowser_search_dosearch("tag:loop tags:drum", answer), 0);
    // The pointer is fetched anew, as the one from the first answer died with it.
    ASSERT_EQ(dictionary_getdictionary(answer, gensym("elements"), reinterpret_cast<t_object **>(&elements)), 0);
    EXPECT_EQ(symbols_at(elements, gensym("tags")), (Names{"loop", "drum"}));
    object_free(answer);
}

// A caller may pass a dictionary that already holds entries. The entry "mine" stands for these:
// the count must still be 1 after the refusal, so neither rows nor the normalised text were added.
TEST_F(SearchRun, ASearchWithoutConditionLeavesTheDictionaryUntouched)
{
    // A text of 5000 characters is refused as a whole instead of being shortened and searched.
    const std::string too_long(5000, 'x');
    for (const char *search : {"", "   ", "nokey:x", "factory:true", "()", too_long.c_str()}) {
        t_dictionary *answer = dictionary_new();
        dictionary_appendlong(answer, gensym("mine"), 1);
        EXPECT_EQ(unibrowser_search_dosearch(search, answer), -1) << search;
        EXPECT_EQ(dictionary_getentrycount(answer), 1) << search;
        object_free(answer);
    }
    EXPECT_EQ(unibrowser_search_dosearch(nullptr, nullptr), -1);
}

TEST_F(SearchRun, TheItemsOfOpenProjectsAreFound)
{
    t_linklist *projects = linklist_new();
    linklist_append(projects, project_named("A"));
    linklist_append(projects, project_named("B'c"));
    // The open projects are found through this global symbol, so hanging the list on it is all it
    // takes to declare the two projects open.
    gensym("##currently_open_projects##")->s_thing = reinterpret_cast<t_object *>(projects);
    std::string text;
    // The text is appended and starts with " OR", so it has to follow a condition on the status.
    // The apostrophe in the second name is doubled because this part is written into the SQL.
    unibrowser_search_addprojectstatus(text);
    EXPECT_EQ(text, " OR _status IS 'project:A' OR _status IS 'project:B''c'");
    EXPECT_EQ(found("drum"), (Names{"adrum.wav", "bcdrum.wav", "drum.wav", "kickdrum.mov", "kit.vylpat"}));
    // The symbol is cleared before the list is freed, so the search that follows cannot reach
    // freed projects.
    gensym("##currently_open_projects##")->s_thing = nullptr;
    object_free(projects);
    EXPECT_EQ(found("adrum"), Names{});
}

} // namespace

TEST_F(SearchRun, TheObjectOfTheDayIsOneWithAnExampleTheSameAllDay)
{
    // Takes three real objects from the database and not invented ones, in name order so that the
    // same three are used on each run.
    const filedbtest::Rows objects =
        rows("SELECT _name FROM _things WHERE _kind = 'object' AND _aliasof IS NULL ORDER BY _name LIMIT 3");
    ASSERT_EQ(objects.size(), 3u);
    t_database *db = nullptr;
    ASSERT_EQ(db_open(gensym("fixtures"), filedb_filepath(), &db), 0);
    for (const auto &object : objects) {
        // The first value is the object's name, the second the title its example must have, such
        // as "x Example" for an object x.
        t_atom name[2];
        atom_setsym(name, gensym(object[0].c_str()));
        atom_setsym(name + 1, gensym((object[0] + " Example").c_str()));
        ASSERT_EQ(db_query_bound(db, nullptr,
                                 "INSERT INTO _things (_filename, _path, _name, _kind, _package, _status) "
                                 "VALUES (?1 || '.vylref.xml', 'Wuz:/docs/refpages', ?1, 'reffile', 'Vyl', '')",
                                 1, name),
                  0);
        // The loop variable is a reference, so comparing addresses identifies the last element
        // even if two rows held equal text.
        if (&object == &objects.back())
            continue; // the last has no example
        // The statement uses ?2 alone, yet both values are passed because the number refers to the
        // position in the list.
        ASSERT_EQ(db_query_bound(db, nullptr,
                                 "INSERT INTO _things (_filename, _path, _name, _kind, _status) "
                                 "VALUES (?2 || '.vylsnip', '~/search', ?2, 'snippetfile', '')",
                                 2, name),
                  0);
    }
    // Joins name and description with a bar so that one comparison covers both. The reference rows
    // have no description, so a pick reads as the name and a bar.
    auto pick = [] {
        t_dictionary *d = dictionary_new();
        EXPECT_EQ(unibrowser_search_ootd(d), 0);
        const std::string picked = text_at(d, "name") + "|" + text_at(d, "description");
        object_free(d);
        return picked;
    };
    const std::string first = pick();
    // Which of the two is picked may change with the day, so both are accepted; the third object,
    // without an example, is not.
    EXPECT_TRUE(first == objects[0][0] + "|" || first == objects[1][0] + "|") << first;
    EXPECT_EQ(pick(), first) << "the same all day";

    // With the same seed, rand() must give the same first number whether or not a pick comes in
    // between. A pick that called srand() or rand() would change the second number.
    std::srand(7);
    const int expected = std::rand();
    std::srand(7);
    pick();
    EXPECT_EQ(std::rand(), expected) << "nobody else's random sequence restarts";

    ASSERT_EQ(db_query(db, nullptr, "DELETE FROM _things WHERE _kind = 'snippetfile'"), 0);
    db_close(&db);
    // Having no candidate is no error: the call still answers 0, and the dictionary stays without
    // both entries.
    EXPECT_EQ(pick(), "(none)|(none)") << "without examples nothing is stored";
    // The function is published as a pointer on a symbol, so it has to be cast back to its exact
    // signature before it can be compared or called.
    auto ootd = reinterpret_cast<long (*)(t_dictionary *)>(gensym("##unibrowser_search_ootd##")->s_thing);
    EXPECT_EQ(ootd, &unibrowser_search_ootd);
}
