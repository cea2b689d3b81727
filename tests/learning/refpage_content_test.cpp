// The reference pages Vyl ships: every class a user can make from a box
// after start-up has one, with a digest, and lists only messages and
// attributes the class has.
#include "refpage_fixtures.h"
#include "shipped_pages.h"

namespace {

class ShippedPages : public RefpageTest {
protected:
    void SetUp() override
    {
        RefpageTest::SetUp();
        search_shipped_pages(VYL_REFPAGES_DIR);
    }
};

} // namespace

TEST_F(ShippedPages, EveryClassHasAPageWithADigestAndOnlyMessagesItAnswers)
{
    expect_no_page_faults(shipped_page_faults(), 60);
}

TEST_F(ShippedPages, AnAliasAndAnOperatorFindTheirPages)
{
    const struct {
        const char *name, *wuzobject;
    } cases[] = {{"t", "trigger"}, {"r", "receive"}, {"/", "/"}, {"%", "%"}, {"paraminspector", "paraminspector"}};
    for (const auto &c : cases) {
        t_dictionary *info = object_refpage_get_class_info_fromclassname(gensym(c.name));
        ASSERT_NE(info, nullptr) << c.name;
        t_symbol *shown = nullptr;
        dictionary_getsym(info, gensym("wuzobject"), &shown);
        EXPECT_EQ(shown, gensym(c.wuzobject)) << c.name;
    }
}
