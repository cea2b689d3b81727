// The box "refbar" over pages on a temporary search path, through its list
// model: the headers and their order, the two filters, the rows' texts,
// what a double-click opens, the selection as attributes, and a row's
// class information outliving the cache.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "learning_test_objects.h"
#include "patcher_fixtures.h"
#include "refpage_fixtures.h"
#include "vyl/internal/objectinfo.h"
#include "vyl/internal/refbar.h"
#include "vyl/internal/startup.h"

namespace {

using vyl::editor::refbar;
using vyl::editor::refbarComponent;

// The word "gate" sits in the digest of "list" and at the start of the name "gatekeep", which is
// what lets the filter test tell a search in digests from a match on the start of a name. The
// see-also entry for w48other carries no digest here, so the text shown beside it has to come from
// that class's own page.
const char *const k_thing = R"(<refpage name="w48thing">
  <digest>A thing for tests</digest>
  <inlets><inlet name="0"><digest>Messages in</digest></inlet></inlets>
  <outlets><outlet name="0"><digest>Messages out</digest></outlet></outlets>
  <objargs><objarg name="OBJARG_NAME"/><objarg name="size"><digest>How many</digest></objarg></objargs>
  <methods>
    <method name="bang"><digest>Output the value</digest></method>
    <method name="list"><digest>Open the gate to the list</digest></method>
    <method name="gatekeep"><digest>TEXT HERE</digest></method>
  </methods>
  <attributes><attribute name="color"><digest>Its colour</digest></attribute></attributes>
  <seealsos>
    <seealso name="w48other"/>
    <seealso name="w48intro" kind="vignette" displayname="Intro"><digest>Introducing things</digest></seealso>
    <seealso name="w48lesson" kind="tutorial"/>
  </seealsos>
  <tags><tag name="testing"/></tags>
</refpage>)";

const char *const k_other = R"(<refpage name="w48other"><digest>The other one</digest></refpage>)";

// With one method and no other category, this page leaves a single header visible.
const char *const k_untagged = R"(<refpage name="w48plain">
  <digest>Plain</digest>
  <methods><method name="bang"><digest>Bang it</digest></method></methods>
</refpage>)";

// A test calls show() first: section(), rows(), visible_headers() and filter() all work through
// the box and component that it stores here.
class RefbarBox : public patchertest::PatcherTest {
protected:
    // The refbar class is registered last, after the application and the JUCE message manager
    // exist. The thread that first calls getInstance() becomes JUCE's message thread, so the
    // components are created on the test's own thread.
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        startup_application();
        juce::MessageManager::getInstance();
        refbar_initclass();
    }

    void SetUp() override
    {
        PatcherTest::SetUp();
        pages = std::make_unique<TempPages>(home);
        pages->page("w48thing", k_thing);
        pages->page("w48other", k_other);
        pages->page("w48plain", k_untagged);
        // The list of shown documents is shared between tests. The double-click test compares it
        // whole, so entries from an earlier test would make it fail.
        learningtest::documents_shown().clear();
    }

    void TearDown() override
    {
        // The box hears that its view is leaving while box, view and component all still exist.
        // The component is deleted next, then the view, and the page files go after the base
        // fixture has finished its own teardown.
        if (shown) {
            object_method(object(), gensym("freepatcherview"), view);
            delete shown;
        }
        object_free(view);
        PatcherTest::TearDown();
        pages.reset();
    }

    /* A refbar box for the class, shown by a test view. */
    refbar &show(const char *objectname)
    {
        // The class name is pasted into the JSON unescaped, so it must hold no quote or backslash.
        const std::string json = std::string(R"({"box":{"vylclass":"refbar","objectname":")") + objectname +
                                 R"(","patching_rect":[0,0,250,400]}})";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        box = make(d);
        object_free(d);
        EXPECT_NE(box, nullptr);
        view = learningtest::new_contained_view();
        // This message makes the box create its component, which the test view then holds. The
        // view therefore has to exist before it is sent, and the component can be fetched only
        // afterwards.
        object_method(object(), gensym("newpatcherview"), view);
        shown = dynamic_cast<refbarComponent *>(learningtest::contained_component());
        EXPECT_NE(shown, nullptr);
        shown->setBounds(0, 0, 250, 400);
        return shown->getModel();
    }

    t_object *object() { return jbox_get_object(box); }

    // Finds a section by its displayed header, such as "Messages", not by the key "methods" that
    // the selection attribute uses. Hidden sections are found too, and a header that no section
    // has gives null.
    void *section(const char *key)
    {
        refbar &m = shown->getModel();
        for (int i = 0; i < m.getNumSections(); ++i)
            if (auto *s = m.getSectionAtIndex(i); m.getSectionHeaderName(s) == key)
                return s;
        return nullptr;
    }

    std::vector<std::string> visible_headers()
    {
        refbar &m = shown->getModel();
        std::vector<std::string> out;
        for (int i = 0; i < m.getNumSections(); ++i)
            if (m.isSectionHeaderVisible(m.getSectionAtIndex(i)))
                out.push_back(m.getSectionHeaderName(m.getSectionAtIndex(i)).toStdString());
        return out;
    }

    /* Each shown row of the section as "text|second text". */
    std::vector<std::string> rows(const char *header)
    {
        refbar &m = shown->getModel();
        void *s = section(header);
        std::vector<std::string> out;
        // A header without a section gives an empty list, because the loop tests s before asking
        // for the row count. A row without a second text still ends in the bar, as in "gatekeep|".
        for (int r = 0; s && r < m.getNumRowsForSection(s); ++r) {
            juce::Image icon;
            juce::String text, second;
            m.getSectionItem(s, r, icon, nullptr, text, second);
            out.push_back((text + "|" + second).toStdString());
        }
        return out;
    }

    void filter(const char *selector, const char *text)
    {
        object_method(object(), gensym(selector), gensym(text));
    }

    TempHome home;
    std::unique_ptr<TempPages> pages;
    t_object *box = nullptr;
    t_object *view = nullptr;
    refbarComponent *shown = nullptr;
};

} // namespace

