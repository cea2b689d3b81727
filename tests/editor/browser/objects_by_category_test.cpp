// The box "obc" over a lookup file in a temporary home, shown by a test
// view off screen: its categories and their order, header titles, the
// openness kept across rebuilds, disclosing and scrolling, the categories
// handed out, the dragged entry, and a closed view left alone.
#include <string>
#include <vector>

#include "object_lists_fixtures.h"

namespace {

using objectliststest::ObjectListsTest;
using vyl::editor::ObjectsByCategory;
using vyl::editor::ObjectsByCategoryComponent;

// Drives one box through messages and compares what can be seen of it from three sides: the
// category names it hands out, the model behind its shown component, and the notices its clients
// get. Each test loads a lookup first, then shows the box, then calls rebuild, which runs the name
// filter again and so decides what is listed. No test carries a section pointer over a rebuild;
// sections are fetched again by index or name. Openness is held outside the box, so it passes from
// one box to the next.
class ObjectsByCategoryBox : public ObjectListsTest {
protected:
    ObjectsByCategoryComponent *showBox(int height = 300)
    {
        box = make_box("obc");
        auto *c = box ? dynamic_cast<ObjectsByCategoryComponent *>(show(box, 200, height)) : nullptr;
        return c;
    }
    void rebuild(const char *text = "")
    {
        // The text travels as the filter's first argument. The cast drops const just to fit the
        // untyped parameter, as name_contains only reads it.
        object_method(box, gensym("performfilter"), objectliststest::name_contains, const_cast<char *>(text),
                      nullptr, nullptr, nullptr);
    }
    std::vector<std::string> categories()
    {
        // The count of -1 and the bogus pointer below are values the box must overwrite, so the
        // null check for an empty answer cannot pass by accident.
        long count = -1;
        t_symbol **names = reinterpret_cast<t_symbol **>(1);
        object_method(box, gensym("getcategories"), &count, &names);
        std::vector<std::string> out;
        for (long i = 0; i < count; ++i)
            out.emplace_back(names[i]->s_name);
        if (count == 0) {
            EXPECT_EQ(names, nullptr) << "no categories, no array";
        }
        // The array is the caller's to free; the symbols in it are not.
        sysmem_freeptr(names);
        return out;
    }
    void *section(ObjectsByCategory &m, const char *name)
    {
        // Compares the bare header name, not the title with its count, and gives null for a
        // category that is not listed.
        for (int i = 0; i < m.getNumSections(); ++i)
            if (m.getSectionHeaderName(m.getSectionAtIndex(i)) == name)
                return m.getSectionAtIndex(i);
        return nullptr;
    }
    t_object *box = nullptr;
};

} // namespace

TEST_F(ObjectsByCategoryBox, CategoriesComeBasicFirstWithTheirCountsAndOpen)
{
    load(objectliststest::k_lookup);
    ObjectsByCategoryComponent *c = showBox();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(categories(), std::vector<std::string>{}) << "nothing is listed before a filter";
    rebuild();
    // Basic leads although "Qex Audio" or "audio" could sort before it, and lowercase "audio"
    // comes after the capitals. "gate" is also in Unlisted, which does not appear as a category.
    EXPECT_EQ(categories(), (std::vector<std::string>{"Basic", "Qex Audio", "Vorlem Tools", "audio"}));
    ObjectsByCategory &m = c->getModel();
    void *basic = m.getSectionAtIndex(0);
    EXPECT_EQ(m.headerTitle(basic), "Basic (2)");
    EXPECT_TRUE(m.isSectionOpen(basic) && m.sectionShowsAll(basic)) << "a new category opens showing all";
    juce::Image icon;
    juce::String text, digest;
    // "gate" is row 0 of Basic, so row 1 is "print", the one entry with a digest.
    m.getSectionItem(basic, 1, icon, nullptr, text, digest);
    EXPECT_EQ(text + "|" + digest, "print|Print any message");
    // Two objects in Basic and one in each of the other three; the four headers are left out. The
    // number comes back in the pointer itself.
    EXPECT_EQ(object_method(box, gensym("count")), reinterpret_cast<void *>(5)) << "rows without headers";

    rebuild("zz");
    EXPECT_EQ(categories(), std::vector<std::string>{});
}

TEST_F(ObjectsByCategoryBox, AHeaderShowingTenOfFiftySevenSaysSoAndTellsTheClients)
{
    load(objectliststest::numbered("Basic", 57).c_str());
    ObjectsByCategoryComponent *c = showBox();
    ASSERT_NE(c, nullptr);
    rebuild();
    ObjectsByCategory &m = c->getModel();
    void *basic = m.getSectionAtIndex(0);
    EXPECT_EQ(m.headerTitle(basic), "Basic (57)");
    notices.clear();
    // Without show-all a section is cut to its first ten rows, and the title then gives both
    // numbers. This change and the closing below each send one countchanged.
    m.sectionSetShowsAll(basic, false);
    EXPECT_EQ(m.headerTitle(basic), "Basic (10 of 57)");
    m.sectionSetOpen(basic, false);
    EXPECT_EQ(noticed(), (std::vector<std::string>{"countchanged", "countchanged"}));
}

