// What the file panels offer: the wildcard filters of the types, the save
// panel's types for plain text and for a default name, and the type a
// save answers.
#include <gtest/gtest.h>

#if VYL_APP_WINDOWED

#include <vector>

#include "file_panels.h"
#include "vyl/internal/fileformat.h"

namespace {

const uint32_t k_json = vyl_fourcc("JSON");
const uint32_t k_text = vyl_fourcc("TEXT");
const uint32_t k_avyd = vyl_fourcc("avyd");

TEST(FilePanels, TypesBecomeCommaSeparatedWildcards)
{
    EXPECT_EQ(vyl::app::cocoa_utils_typestopatterns(&k_json, 1), "*.vylpat,*.vylhelp");
    const uint32_t two[] = {k_avyd, k_json};
    EXPECT_EQ(vyl::app::cocoa_utils_typestopatterns(two, 2), "*.avyd,*.vylpat,*.vylhelp");
    EXPECT_EQ(vyl::app::cocoa_utils_typestopatterns(nullptr, 0), "");
}

TEST(FilePanels, PlainTextOffersNoTypesAndIsTheAnswer)
{
    const std::vector<uint32_t> offered = vyl::app::save_panel_types(&k_text, 1, "notes.txt");
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(vyl::app::saved_type("notes.txt", offered, &k_text, 1, 0), k_text);
    const uint32_t none = 0;
    EXPECT_TRUE(vyl::app::save_panel_types(&none, 1, "x").empty());
}

TEST(FilePanels, TheDefaultNamesSuffixPreselectsItsType)
{
    const uint32_t two[] = {k_json, k_avyd};
    EXPECT_EQ(vyl::app::save_panel_types(two, 2, "x.avyd"), (std::vector<uint32_t>{k_avyd, k_json}));
    EXPECT_EQ(vyl::app::save_panel_types(two, 2, "x"), (std::vector<uint32_t>{k_json, k_avyd}));
    const std::vector<uint32_t> offered = {k_json, k_avyd};
    EXPECT_EQ(vyl::app::saved_type("x.avyd", offered, two, 2, 0), k_avyd);
    EXPECT_EQ(vyl::app::saved_type("x.zzz", offered, two, 2, 0), k_json) << "not offered: the preselected";
}

} // namespace

#endif
