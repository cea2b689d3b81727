// The box "querylist" shown by test views off screen, its categories
// filled by query-kind executors over a database in memory: the thirteen
// headers, both filters shared by every list, long filter texts, the
// abstraction kinds, the double-click's drag and a closed view left alone.
#include <string>
#include <vector>

#include "object_lists_fixtures.h"
#include "vyl/db.h"
#include "vyl/internal/db.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/query_list.h"

namespace {

using vyl::editor::QueryList;
using vyl::editor::QueryListComponent;

// The executors below are plain functions, so they reach the fixture's database through this
// pointer. It is open only between SetUp and TearDown.
t_database *s_db = nullptr;

/* Each category answers the rows of its own query. */
long objects_query(t_object *, t_object **result, t_symbol ***, t_symbol ***, void *, void *)
{
    // Each row is a name and its kind. The comparison with 0 turns the database's error code into
    // the executor's result, so 0 still means success.
    return db_query_direct(s_db, result, "SELECT 'gate', 'object' UNION ALL SELECT 'print', 'object'") != 0;
}

long poly_query(t_object *, t_object **result, t_symbol ***, t_symbol ***, void *, void *)
{
    return db_query_direct(s_db, result, "SELECT 'voices', 'patcher'") != 0;
}

std::string s_long; // a 100-character name for the long filters

// Answers two names, the 100-character one and its own first 63 characters. A filter that was cut
// at 63 would match both rows, while the whole text matches only the long one. The names are
// spliced into the SQL unescaped, so s_long must hold no single quote.
long midi_query(t_object *, t_object **result, t_symbol ***, t_symbol ***, void *, void *)
{
    const std::string sql = "SELECT '" + s_long + "', 'object' UNION ALL SELECT '" + s_long.substr(0, 63) +
                            "', 'object'";
    return db_query_direct(s_db, result, sql.c_str()) != 0;
}

class QueryLists : public objectliststest::ObjectListsTest {
protected:
    void SetUp() override
    {
        ObjectListsTest::SetUp();
        for (int i = 0; i < 100; ++i)
            s_long += char('a' + i % 26);
        // Index 63 would have been 'l' (63 % 26 = 11). The mark stands just past the 63 characters
        // that midi_query answers as its second name.
        s_long.replace(63, 1, "!");
        sqlite_initclass();
        ASSERT_EQ(db_open(gensym("querylisttest"), nullptr, &s_db), 0);
        querykind_initclass();
        // Only these three categories get an executor, each under its exact category name. The
        // tests expect the other ten to show no header.
        querykind_setexecutor(gensym("objects"), objects_query);
        querykind_setexecutor(gensym("poly abstractions"), poly_query);
        querykind_setexecutor(gensym("midi"), midi_query);
        querylist_initclass();
    }
    void TearDown() override
    {
        ObjectListsTest::TearDown();
        querylist_freecategories();
        // A registration outlasts the test, so the executors are withdrawn before the database
        // they query is closed.
        for (const char *name : {"objects", "poly abstractions", "midi"})
            querykind_setexecutor(gensym(name), nullptr);
        db_close(&s_db);
        // SetUp appends to this string, so without clearing it the next test would start with 200
        // characters.
        s_long.clear();
    }
    // Makes a new box on every call, so two calls give two boxes whose order in boxes is the order
    // of the calls. Null when the box can't be made or its view shows another type of component.
    QueryListComponent *showList()
    {
        t_object *b = make_box("querylist");
        boxes.push_back(b);
        return b ? dynamic_cast<QueryListComponent *>(show(b, 200, 300)) : nullptr;
    }
    void filter(const char *selector, const char *text)
    {
        // Goes to the first box only; a change seen in a second list must have come through the
        // shared filter.
        object_method(boxes.front(), gensym(selector), gensym(text));
    }
    static std::vector<std::string> headers(QueryList &m)
    {
        std::vector<std::string> out;
        for (int i = 0; i < m.getNumSections(); ++i)
            if (m.isSectionHeaderVisible(m.getSectionAtIndex(i)))
                out.push_back(m.headerTitle(m.getSectionAtIndex(i)).toStdString());
        return out;
    }
    // The section index counts all thirteen categories, hidden ones included: 0 is objects, 6 poly
    // abstractions and 11 midi, whatever the filter.
    static std::vector<std::string> rows(QueryList &m, int section)
    {
        std::vector<std::string> out;
        void *s = m.getSectionAtIndex(section);
        for (int r = 0; r < m.getNumRowsForSection(s); ++r)
            out.push_back(m.itemAt(s, r)->name->s_name);
        return out;
    }
    std::vector<t_object *> boxes;
};

} // namespace

