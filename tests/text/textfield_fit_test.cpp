// Fitting a box to its field's text: the height always follows the text;
// the width grows only while the box is typed into with auto-fix width, in
// the mode the edited view shows, up to the visible edge of the canvas.
#include "temp_home.h"
#include "text_fixtures.h"
#include "vyl/internal/loader.h"
#include "vyl/attr_geometry.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/preferences.h"

namespace {

using editorsupport::TextPatcher;
using editorsupport::TextView;
using textfixtures::TextFieldTest;

// Puts the owner in a patcher whose first view is `view` and loads the default preferences, so a
// test only chooses the field's own settings and when it becomes ready.
class TextFitTest : public TextFieldTest {
protected:
    void SetUp() override
    {
        TextFieldTest::SetUp();
        view = editorsupport::text_view_new();
        patcher = editorsupport::text_patcher_new();
        patcher->firstview = &view->ob;
        editorsupport::text_owner_set_patcher(owner, &patcher->ob);
        object_attr_setchar(field, gensym("editwhenunlocked"), 1);
        vylapp_initclass(); // the application object carries the preferences
        preferences_defaults();
        // A fatal failure here skips the test's body, while TearDown still runs: with the
        // preference off, the widths would say nothing about the field.
        ASSERT_EQ(preferences_getlong("autofixwidth"), 1);
    }
    void TearDown() override
    {
        preferences_shutdown();
        TextFieldTest::TearDown();
        // These go after the base fixture's teardown because the owner was given the patcher, and
        // a test may have given the field the view.
        object_free(view);
        object_free(patcher);
    }
    t_rect rect(const char *name)
    {
        t_rect r{};
        object_attr_get_rect(&owner->ob, gensym(name), &r);
        return r;
    }
    // Sets one prefix after another, as keystrokes would: "abc" gives "a", "ab", "abc". An empty
    // text sets nothing. Prefixes are cut by bytes, so use single-byte characters.
    void type(const std::string &text)
    {
        for (size_t n = 1; n <= text.size(); ++n)
            textfield_settext(field, text.substr(0, n).c_str());
    }

    TempHome home;
    TextView *view = nullptr;
    TextPatcher *patcher = nullptr;
};

// The last two arguments are the least and the greatest width. The empty text leaves 100 alone;
// the crossed limits 300 and 200 settle on 300.
TEST_F(TextFitTest, AnEmptyTextKeepsTheWidthAndTheMinimumWins)
{
    textfield_sizeboxtofittext(field, gensym("patching_rect"), 0, 600);
    EXPECT_EQ(rect("patching_rect").width, 100);
    textfield_settext(field, "abc");
    textfield_sizeboxtofittext(field, gensym("patching_rect"), 300, 200);
    EXPECT_EQ(rect("patching_rect").width, 300);
}

TEST_F(TextFitTest, NothingHappensBeforeTheBoxIsReadyOrWhileItsLayoutWaits)
{
    textfield_seteditview(field, &view->ob);
    textfield_set_autofixwidth(field, 1);
    // The edited view and auto-fix width are already set, so only the missing readiness holds the
    // box at 100. After setready the deferred layout does the same, and the change goes unreported
    // too.
    type("a long text that needs a wider box");
    EXPECT_EQ(rect("patching_rect").width, 100);
    EXPECT_TRUE(heard().empty());
    textfield_setready(field);
    g_text_hooks.box_layout_deferred = [](t_object *) -> char { return 1; };
    textfield_settext(field, "another long text that needs a wider box");
    EXPECT_EQ(rect("patching_rect").width, 100);
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(textfixtures::box_events().empty());
}

TEST_F(TextFitTest, TypingWithAutoFixWidthGrowsToTheVisibleEdge)
{
    textfield_setready(field);
    textfield_set_autofixwidth(field, 1);
    textfield_seteditview(field, &view->ob);
    type("abcdefghijklmnopq");
    double grown = rect("patching_rect").width;
    EXPECT_GT(grown, 100);
    EXPECT_LT(grown, 295);
    EXPECT_EQ(jbox_maxonscreenwidth_forview(&owner->ob, &view->ob), 295) << "400 - 100 - 5";
    type("abcdefghijklmnopq rstuvwxyz abcdefghijklmnopq rstuvwxyz abcdefghijklmnopq");
    double widest = rect("patching_rect").width;
    EXPECT_LE(widest, 295) << "the text wraps inside the limit";
    // Lines break at spaces, so the longest may stop short of 295; three ems leave room for that.
    EXPECT_GT(widest, 295 - 3 * em_width());
    textfield_settext(field, "ab");
    EXPECT_EQ(rect("patching_rect").width, widest) << "never narrower";
    EXPECT_EQ(rect("presentation_rect").width, 100);
    EXPECT_EQ(textfixtures::box_events().back(), "textchanged");
    EXPECT_EQ(heard().back(), "textchanged");
}

TEST_F(TextFitTest, InPresentationOnlyThePresentationRectangleGrows)
{
    owner->presentation = 1;
    view->presentation = 1;
    textfield_setready(field);
    textfield_set_autofixwidth(field, 1);
    textfield_seteditview(field, &view->ob);
    type("abcdefghijklmnopq rstuvwxyz");
    EXPECT_GT(rect("presentation_rect").width, 100);
    EXPECT_EQ(rect("patching_rect").width, 100);
}

TEST_F(TextFitTest, WithoutAutoFixWidthOnlyTheHeightFollows)
{
    // SetUp left the preference on, but this field's own setting is not switched on: the width
    // stays at 100 and the long text wraps below the one-line height taken first.
    textfield_setready(field);
    textfield_seteditview(field, &view->ob);
    textfield_settext(field, "one");
    double one_line = rect("patching_rect").height;
    type("abcdefghijklmnopq rstuvwxyz abcdefghijklmnopq");
    EXPECT_EQ(rect("patching_rect").width, 100);
    EXPECT_GT(rect("patching_rect").height, one_line);
}

} // namespace
