// What fontconfig tells of a typeface: fixed widths, names in the interface
// language, and the families that draw the characters a typeface lacks.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include "vyl/internal/jfont_juce.h"
#include "vyl/internal/jgraphics_util.h"

namespace {

juce::Typeface::Ptr typeface(const char *family, const char *style = "Regular")
{
    return juce::Typeface::createSystemTypefaceFor(juce::Font(family, style, 12));
}

// Whether fontconfig's face of the family has the character.
bool has_char(const char *family, FcChar32 c)
{
    // The pattern names a family and no style, so the list holds every installed face of it, and
    // one face with the character is enough for true.
    FcPattern *p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    // Listed patterns carry just the properties asked for here; without FC_CHARSET the lookup in
    // the loop would find nothing. The argument list ends at a null char pointer.
    FcObjectSet *os = FcObjectSetBuild(FC_CHARSET, static_cast<char *>(nullptr));
    FcFontSet *set = FcFontList(nullptr, p, os);
    bool has = false;
    for (int i = 0; set && i < set->nfont && !has; ++i) {
        FcCharSet *chars = nullptr;
        // The character set belongs to its pattern, so it is not destroyed here and must be read
        // before the font set goes. The match is tested first because chars stays null without
        // one.
        has = FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, c);
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    return has;
}

} // namespace

TEST(TypefaceInfo, FixedWidthIsTheSpacingOfTheFace)
{
    struct Case {
        const char *family;
        bool fixed;
    };
    for (const Case c : {Case{"DejaVu Sans Mono", true}, Case{"Liberation Mono", true}, Case{"DejaVu Sans", false},
                         Case{"Lato", false}, Case{"Liberation Serif", false}}) {
        SCOPED_TRACE(c.family);
        const auto t = typeface(c.family);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(vyl::graphics::is_fixed_width(*t), c.fixed);
        EXPECT_EQ(jfont_isfixedwidth(c.family), c.fixed ? 1 : 0);
    }
}

TEST(TypefaceInfo, LocalizedNamesFallBackToThePlainOnes)
{
    const auto lato = typeface("Lato", "Bold");
    EXPECT_EQ(vyl::graphics::localized_font_family(*lato), "Lato");
    EXPECT_EQ(vyl::graphics::localized_font_style(*lato), "Bold");
    // setenv may invalidate the pointer getenv gave, so the text is copied. Whether the variable
    // was set is kept too, since an unset one must end up unset, not empty.
    const char *before = std::getenv("LC_ALL");
    const std::string saved = before ? before : "";
    setenv("LC_ALL", "xx_XX.UTF-8", 1); // a language no face names itself in
    EXPECT_EQ(vyl::graphics::localized_font_family(*lato), "Lato");
    EXPECT_EQ(vyl::graphics::localized_font_style(*lato), "Bold");
    if (before)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(TypefaceInfo, GlyphsTheTypefaceLacksComeFromAnotherFamily)
{
    const auto lato = typeface("Lato");
    const juce::Font font("Lato", "Regular", 12);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    juce::Array<juce::Font> fonts;
    // Starts as true, so that the false expected below has to come from the call.
    bool fallback = true;
    vyl::graphics::glyph_positions_with_fallback(*lato, "abc", font, glyphs, offsets, fallback, fonts);
    EXPECT_FALSE(fallback);
    ASSERT_EQ(fonts.size(), 3);
    EXPECT_EQ(glyphs.size(), 3);
    // One offset more than glyphs, as three glyphs have four edges.
    EXPECT_EQ(offsets.size(), 4);
    for (const auto &f : fonts)
        EXPECT_EQ(f.getTypefaceName(), "Lato");

    // A character of DejaVu Sans that neither Lato nor the other families
    // fontconfig may put before it have.
    FcChar32 lacking = 0;
    // Zero means none found yet, which cannot clash with a hit because the search starts at 0x250.
    // The first hit ends the loop.
    for (FcChar32 c = 0x250; c < 0x3000 && !lacking; ++c)
        if (has_char("DejaVu Sans", c) && !has_char("Lato", c) && !has_char("Liberation Sans", c) &&
            !has_char("Liberation Serif", c) && !has_char("Liberation Mono", c))
            lacking = c;
    ASSERT_NE(lacking, 0u);
    juce::String text("a");
    text += juce::String::charToString(static_cast<juce::juce_wchar>(lacking));
    glyphs.clear();
    offsets.clear();
    fonts.clear();
    vyl::graphics::glyph_positions_with_fallback(*lato, text, font, glyphs, offsets, fallback, fonts);
    EXPECT_TRUE(fallback);
    ASSERT_EQ(fonts.size(), 2);
    EXPECT_EQ(fonts[0].getTypefaceName(), "Lato");
    EXPECT_EQ(fonts[1].getTypefaceName(), "DejaVu Sans");
    // The substitute has a height of its own, 14, where the font passed in has 12.
    EXPECT_EQ(fonts[1].getHeight(), 14.0f);

    // The flag is still true from the call before, so this also shows that empty text resets it.
    glyphs.clear();
    fonts.clear();
    vyl::graphics::glyph_positions_with_fallback(*lato, "", font, glyphs, offsets, fallback, fonts);
    EXPECT_FALSE(fallback);
    EXPECT_TRUE(fonts.isEmpty());
}
