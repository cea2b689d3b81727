// Object collections: "recent" keeps the newest 20 texts once each,
// "favorite" any number, a change asks for one save into the simple
// preferences, and what the preferences hold comes back in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/objectcollection.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/simpleprefs.h"
#include "vyl/internal/symbol.h"
#include "vyl/vyl.h"

namespace {

// Scheduler, preferences and collections are set up once for the suite and shared by its tests, so
// what one test stores is still there for the next. Tests stay apart only through the key they
// use. Namespaces written out as literals, such as "again" and "long", bypass this and must not be
// reused by another test.
class ObjectCollections : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempHome>();
        scheduler_init();
        sched_init();
        defer_init();
        objectcollection_initclass();
    }
    static void TearDownTestSuite()
    {
        // Ends the home with the suite; left to the static pointer, it would live until program
        // exit.
        home.reset();
    }

    // Each test has a namespace of its own, so collections start empty.
    void SetUp() override
    {
        name_space = gensym(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void add(const std::string &text, const char *list = "recent")
    {
        objectcollection_addtext(name_space, gensym("newobj"), gensym(list), gensym(text.c_str()));
    }
    static std::vector<std::string> texts(t_atomarray *list)
    {
        std::vector<std::string> out;
        long count = 0;
        t_atom *atoms = nullptr;
        // A null list or a failed read gives an empty vector, so callers can't tell a missing list
        // from an empty one.
        if (list && atomarray_getatoms(list, &count, &atoms) == KERNEL_ERR_NONE)
            for (long k = 0; k < count; ++k)
                out.push_back(atom_getsym(atoms + k)->s_name);
        return out;
    }
    std::vector<std::string> list(const char *name = "recent", t_symbol *ns = nullptr)
    {
        return texts(
            objectcollection_getlist(objectcollection_lookup(ns ? ns : name_space, gensym("newobj")), gensym(name)));
    }
    // The stored lists of this test's collection, after the pending save.
    t_dictionary *stored()
    {
        // Runs the queued save first, as the preferences would otherwise still show the state
        // before the last add. The result is null when either level is missing, and it points into
        // the preferences, so a later save can replace it.
        sched_dequeue();
        t_object *all = nullptr, *mine = nullptr;
        dictionary_getdictionary(simpleprefs_dictionary(), gensym("objectcollection"), &all);
        std::string key = std::string(name_space->s_name) + "|newobj";
        if (all)
            dictionary_getdictionary(reinterpret_cast<t_dictionary *>(all), gensym(key.c_str()), &mine);
        return reinterpret_cast<t_dictionary *>(mine);
    }
    // Both ends count: numbered(2, 21) gives the 20 texts t2 to t21, oldest first.
    static std::vector<std::string> numbered(int from, int to)
    {
        std::vector<std::string> out;
        for (int k = from; k <= to; ++k)
            out.push_back("t" + std::to_string(k));
        return out;
    }

    static std::unique_ptr<TempHome> home;
    t_symbol *name_space = nullptr;
};

std::unique_ptr<TempHome> ObjectCollections::home;

TEST_F(ObjectCollections, TheSameTextIsRecordedOnceFirstAndSavedOnlyWhenTheListChanged)
{
    add("metro 100");
    // Kept only to compare addresses: a save puts a new dictionary in place, so an unchanged
    // pointer means that none ran. Don't read through it after a later save.
    t_dictionary *first = stored();
    ASSERT_NE(first, nullptr);
    add("metro 100");
    add("metro 100");
    EXPECT_EQ(stored(), first) << "an unchanged list asks for no save";
    EXPECT_EQ(list(), std::vector<std::string>{"metro 100"});
    add("");
    EXPECT_EQ(list(), std::vector<std::string>{"metro 100"}) << "the empty text is never recorded";
    add("print");
    EXPECT_NE(stored(), first);
    EXPECT_EQ(list(), (std::vector<std::string>{"print", "metro 100"}));
}

TEST_F(ObjectCollections, RecentKeepsTheNewestTwentyAndMovesARetypedTextToTheFront)
{
    for (int k = 1; k <= 21; ++k)
        add("t" + std::to_string(k));
    std::vector<std::string> expected = numbered(2, 21);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(list(), expected) << "the 21st text pushes the oldest out";

    // t10 stands at index 11 of t21 down to t2. Typing it again takes it from there to index 0 and
    // pushes nothing out, so t2 stays last.
    add("t10");
    std::vector<std::string> moved = expected;
    moved.erase(std::find(moved.begin(), moved.end(), "t10"));
    moved.insert(moved.begin(), "t10");
    EXPECT_EQ(list(), moved);
    EXPECT_EQ(list().size(), 20u);

    for (int k = 1; k <= 25; ++k)
        add("f" + std::to_string(k), "favorite");
    EXPECT_EQ(list("favorite").size(), 25u) << "other lists have no limit";
}

TEST_F(ObjectCollections, TheStoredListsComeBackInOrderAndAHandEditedLongListIsCut)
{
    for (const char *text : {"a", "b", "c"})
        add(text);
    // Besides checking that a save happened, this empties the queue, so no pending save can
    // overwrite the edited dictionary put in below.
    t_dictionary *mine = stored();
    ASSERT_NE(mine, nullptr);

    // The preferences as a file would hold them, under other keys: one of a
    // namespace not seen yet, one without a vertical bar, one not a
    // dictionary, and a "recent" of 25 edited by hand.
    std::string long_list;
    for (int k = 1; k <= 25; ++k)
        long_list += std::string(k > 1 ? "," : "") + "\"h" + std::to_string(k) + "\"";
    // The usable entries stand on both sides of the two malformed ones, which must not keep the
    // others from being restored.
    std::string json = R"({"again|newobj": {"recent": ["c", "b", "a"]}, "nobar": {"recent": ["x"]},)"
                       R"( "plain|newobj": 5, "long|newobj": {"recent": [)" +
                       long_list + "]}}";
    t_dictionary *edited = dictionary_fromjson(json.c_str());
    ASSERT_NE(edited, nullptr);
    // This takes the place of the stored collections, so "mine" is not used from here on.
    dictionary_appenddictionary(simpleprefs_dictionary(), gensym("objectcollection"),
                                reinterpret_cast<t_object *>(edited));
    objectcollection_restore();

    EXPECT_EQ(list("recent", gensym("again")), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(list("recent", gensym("long")).size(), 25u) << "read as it was written";
    // The limit applies on adding, not on reading: "new" goes in front of h1 to h25, and h20 to
    // h25 drop off.
    objectcollection_addtext(gensym("long"), gensym("newobj"), gensym("recent"), gensym("new"));
    std::vector<std::string> cut = list("recent", gensym("long"));
    ASSERT_EQ(cut.size(), 20u) << "the next text cuts it to 20";
    EXPECT_EQ(cut.front(), "new");
    EXPECT_EQ(cut.back(), "h19");
    // Runs the save asked for by the last add, so it doesn't stay queued beyond this test.
    sched_dequeue();
}

TEST_F(ObjectCollections, AKeyIsSplitAtItsFirstVerticalBar)
{
    // A null name_space marks a key that must be refused. An empty one is valid: "|k" succeeds
    // with the empty symbol as its namespace.
    struct Case {
        const char *key, *name_space, *kind;
    } cases[] = {{"box|newobj", "box", "newobj"}, {"a|b|c", "a", "b|c"}, {"|k", "", "k"}, {"nobar", nullptr, nullptr}};
    for (const Case &c : cases) {
        t_symbol *ns = nullptr, *kind = nullptr;
        t_kernel_err err = objectcollection_parsekey(gensym(c.key), &ns, &kind);
        EXPECT_EQ(err == KERNEL_ERR_NONE, c.name_space != nullptr) << c.key;
        if (c.name_space) {
            // Comparing pointers is enough, since gensym returns the same symbol for equal text.
            EXPECT_EQ(ns, gensym(c.name_space)) << c.key;
            EXPECT_EQ(kind, gensym(c.kind)) << c.key;
        }
    }
}

TEST_F(ObjectCollections, AnObjectIsRecordedByItsClassNameUnderNewobj)
{
    // Any object with a known class name would do; an empty atomarray needs no further setup.
    t_atomarray *made = atomarray_new(0, nullptr);
    objectcollection_addobject(name_space, gensym("recent"), reinterpret_cast<t_object *>(made));
    EXPECT_EQ(list(), std::vector<std::string>{"atomarray"});
    object_free(made);
    sched_dequeue();
}

} // namespace
