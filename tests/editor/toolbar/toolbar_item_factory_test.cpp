// The toolbar item factory without a toolbar: which definition each side
// gets (a group's entry for the side, a plain toolbar name for the bottom
// only, nothing for a name that is neither), the ids of special entries,
// the default sets with their margins on vertical toolbars, and the
// spacer's length.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patcher_toolbar_item_factory.h"
#include "vyl/jcommand.h"
#include "vyl/vyl.h"

namespace {

using vyl::editor::PatcherToolbarItemFactory;

// Callers drop the returned pointer, since the factory later finds a toolbar by its name.
t_jtoolbar *toolbar(const char *name, std::vector<const char *> names)
{
    std::vector<t_atom> atoms(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        atom_setsym(&atoms[i], gensym(names[i]));
    return jtoolbar_new(gensym(name), long(atoms.size()), atoms.data());
}

std::vector<int> ids(const juce::Array<int> &a)
{
    // Copied into a vector so that results compare directly with literal lists.
    return std::vector<int>(a.begin(), a.end());
}

// The definitions are registered once for the suite under global names, and the tests only read
// them.
class ToolbarFactory : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        jmenu_init();
        // Special entries take up a position too: "beta" is third and gets id 3, and "gamma" is
        // seventh and gets id 7.
        toolbar("tfbottom", {"alpha", "-", "beta", " ", "--", ":", "gamma"});
        toolbar("tfleft", {"one", "two"});
        toolbar("tfplain", {"solo"});
        // The four entries follow the side numbers: bottom, top (none), left, right. No toolbar
        // called "tfmissing" is defined, so the right side has a name that leads nowhere.
        jtoolbargroup_new(gensym("tfgroup"), gensym("tfbottom"), nullptr, gensym("tfleft"), gensym("tfmissing"));
    }
    static std::vector<int> default_set(const char *name, int side)
    {
        PatcherToolbarItemFactory f(nullptr, gensym(name), side);
        juce::Array<int> set;
        f.getDefaultItemSet(set);
        return ids(set);
    }
};

// A side without a toolbar differs from a name without a definition: the first gives a null name,
// the second keeps its name and merely has no items.
TEST_F(ToolbarFactory, EachSideTakesItsGroupsEntryAndAPlainNameFillsTheBottom)
{
    struct Case {
        const char *name;
        int side;
        const char *toolbar; // null: none
        size_t items;
    } cases[] = {
        {"tfgroup", 0, "tfbottom", 7}, {"tfgroup", 1, nullptr, 0},   {"tfgroup", 2, "tfleft", 2},
        {"tfgroup", 3, "tfmissing", 0}, {"tfplain", 0, "tfplain", 1}, {"tfplain", 1, nullptr, 0},
        {"tfplain", 2, nullptr, 0},     {"tfnothing", 0, "tfnothing", 0}, {"", 0, "", 0},
    };
    for (const Case &c : cases) {
        PatcherToolbarItemFactory f(nullptr, gensym(c.name), c.side);
        EXPECT_EQ(c.toolbar ? gensym(c.toolbar) : nullptr, f.getToolbarName()) << c.name << " side " << c.side;
        EXPECT_EQ(c.items, f.getItems().size()) << c.name << " side " << c.side;
    }
    PatcherToolbarItemFactory none(nullptr, nullptr, 0);
    EXPECT_TRUE(none.getItems().empty()) << "no view: no name";
}

TEST_F(ToolbarFactory, DefaultSetsGiveSpecialIdsAndMarginsOnlyWhenVertical)
{
    // Ordinary entries get their position counted from 1, special ones a fixed negative id. -1, -2
    // and -3 are JUCE's own separator, spacer and flexible spacer.
    const std::vector<int> bottom = {1, -1, 3, -2, -3, -100, 7};
    EXPECT_EQ(bottom, default_set("tfgroup", 0));
    EXPECT_EQ((std::vector<int>{-101, 1, 2, -101}), default_set("tfgroup", 2));
    EXPECT_TRUE(default_set("tfgroup", 1).empty()) << "no definition: no margins either";
    EXPECT_TRUE(default_set("tfgroup", 3).empty()) << "a group naming a missing toolbar";

    PatcherToolbarItemFactory f(nullptr, gensym("tfgroup"), 0);
    juce::Array<int> all;
    f.getAllToolbarItemIds(all);
    // The full list puts ordinary ids first and the special ones after them. On the left side the
    // margin -101 appears once, though the default set has it at both ends.
    EXPECT_EQ((std::vector<int>{1, 3, 7, -1, -2, -3, -100}), ids(all));
    PatcherToolbarItemFactory left(nullptr, gensym("tfgroup"), 2);
    juce::Array<int> leftIds;
    left.getAllToolbarItemIds(leftIds);
    EXPECT_EQ((std::vector<int>{1, 2, -101}), ids(leftIds));

    // Only 1 to 7 lead to an entry here; special ids give null even though they stand in the
    // toolbar.
    EXPECT_EQ(gensym("beta"), f.entryForId(3)->name);
    for (int outside : {0, 8, -1, -100})
        EXPECT_EQ(nullptr, f.entryForId(outside)) << outside;
}

TEST_F(ToolbarFactory, SpacersAreAQuarterDeepAndItemsNeedAToolbar)
{
    PatcherToolbarItemFactory f(nullptr, gensym("tfgroup"), 0);
    // The caller owns what createItem returns, hence the unique_ptr.
    std::unique_ptr<juce::ToolbarItemComponent> spacer(f.createItem(PatcherToolbarItemFactory::spacerId));
    ASSERT_NE(nullptr, spacer);
    struct Case {
        int depth, preferred, minimum;
    } cases[] = {{34, 9, 4}, {33, 8, 4}, {16, 4, 4}, {12, 3, 3}, {0, 0, 0}};
    // The preferred length is the depth over four, rounded (34 gives 8.5, so 9; 33 gives 8.25, so
    // 8), and is also the maximum. The minimum is 4, or the preferred length where that is
    // smaller, as 3 at depth 12.
    for (const Case &c : cases) {
        // Starting from -1 shows that the zeros expected at depth 0 are really written.
        int preferred = -1, minimum = -1, maximum = -1;
        EXPECT_TRUE(spacer->getToolbarItemSizes(c.depth, false, preferred, minimum, maximum));
        EXPECT_EQ(c.preferred, preferred) << c.depth;
        EXPECT_EQ(c.preferred, maximum) << c.depth;
        EXPECT_EQ(c.minimum, minimum) << c.depth;
    }
    std::unique_ptr<juce::ToolbarItemComponent> margin(f.createItem(PatcherToolbarItemFactory::marginId));
    ASSERT_NE(nullptr, margin);
    int preferred = 0, minimum = 0, maximum = 0;
    // A margin has a fixed length equal to the depth, so it neither shrinks nor stretches.
    margin->getToolbarItemSizes(34, true, preferred, minimum, maximum);
    EXPECT_EQ(34, preferred);
    EXPECT_EQ(34, minimum);
    EXPECT_EQ(34, maximum);
    // The toolkit makes separators and its own spacers; entries need a toolbar.
    for (int id : {-1, -2, -3, 1, 99})
        EXPECT_EQ(nullptr, std::unique_ptr<juce::ToolbarItemComponent>(f.createItem(id))) << id;
}

} // namespace