TEST_F(ObjectsByCategoryBox, DisclosingOpensAllOrOnlyOneScrolledToTheTop)
{
    load(objectliststest::k_lookup);
    ObjectsByCategoryComponent *c = showBox(66); // three rows
    ASSERT_NE(c, nullptr);
    rebuild();
    ObjectsByCategory &m = c->getModel();
    // All are closed first, so that finding them open afterwards proves the message opened them.
    for (int i = 0; i < m.getNumSections(); ++i)
        c->getList().setHeaderOpen(m.getSectionAtIndex(i), false);
    object_method(box, gensym("disclosecategory"), gensym(""));
    for (int i = 0; i < m.getNumSections(); ++i)
        EXPECT_TRUE(m.isSectionOpen(m.getSectionAtIndex(i))) << i;
    EXPECT_EQ(c->getList().getViewport()->getViewPositionY(), 0) << "opening all does not scroll";

    object_method(box, gensym("disclosecategory"), gensym("Vorlem Tools"));
    // Compares each section's openness with whether it is the named one, so any second open
    // section fails.
    for (int i = 0; i < m.getNumSections(); ++i)
        EXPECT_EQ(m.isSectionOpen(m.getSectionAtIndex(i)), m.getSectionAtIndex(i) == section(m, "Vorlem Tools"));
    int row = -1;
    // Row -1 of a section stands for its header.
    c->getList().sectionAndRowToRow(section(m, "Vorlem Tools"), -1, row);
    // With one category open the rows are Basic, Qex Audio, Vorlem Tools, "zap" and audio: the
    // header is row 2, at 44. Five rows are 110 high and 110 - 66 = 44 is the furthest scroll, so
    // a taller view could not bring the header to the top.
    EXPECT_EQ(c->getList().getViewport()->getViewPositionY(), row * 22) << "its header at the top";

    object_method(box, gensym("disclosecategory"), gensym("Nothing"));
    EXPECT_TRUE(m.isSectionOpen(section(m, "Vorlem Tools"))) << "a name not listed does nothing";
}

TEST_F(ObjectsByCategoryBox, ACategoryMissingFromOneRebuildReopensAsTheUserLeftIt)
{
    load(objectliststest::k_lookup);
    ObjectsByCategoryComponent *c = showBox();
    ASSERT_NE(c, nullptr);
    rebuild();
    object_method(box, gensym("disclosecategory"), gensym("")); // the table outlives other tests' boxes
    ObjectsByCategory &m = c->getModel();
    c->getList().setHeaderOpen(section(m, "Qex Audio"), false);
    rebuild("print"); // only Basic
    ASSERT_EQ(categories(), std::vector<std::string>{"Basic"});
    rebuild();
    EXPECT_FALSE(m.isSectionOpen(section(m, "Qex Audio")));
    // "audio" was missing from the same rebuild but had been left open, so the state is kept for
    // each category by itself.
    EXPECT_TRUE(m.isSectionOpen(section(m, "audio")));

    // Across views and boxes too.
    close(c);
    // This is a second box with its own model; nothing but the kept openness links it to the
    // first.
    ObjectsByCategoryComponent *again = showBox();
    ASSERT_NE(again, nullptr);
    rebuild();
    EXPECT_FALSE(again->getModel().isSectionOpen(section(again->getModel(), "Qex Audio")));
}

TEST_F(ObjectsByCategoryBox, OnlyTheFirstSelectedRowIsDraggedAndSelectingNamesIt)
{
    load(objectliststest::numbered("Basic", 8).c_str());
    ObjectsByCategoryComponent *c = showBox();
    ASSERT_NE(c, nullptr);
    rebuild();
    ObjectsByCategory &m = c->getModel();
    juce::SparseSet<int> rows;
    // Range ends are exclusive, so the selected rows are 3 and 5, and the drag may hold just the
    // first of them, obj03.
    rows.addRange({3, 4});
    rows.addRange({5, 6});
    t_object *drag = jdrag_fromstring(m.getSectionDragSourceDescription(m.getSectionAtIndex(0), rows).toRawUTF8());
    ASSERT_NE(drag, nullptr);
    auto *items = reinterpret_cast<t_jdrag *>(drag)->d_items;
    ASSERT_EQ(linklist_getsize(items), 1);
    auto *info = reinterpret_cast<t_objectinfo *>(static_cast<t_dragitem *>(linklist_getindex(items, 0))->i_object);
    EXPECT_STREQ(info->name->s_name, "obj03");
    EXPECT_EQ(object_attr_getsym(&info->ob, gensym("dragrole")), gensym("object"));

    m.selectedRowsChangedInSection(m.getSectionAtIndex(0), 2);
    t_symbol *name = nullptr;
    object_method(box, gensym("getname"), &name);
    EXPECT_EQ(name, gensym("obj02"));

    notices.clear();
    const auto click = [&](juce::ModifierKeys mods) {
        m.sectionItemClicked(m.getSectionAtIndex(0), 4,
                             juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0, 0, 0, 0,
                                              0, c, c, {}, {}, {}, 1, false));
    };
    // The plain click must send nothing: the single notice expected below belongs to the Alt-click
    // on row 4.
    click({});
    click(juce::ModifierKeys(juce::ModifierKeys::altModifier));
    ASSERT_EQ(noticed(), std::vector<std::string>{"iconaltclicked"});
    EXPECT_EQ(notices.back().data, gensym("obj04"));
}

TEST_F(ObjectsByCategoryBox, AfterItsViewClosedTheBoxTouchesNothingOfIt)
{
    load(objectliststest::k_lookup);
    ObjectsByCategoryComponent *c = showBox();
    ASSERT_NE(c, nullptr);
    rebuild();
    close(c);
    rebuild("a"); // gate and zap
    // Both messages would open or scroll the list in the view, so they must notice that it is
    // gone.
    object_method(box, gensym("disclosecategory"), gensym("Basic"));
    object_method(box, gensym("scrolltocategory"), gensym("Basic"));
    // Null is the number 0: without a view no rows are counted, while the categories below still
    // follow the filter.
    EXPECT_EQ(object_method(box, gensym("count")), nullptr);
    EXPECT_EQ(categories(), (std::vector<std::string>{"Basic", "Vorlem Tools"}));
}
