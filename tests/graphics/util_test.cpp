// The font list and fixed-width fonts, the image file types and the
// rectangle tests.
#include <set>
#include <string>

#include "graphics_fixtures.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jgraphics_util.h"

// A regular face is listed under its bare family name, and other styles follow the family after a
// space. The names go into a set, so order and repeats are not checked.
TEST(FontList, EveryStyleIsItsOwnEntry)
{
    long count = 0;
    t_symbol **fonts = nullptr;
    ASSERT_EQ(jfont_getfontlist(&count, &fonts), 0);
    std::set<std::string> names;
    for (long i = 0; i < count; i++)
        names.insert(fonts[i]->s_name);
    // The array is the caller's to free, but the symbols in it are not.
    sysmem_freeptr(fonts);
    EXPECT_TRUE(names.count("Liberation Sans"));
    EXPECT_TRUE(names.count("Liberation Sans Bold"));
    EXPECT_TRUE(names.count("Liberation Sans Bold Italic"));
    EXPECT_FALSE(names.count("Liberation Sans Regular"));
    EXPECT_TRUE(names.count("Lato Light"));
    EXPECT_EQ(jfont_getfontlist(nullptr, &fonts), -1);
}

TEST(FontList, NormalisedNamesAndFixedWidths)
{
    t_symbol *family = nullptr, *style = nullptr;
    // An alias resolves to the installed family, and a name without a style yields Regular. The
    // style pointer may be null, as the next call shows.
    jfont_normalizefontname("Arial", &family, &style);
    EXPECT_STREQ(family->s_name, "Liberation Sans");
    EXPECT_STREQ(style->s_name, "Regular");
    jfont_normalizefontname("Lato Bold", &family, nullptr);
    EXPECT_STREQ(family->s_name, "Lato");
    EXPECT_EQ(jfont_isfixedwidth("Courier"), 1);
    EXPECT_EQ(jfont_isfixedwidth("Liberation Mono"), 1);
    EXPECT_EQ(jfont_isfixedwidth("Arial"), 0);
    const char *mono = jfont_get_default_fixedwidth_name();
    EXPECT_EQ(jfont_isfixedwidth(mono), 1);
    EXPECT_EQ(mono, jfont_get_default_fixedwidth_name()); // worked out once
}

TEST(FileTypes, TheImageTypesInTheirOrder)
{
    long count = 0;
    uint32_t *types = nullptr;
    // Set to 1 beforehand so that the 0 must be written by the call. It tells that the table is
    // not the caller's to free, hence no sysmem_freeptr here.
    char alloc = 1;
    jgraphics_getfiletypes(nullptr, &count, &types, &alloc);
    ASSERT_EQ(count, 34);
    EXPECT_EQ(alloc, 0);
    // The four characters are packed with the first in the highest byte: 'M' is 0x4d, 'V' is 0x56.
    EXPECT_EQ(types[0], 0x4d6f6f56u); // 'MooV'
    EXPECT_EQ(types[23], 0x504e4766u); // 'PNGf'
    EXPECT_EQ(types[30], types[7]);    // 'FLI ' twice
    EXPECT_EQ(types[33], 0x73766720u); // 'svg '
}

TEST(Rects, IntersectAndContain)
{
    // Rectangles are x, y, width, height. r ends at 10, where edge begins, and touching is no
    // overlap. inside ends at 2 + 8 = 10 and still counts as contained, while overlap reaches 14.
    // True is -1, not 1.
    const t_rect r = {0, 0, 10, 10}, edge = {10, 0, 5, 5}, overlap = {9, 9, 5, 5}, inside = {2, 2, 8, 8},
                 flat = {0, 0, 0, 10};
    EXPECT_EQ(jgraphics_rectintersectsrect(&r, &edge), 0);
    EXPECT_EQ(jgraphics_rectintersectsrect(&r, &overlap), -1);
    EXPECT_EQ(jgraphics_rectintersectsrect(&flat, &r), 0); // the first must have a size
    EXPECT_EQ(jgraphics_rectcontainsrect(&r, &r), -1);
    EXPECT_EQ(jgraphics_rectcontainsrect(&r, &inside), -1);
    EXPECT_EQ(jgraphics_rectcontainsrect(&r, &overlap), 0);
    EXPECT_EQ(jgraphics_rectcontainsrect(nullptr, &r), 0);
}
