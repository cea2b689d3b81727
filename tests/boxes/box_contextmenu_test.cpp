// The menu a box offers in a locked view: the items its object lists,
// shown in order with separators and the default look, the chosen item
// sent back, and no menu at all when there is nothing to offer.
#include "patcher_fixtures.h"

#include <string>
#include <vector>

#include "vyl/internal/jbox.h"
#include "vyl/jpatcher.h"

namespace {

using namespace patchertest;

std::vector<const char *> s_items;     // what the box lists
std::vector<std::string> s_chosen;     // what came back to the box
std::vector<std::string> s_shown;      // the entries of each menu shown
std::vector<t_jbox_menu_look> s_looks; // and its look
long s_answer = 0;                     // the id the user picks

void menubox_contextmenu(TestBox *, long *n, t_symbol **items)
{
    if (*n == 0) {
        for (const char *text : s_items)
            items[(*n)++] = gensym(text);
        return;
    }
    s_chosen.push_back(std::to_string(*n) + ":" + items[*n - 1]->s_name);
}

long scripted_menu(t_object *, t_object *, long count, const t_jbox_menu_entry *entries, const t_jbox_menu_look *look)
{
    std::string shown;
    for (long i = 0; i < count; i++)
        shown += (i ? " " : "") + std::to_string(entries[i].id) + ":" + (entries[i].text ? entries[i].text : "|");
    s_shown.push_back(shown);
    s_looks.push_back(*look);
    return s_answer;
}

class BoxContextMenu : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        t_class *c = box_class("menubox");
        class_addmethod(c, as_method(menubox_contextmenu), "locked_contextmenu", ATOMTYPE_CANT, 0);
        box_class("plainbox");
        s_items.clear();
        s_chosen.clear();
        s_shown.clear();
        s_looks.clear();
        s_answer = 0;
        jbox_set_contextmenu_hook(scripted_menu);
        box = make_text("@vylclass menubox");
    }
    void TearDown() override
    {
        jbox_set_contextmenu_hook(nullptr);
        PatcherTest::TearDown();
    }
    long menu(t_object *of)
    {
        return reinterpret_cast<t_atom_long>(object_method(of, gensym("boxcontextmenu"), nullptr));
    }

    t_object *box = nullptr;
};

TEST_F(BoxContextMenu, TheListedItemsShowInOrderAndTheChosenOneGoesBack)
{
    s_items = {"Open", "---", "Reset"};
    struct Case {
        long answer;
        std::vector<std::string> chosen;
    } cases[] = {
        {3, {"3:Reset"}},
        {1, {"1:Open"}},
        {0, {}},  // dismissed
        {99, {}}, // an id the menu never had
    };
    for (const Case &c : cases) {
        s_chosen.clear();
        s_answer = c.answer;
        EXPECT_EQ(menu(box), 3) << c.answer;
        EXPECT_EQ(s_chosen, c.chosen) << c.answer;
    }
    ASSERT_EQ(s_shown.size(), 4u);
    EXPECT_EQ(s_shown[0], "1:Open 2:| 3:Reset");
    const t_jbox_menu_look &look = s_looks[0];
    EXPECT_EQ(look.fontname, systemfontname());
    EXPECT_DOUBLE_EQ(look.fontsize, 10.5);
    EXPECT_DOUBLE_EQ(look.text.blue, 0.078431);
    EXPECT_DOUBLE_EQ(look.highlightedtext.green, 0.019608);
    EXPECT_DOUBLE_EQ(look.background.red, 0.909804);
    EXPECT_DOUBLE_EQ(look.highlightedbackground.green, 0.823529);
}

TEST_F(BoxContextMenu, NothingToOfferShowsNoMenu)
{
    EXPECT_EQ(menu(box), 0) << "no items listed";
    EXPECT_EQ(menu(make_text("@vylclass plainbox")), 0) << "no method to list them";
    EXPECT_TRUE(s_shown.empty());
    // Without the editor's popup menus the items are counted but nothing
    // can be chosen.
    jbox_set_contextmenu_hook(nullptr);
    s_items = {"Open"};
    s_answer = 1;
    EXPECT_EQ(menu(box), 1);
    EXPECT_TRUE(s_chosen.empty());
}

} // namespace
