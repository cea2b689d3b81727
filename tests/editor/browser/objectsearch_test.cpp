// The object search as the controller of a real result list: a new search
// text refreshes the list, whose rows are fixed words joined to the text,
// cut at a whole character; it gives no drags and leaves must-free alone.
#include <cstring>
#include <string>

#include "result_views_fixtures.h"
#include "vyl/internal/categoryowner.h"

namespace {

using resultstest::ResultViewsTest;
using vyl::editor::ResultsComponent;

// Puts an objectsearch object behind a real results box and plays the parts around it: announce
// sends the notice of a changed search text, and row asks for one row as the list would. The list
// finds its controller by name, through the object bound to the symbol "tsearch", so setup binds
// the search before it makes the list, and teardown unbinds it before freeing it. Message
// arguments are pointer-sized, and as_arg turns a number into one.
void *as_arg(long n)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(n));
}

class ObjectSearchTest : public ResultViewsTest {
protected:
    void SetUp() override
    {
        ResultViewsTest::SetUp();
        objectsearch_initclass();
        search = static_cast<t_object *>(object_new(gensym("nobox"), gensym("objectsearch")));
        gensym("tsearch")->s_thing = search;
        list = make_box("results", "\"controllername\":\"tsearch\"");
        own = new_patcher();
        object_method(search, gensym("setresultslist"), own, list, list);
    }
    void TearDown() override
    {
        gensym("tsearch")->s_thing = nullptr;
        object_free(search); // and its patcher
        ResultViewsTest::TearDown();
    }
    void announce(const std::string &text)
    {
        // The sender is the list itself, which setup also handed over in setresultslist; no
        // separate search box is made.
        object_method(search, gensym("notify"), gensym("nobox"), gensym("searchtext"), list, gensym(text.c_str()));
    }
    std::string row(long n, char *mustfree = nullptr)
    {
        char *text = nullptr, *file = nullptr, *info = nullptr;
        char preset = 'p';
        object_method(search, gensym("results_getitem"), as_arg(n), as_arg(0), &text, &file, &info,
                      mustfree ? mustfree : &preset);
        EXPECT_STREQ(file, "");
        EXPECT_STREQ(info, "");
        // A std::string cannot be built from null, so a missing text gets a readable mark.
        return text ? text : "(null)";
    }
    t_object *search = nullptr;
    t_object *list = nullptr;
    t_object *own = nullptr;
};

TEST_F(ObjectSearchTest, ASearchTextRefreshesTheListOfThreeWordRows)
{
    ASSERT_NE(search, nullptr);
    ASSERT_NE(list, nullptr);
    auto *c = dynamic_cast<ResultsComponent *>(show(list, 200, 110));
    ASSERT_NE(c, nullptr);
    announce("abc");
    EXPECT_EQ(noticed(), (std::vector<std::string>{"results_refreshed"}));
    EXPECT_EQ(c->model().getNumRows(), 3);
    EXPECT_EQ(row(0), "alpha_abc");
    EXPECT_EQ(row(1), "beta_abc");
    EXPECT_EQ(row(2), "gamma_abc");
    // The list has rows 0 to 2, yet a number past them is still answered, with a word of its own.
    EXPECT_EQ(row(5), "other_abc");
    // 7 is neither yes nor no, so a write of either value would show.
    char mustfree = 7;
    row(1, &mustfree);
    EXPECT_EQ(mustfree, 7);

    long height = 0;
    object_method(search, gensym("results_getrowheight"), &height);
    EXPECT_EQ(height, 22);
    t_jrgba bg = {9, 9, 9, 9}, frame = {9, 9, 9, 9}, text = {9, 9, 9, 9};
    object_method(search, gensym("results_itemcolors"), as_arg(1), as_arg(0), &bg, &frame, &text);
    EXPECT_EQ(frame.alpha, 0);
    EXPECT_EQ(frame.red, 0);

    juce::SparseSet<int> all;
    all.addRange({0, 3});
    EXPECT_TRUE(c->model().getDragSourceDescription(all).toString().isEmpty());
}

TEST_F(ObjectSearchTest, ALongTextIsCutAtAWholeCharacter)
{
    std::string text;
    // Each character is two bytes, 400 in all. Within 255 bytes "alpha_" leaves 249, room for 124
    // whole characters, which makes 254.
    for (int i = 0; i < 200; i++)
        text += "\xc3\xa9"; // é
    announce(text);
    const std::string shown = row(0);
    EXPECT_LT(shown.size(), 256u);
    EXPECT_GT(shown.size(), 240u);
    EXPECT_EQ(shown.rfind("alpha_", 0), 0u);
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(shown.c_str(), static_cast<int>(shown.size())));
    // After the six bytes of "alpha_" an even rest means that no character was halved.
    EXPECT_EQ((shown.size() - 6) % 2, 0u);
}

TEST_F(ObjectSearchTest, ItsPatcherFreedFirstIsForgotten)
{
    // The search frees its patcher with itself, so unless it forgets this one, teardown would free
    // it twice.
    object_free(own);
    announce("x"); // still refreshes its list
    EXPECT_EQ(row(0), "alpha_x");
}

} // namespace