TEST_F(RefbarBox, HeadersFollowTheFixedOrderAndAnEmptyCategoryHidesItsHeader)
{
    show("w48thing");
    EXPECT_EQ(visible_headers(), (std::vector<std::string>{"Inlets", "Outlets", "Arguments", "Messages",
                                                           "Attributes", "See Also", "Tags"}));
    EXPECT_EQ(rows("Arguments"), std::vector<std::string>{"size|How many"}) << "OBJARG_NAME is no row";
    EXPECT_EQ(rows("Messages")[2], "gatekeep|") << "the placeholder digest is none";
    // The first box and view are taken down by hand, in the order TearDown uses, because the
    // second show() overwrites the pointers to them. The box goes last since object() reads
    // through it.
    object_method(object(), gensym("freepatcherview"), view);
    delete shown;
    shown = nullptr;
    object_free(view);
    view = nullptr;
    object_free(box);
    show("w48plain");
    EXPECT_EQ(visible_headers(), std::vector<std::string>{"Messages"}) << "no Tags header without tags";
}

TEST_F(RefbarBox, ContainsLooksAtDigestsAndStartsWithAtNamesOnly)
{
    show("w48thing");
    const struct {
        const char *selector, *text;
        std::vector<std::string> messages;
    } cases[] = {
        {"perform_filter_contains", "gate", {"list|Open the gate to the list", "gatekeep|"}},
        {"perform_filter_startswith", "gate", {"gatekeep|"}},
        {"perform_filter_contains", "Gate", {}}, // case counts
        {"perform_filter_contains", "", {"bang|Output the value", "list|Open the gate to the list", "gatekeep|"}},
    };
    // All cases run on the same box, so each filter must replace the one before. After "Gate" has
    // emptied the list, the empty text has to bring all three rows back.
    for (const auto &c : cases) {
        filter(c.selector, c.text);
        EXPECT_EQ(rows("Messages"), c.messages) << c.selector << " " << c.text;
    }
    filter("perform_filter_startswith", "gate");
    EXPECT_EQ(visible_headers(), std::vector<std::string>{"Messages"});
}

TEST_F(RefbarBox, AFilterLongerThanItsRoomIsCutAtACharacterBoundary)
{
    show("w48thing");
    // 62 ASCII bytes and a two-byte character: the cut leaves the 62.
    const std::string text = std::string(62, 'g') + "\xC3\xA9" + "tail";
    // The two-byte character fills bytes 63 and 64, so a plain cut after 63 bytes would keep half
    // of it. No page holds a run of 62 g's, so no message matches.
    filter("perform_filter_contains", text.c_str());
    EXPECT_TRUE(rows("Messages").empty());
    filter("perform_filter_contains", std::string(200, 'x').c_str());
    EXPECT_TRUE(visible_headers().empty());
}