TEST_F(QueryLists, ThirteenCategoriesInOrderAndAContainsFilterNarrowsEveryList)
{
    QueryListComponent *one = showList(), *two = showList();
    ASSERT_TRUE(one && two);
    long count = 0;
    t_symbol **names = nullptr;
    object_method(boxes[0], gensym("getcategories"), &count, &names);
    ASSERT_EQ(count, 13);
    const char *expected[] = {"objects",          "abstractions",      "dsp code generator", "vorlem code generator",
                              "vorlem abstractions", "qex abstractions", "poly abstractions",  "pfft abstractions",
                              "clippings",        "patchers",          "sorn",               "midi",
                              "audio"};
    for (int i = 0; i < 13; ++i)
        EXPECT_STREQ(names[i]->s_name, expected[i]);
    // The caller owns the array of names but not the symbols in it.
    sysmem_freeptr(names);
    EXPECT_EQ(headers(one->getModel()), (std::vector<std::string>{"objects (2)", "poly abstractions (1)", "midi (2)"}));

    // Of the five names only "gate" holds "at": the long ones run through the alphabet, where 't'
    // never follows 'a'.
    filter("perform_filter_contains", "at");
    EXPECT_EQ(headers(one->getModel()), std::vector<std::string>{"objects (1)"})
        << "categories without a match show no header";
    EXPECT_EQ(rows(one->getModel(), 0), std::vector<std::string>{"gate"});
    EXPECT_EQ(headers(two->getModel()), std::vector<std::string>{"objects (1)"}) << "the filter is shared";
    EXPECT_EQ(two->getList().getNumRows(), 1) << "the other list was reloaded (its sections start closed)";

    object_method_typed(boxes[1], gensym("perform_filter_startswith"), 0, nullptr, nullptr);
    EXPECT_EQ(headers(one->getModel()).size(), 3u) << "starts-with without a text marks all";
    // "print" has no "at", so finding it also shows that the earlier contains filter no longer
    // applies.
    filter("perform_filter_startswith", "pr");
    EXPECT_EQ(rows(two->getModel(), 0), std::vector<std::string>{"print"});
}

TEST_F(QueryLists, FilterTextsAreUsedWholeAndKeptCutAtACharacter)
{
    QueryListComponent *c = showList();
    ASSERT_NE(c, nullptr);
    filter("perform_filter_contains", s_long.substr(0, 63).c_str());
    EXPECT_EQ(rows(c->getModel(), 11).size(), 2u) << "63 characters";
    filter("perform_filter_contains", s_long.c_str());
    EXPECT_EQ(rows(c->getModel(), 11), std::vector<std::string>{s_long}) << "100 characters, used whole";
    auto *x = reinterpret_cast<vyl::editor::t_querylist *>(boxes[0]);
    // Matching used all 100 characters, but the box's own copy of the text keeps 63.
    EXPECT_EQ(std::string(x->contains), s_long.substr(0, 63));

    // The text is 64 bytes, the accent taking indexes 62 and 63. A plain cut after 63 bytes would
    // leave half of it, so the whole character goes and 62 remain.
    const std::string accented = std::string(62, 'x') + "\xc3\xa9"; // the accent straddles byte 63
    filter("perform_filter_startswith", accented.c_str());
    EXPECT_EQ(std::string(x->startswith), std::string(62, 'x'));
}

TEST_F(QueryLists, AbstractionItemsShowThePatcherIconAndDragTheirKind)
{
    QueryListComponent *c = showList();
    ASSERT_NE(c, nullptr);
    QueryList &m = c->getModel();
    void *poly = m.getSectionAtIndex(6);
    t_objectinfo *voices = m.itemAt(poly, 0);
    ASSERT_NE(voices, nullptr);
    // The query gave the kind "patcher"; the category turns it into its own drag role, while a
    // plain object keeps "object".
    EXPECT_EQ(voices->dragrole, gensym("poly_patcher"));
    EXPECT_EQ(m.itemAt(m.getSectionAtIndex(0), 0)->dragrole, gensym("object"));
    juce::Image icon;
    juce::String text, second;
    m.getSectionItem(poly, 0, icon, nullptr, text, second);
    EXPECT_EQ(text, "voices");

    t_object *drag = jdrag_fromstring(m.getSectionDragSourceDescription(poly, {}).toRawUTF8());
    ASSERT_NE(drag, nullptr);
    auto *items = reinterpret_cast<t_jdrag *>(drag)->d_items;
    ASSERT_EQ(linklist_getsize(items), 1);
    // Compares addresses: the drag must refer to the list's own item, not to a copy of it.
    EXPECT_EQ(static_cast<t_dragitem *>(linklist_getindex(items, 0))->i_object, &voices->ob);

    notices.clear();
    // The model is called directly with a made-up event, so no pointer or window takes part.
    // Clearing the notices first leaves only what this call sends.
    m.sectionItemDoubleClicked(poly, 0, juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                                         0, 0, 0, 0, 0, c, c, {}, {}, {}, 1, false));
    EXPECT_EQ(noticed(), std::vector<std::string>{"fakedrag"});
    // Row 1 of objects is "print", after "gate".
    m.selectedRowsChangedInSection(m.getSectionAtIndex(0), 1);
    EXPECT_EQ(object_attr_getsym(boxes[0], gensym("selectedname")), gensym("print"));
}

TEST_F(QueryLists, AfterItsViewClosedTheBoxTouchesNothingOfIt)
{
    QueryListComponent *c = showList();
    ASSERT_NE(c, nullptr);
    // This deletes the component, so c must not be used afterwards. The box lives on and still
    // gets the two messages below.
    close(c);
    filter("perform_filter_contains", "g");
    object_method(boxes[0], gensym("scrolltocategory"), gensym("objects"));
    // A second box with its own view. Had "g" carried over, "voices" would not match and only two
    // headers would show.
    QueryListComponent *again = showList();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(headers(again->getModel()).size(), 3u) << "a new view filters with the empty text";
}
