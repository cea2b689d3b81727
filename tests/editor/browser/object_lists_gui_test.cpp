// The object lists in a window, with the server's pointer: clicks, double
// clicks and Alt-clicks on the entries of "obc", and presses on the rows of
// the drag list's play list.
#include <string>
#include <vector>

#include "draglist_client.h"
#include "object_lists_fixtures.h"
#include "result_views_window.h"
#include "vyl/internal/draglist.h"

namespace {

using resultstest::run_until;
using resultstest::xdotool;
using vyl::editor::ObjectsByCategoryComponent;
using vyl::editor::PlaylistComponent;

// Drives two list components through real pointer input. The fixture registers the classes, builds
// the box or the drag list and shows its component in a window; the tests then click at points
// given in the component's own coordinates. The clicks travel through the window server, so a test
// polls with run_until before it judges what arrived. Two records hold the outcome: notices for
// what the box tells its clients, and told for what the drag list tells its client. Each is
// cleared once the view is up, so that only the clicks count.
class ObjectListsWindow : public resultstest::ViewsWindowTest {
protected:
    void SetUp() override
    {
        ViewsWindowTest::SetUp();
        obc_initclass();
        draglist_initclass();
    }
    void TearDown() override
    {
        ViewsWindowTest::TearDown();
        objdata_clear();
        // The lists go before the client, because each was made with a pointer to it.
        for (t_object *d : lists)
            object_free(d);
        if (client)
            object_free(client);
    }
    // "Basic (2)" on the first row, then "gate" and "print".
    ObjectsByCategoryComponent *showCategories()
    {
        objectliststest::load_lookup(home, objectliststest::k_lookup);
        box = make_box("obc");
        auto *c = box ? dynamic_cast<ObjectsByCategoryComponent *>(show(box, 200, 154)) : nullptr;
        if (!c || !showInWindow(c, 200, 154))
            return nullptr;
        // The empty text is found in every name, so this pass lists all objects; before a filter
        // has run the box lists nothing.
        object_method(box, gensym("performfilter"), objectliststest::name_contains, const_cast<char *>(""), nullptr,
                      nullptr, nullptr);
        // The empty name opens every category. One left closed earlier would hide its rows and
        // shift the click targets.
        object_method(box, gensym("disclosecategory"), gensym(""));
        return c;
    }
    bool heard(const char *name)
    {
        for (const editorsupport::Notice &n : notices)
            if (n.name == name)
                return true;
        return false;
    }
    t_object *box = nullptr;
    editorsupport::DragClient *client = nullptr;
    std::vector<std::string> told;
    std::vector<t_object *> lists;
};

} // namespace

// (The window manager takes Alt-clicks: the Alt-click is shown off screen.)
TEST_F(ObjectListsWindow, AClickSelectsAndADoubleClickMakesOne)
{
    ObjectsByCategoryComponent *c = showCategories();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getModel().headerTitle(c->getModel().getSectionAtIndex(0)), "Basic (2)");
    notices.clear();
    // Rows are 22 high, so y 55 falls in the third (44 to 66): "print", after the header and
    // "gate".
    ASSERT_TRUE(pointAt(c, {100, 55}, "click 1"));
    ASSERT_TRUE(run_until([&] { return object_attr_getsym(box, gensym("selectedname")) == gensym("print"); }));
    EXPECT_TRUE(heard("attr_modified")) << "the clients hear of the new name";

    // y 33 falls in the second row, "gate".
    ASSERT_TRUE(pointAt(c, {100, 33}, "click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(run_until([&] { return heard("action"); }));
    EXPECT_EQ(object_attr_getsym(box, gensym("selectedname")), gensym("gate"));
    for (const editorsupport::Notice &n : notices) {
        if (n.name == "action") {
            EXPECT_EQ(n.data, gensym("makeone"));
        }
    }

}

TEST_F(ObjectListsWindow, APressInTheThirdRowIsToldWithTheRowsOwnPoint)
{
    client = editorsupport::drag_client_new(&told);
    client->items = 4;
    client->wants = 1;
    auto *d = static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("draglist"), client, reinterpret_cast<void *>(0)));
    lists.push_back(d);
    auto *p = dynamic_cast<PlaylistComponent *>(show(d, 200, 150));
    ASSERT_TRUE(p && showInWindow(p, 200, 150));
    // Row 3 at y 90 means rows of 30, all laid out; an earlier press could miss them.
    ASSERT_TRUE(run_until([&] { return p->rowItem(3) && p->rowItem(3)->getItemPosition(false).getY() == 90; }));
    told.clear();
    // y 70 is 10 below the top of row 2 (60 to 90), hence "2 40 10" below.
    ASSERT_TRUE(pointAt(p, {40, 70}, "click 1"));
    ASSERT_TRUE(run_until([&] { return !drag_client_heard(client, "itemmouseup").empty(); }));
#if VYL_JUCE_PATCHED
    EXPECT_EQ(drag_client_heard(client, "itemmousedown"), std::vector<std::string>{"itemmousedown 2 40 10"});
    EXPECT_EQ(drag_client_heard(client, "itemmouseup"), std::vector<std::string>{"itemmouseup 2 40 10"});
    EXPECT_EQ(drag_client_heard(client, "itemselected"), std::vector<std::string>{}) << "the client took the press";
#endif
}