TEST_F(RefbarBox, SeeAlsoRowsShowDocumentsByTitleAndObjectsWithTheirDigest)
{
    show("w48thing");
    // An object row shows its name and digest. A document row shows its digest as the title, so
    // "Introducing things" wins over the display name "Intro", and w48lesson, having neither,
    // falls back to its name.
    EXPECT_EQ(rows("See Also"),
              (std::vector<std::string>{"w48other|The other one", "Introducing things|", "w48lesson|"}));
}

TEST_F(RefbarBox, ADoubleClickOpensTheRowsDocumentAndAnArgumentNothing)
{
    refbar &m = show("w48thing");
    t_object *application = learningtest::new_document_app();
    t_object *saved = gensym("vyl")->s_thing;
    gensym("vyl")->s_thing = application;
    // Row 2 is opened before row 1, so the tutorial is recorded first. The kind decides the file
    // ending: "tutorial" gives .vyltut.xml and "vignette" gives .vylvig.xml.
    m.openRow(section("See Also"), 2);
    m.openRow(section("See Also"), 1);
    m.openRow(section("Arguments"), 0);
    m.openRow(section("Messages"), 0);
    gensym("vyl")->s_thing = saved;
    object_free(application);
    EXPECT_EQ(learningtest::documents_shown(), (std::vector<std::string>{"w48lesson.vyltut.xml", "w48intro.vylvig.xml"}));
}

TEST_F(RefbarBox, ASelectionSetsTheNameAndTheItemAsAttributes)
{
    refbar &m = show("w48thing");
    // Row 1 of Messages is "list", since rows count from 0 in page order. The item attribute pairs
    // that name with the category key "methods", not with the header text.
    m.selectedRowsChangedInSection(section("Messages"), 1);
    EXPECT_STREQ(object_attr_getsym(object(), gensym("selectedname"))->s_name, "list");
    long count = 0;
    t_atom *item = nullptr;
    ASSERT_EQ(object_attr_getvalueof(object(), gensym("selecteditem"), &count, &item), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(atom_getsym(item)->s_name, "methods");
    EXPECT_STREQ(atom_getsym(item + 1)->s_name, "list");
    sysmem_freeptr(item);
}

TEST_F(RefbarBox, CategoriesWithoutInformationAndFromAnOperatorDictionary)
{
    show("w48nosuch");
    // Starting at -1 shows that the call itself wrote the 0.
    long count = -1;
    t_symbol **keys = nullptr;
    object_method(object(), gensym("getcategories"), &count, &keys);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(keys, nullptr);

    t_dictionary *ops = dictionary_fromjson(R"({"Math":{"w48other":{},"plus":{"digest":"Add"}},"Logic":{"and":{}}})");
    object_method(object(), gensym("dictionary_categories"), ops);
    object_method(object(), gensym("perform_filter_contains"), gensym(""));
    object_method(object(), gensym("getcategories"), &count, &keys);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(keys[0]->s_name, "Math");
    EXPECT_STREQ(keys[1]->s_name, "Logic");
    sysmem_freeptr(keys);
    // The entry for w48other is empty, so its digest is taken from the class's page, while "plus"
    // brings its own digest "Add" and needs no page.
    EXPECT_EQ(rows("Math"), (std::vector<std::string>{"w48other|The other one", "plus|Add"}));
    EXPECT_EQ(visible_headers(), (std::vector<std::string>{"Math", "Logic"}));
    object_free(ops);
}

TEST_F(RefbarBox, ARowsClassInformationOutlivesTheCache)
{
    refbar &m = show("w48thing");
    EXPECT_EQ(rows("See Also")[0], "w48other|The other one");
    _objectinfo *row = m.getRow(section("See Also"), 0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->dictionary, nullptr);
    // Both caches are emptied while the row is still held. If the row merely borrowed the cached
    // dictionary, the read below would use freed memory.
    object_method(gensym("vyl")->s_thing, gensym("invalidaterefcache"));
    object_refpage_invalidate_cache();
    t_symbol *digest = nullptr;
    ASSERT_EQ(dictionary_getsym(row->dictionary, gensym("digest"), &digest), KERNEL_ERR_NONE);
    EXPECT_STREQ(digest->s_name, "The other one");
}
