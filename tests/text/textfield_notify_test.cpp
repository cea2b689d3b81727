// A text field's attribute changes reach its box's views once the box is
// complete, and the changes that move the text drop its measurement.
#include "console_rows.h"
#include "text_fixtures.h"

namespace {

using textfixtures::box_events;
using textfixtures::measurements;
using textfixtures::TextFieldTest;

// Changes made before the field is ready are dropped and not saved up: after setready the first
// event is the second "wordwrap", alone. The measurement count then separates attributes that move
// the text from those that only recolour it.
TEST_F(TextFieldTest, ShownAttributesReachTheViewsOnceReady)
{
    auto *patcher = editorsupport::text_patcher_new();
    editorsupport::text_owner_set_patcher(owner, &patcher->ob);
    textfield_settext(field, "some text");
    textfield_set_wordwrap(field, 0);
    EXPECT_TRUE(box_events().empty()) << "not ready yet";

    textfield_setready(field);
    measure(100);
    ASSERT_EQ(measurements(), 1);
    textfield_set_wordwrap(field, 1);
    EXPECT_EQ(box_events(), std::vector<std::string>{"wordwrap"});
    measure(100);
    EXPECT_EQ(measurements(), 2) << "wrapping moves the text";

    t_jrgba red{1, 0, 0, 1};
    textfield_set_textcolor(field, &red);
    EXPECT_EQ(box_events().back(), "textcolor");
    measure(100);
    EXPECT_EQ(measurements(), 2) << "a colour does not";

    textfield_set_autofixwidth(field, 1);
    // The two are "wordwrap" and "textcolor"; auto-fix width adds none.
    EXPECT_EQ(box_events().size(), 2u) << "auto-fix width is not shown";
    object_free(patcher);
}

TEST_F(TextFieldTest, WithoutAPatcherTheChangeIsReported)
{
    // Readiness comes first, as an unready field stays silent and would never get as far as
    // looking for the patcher.
    textfield_setready(field);
    t_jrgba red{1, 0, 0, 1};
    textfield_set_textcolor(field, &red);
    EXPECT_TRUE(console_has("textfield_notify: no patcher."));
    EXPECT_TRUE(box_events().empty());
}

} // namespace
