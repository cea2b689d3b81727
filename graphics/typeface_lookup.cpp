/*
 * The one typeface lookup of the system, used for every toolkit font (and
 * later by the look-and-feel): "Sans Serif" and the toolkit's placeholder
 * names go to its defaults; any other family is taken as it is when
 * installed, then through a table of the families old documents name, then
 * as fontconfig's best match; the toolkit's default sans-serif face is the
 * last resort, so text is never invisible.  A font keeps the family name it
 * was given: only the typeface behind it is looked up.
 */
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstring>
#include <optional>

#include "graphics_internal.h"
#include "vyl/internal/jfont_juce.h"
#include "vyl/internal/jgraphics_juce.h"

namespace juce {
using GetTypefaceForFont = Typeface::Ptr (*)(const Font &);
extern GetTypefaceForFont juce_getTypefaceForFont;
} // namespace juce

namespace {

struct Face {
    juce::String family, style;
};

struct Alias {
    const char *name, *family;
};

// Families that documents from other systems name, and what stands in for
// them here.
constexpr Alias aliases[] = {
    {"Arial", "Liberation Sans"},      {"Helvetica", "Liberation Sans"}, {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"}, {"Times", "Liberation Serif"},    {"Times New Roman", "Liberation Serif"},
    {"Lucida Grande", "DejaVu Sans"},
};

// Style names that mean the same, in the order they are tried.
const juce::StringArray &equivalent_styles(const juce::String &style)
{
    static const juce::StringArray regular{"Regular", "Book", "Roman", "Normal", "Medium"};
    static const juce::StringArray italic{"Italic", "Oblique"};
    static const juce::StringArray bold_italic{"Bold Italic", "Bold Oblique"};
    static const juce::StringArray none;
    if (style.equalsIgnoreCase("Regular"))
        return regular;
    if (style.equalsIgnoreCase("Italic"))
        return italic;
    if (style.equalsIgnoreCase("Bold Italic"))
        return bold_italic;
    return none;
}

std::optional<juce::String> installed_family(const juce::String &name)
{
    for (const auto &family : juce::Font::findAllTypefaceNames())
        if (family.equalsIgnoreCase(name))
            return family;
    return std::nullopt;
}

// The family's own style for the one asked, or its first style.
juce::String style_in(const juce::String &family, const juce::String &style)
{
    const auto styles = juce::Font::findAllTypefaceStyles(family);
    for (const auto &s : styles)
        if (s.equalsIgnoreCase(style))
            return s;
    for (const auto &want : equivalent_styles(style))
        for (const auto &s : styles)
            if (s.equalsIgnoreCase(want))
                return s;
    return styles[0];
}

// "Lato", "Lato Bold", "Lato Light Italic": the Lato family with the style
// its name carries; the font's own bold and italic apply to a plain name.
std::optional<Face> lato_face(const juce::String &name, const juce::String &style)
{
    if (!name.startsWithIgnoreCase("Lato") || (name.length() > 4 && name[4] != ' '))
        return std::nullopt;
    const juce::String named = name.substring(4).trim();
    return Face{"Lato", named.isEmpty() || named.equalsIgnoreCase("Regular") ? style : named};
}

std::optional<Face> aliased_face(const juce::String &name, const juce::String &style)
{
    for (const auto &a : aliases)
        if (name.equalsIgnoreCase(a.name))
            return Face{a.family, style};
    return lato_face(name, style);
}

std::optional<Face> fontconfig_face(const juce::Font &font)
{
    FcPattern *pattern = FcPatternCreate();
    if (!pattern) {
        vyl::graphics::log_font_message(font, {}, "fontconfig_face: FcPatternCreate NULL!");
        return std::nullopt;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(font.getTypefaceName().toRawUTF8()));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.isBold() ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.isItalic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    std::optional<Face> face;
    FcChar8 *family = nullptr, *style = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
        face = Face{vyl::graphics::text_from_utf8(reinterpret_cast<const char *>(family)), font.getTypefaceStyle()};
        if (FcPatternGetString(match, FC_STYLE, 0, &style) == FcResultMatch)
            face->style = vyl::graphics::text_from_utf8(reinterpret_cast<const char *>(style));
    }
    if (match)
        FcPatternDestroy(match);
    else
        vyl::graphics::log_font_message(font, {}, "fontconfig_face: FcFontMatch NULL!");
    FcPatternDestroy(pattern);
    return face;
}

juce::Typeface::Ptr default_face(const juce::Font &font, const juce::String &placeholder)
{
    juce::Font f(font);
    f.setTypefaceName(placeholder);
    return juce::Font::getDefaultTypefaceForFont(f);
}

juce::Typeface::Ptr face_of(const juce::Font &font, const Face &face)
{
    const auto family = installed_family(face.family);
    if (!family)
        return nullptr;
    juce::Font f(font);
    f.setTypefaceName(*family);
    f.setTypefaceStyle(style_in(*family, face.style));
    return juce::Typeface::createSystemTypefaceFor(f);
}

} // namespace

juce::Typeface::Ptr jgraphics_typeface_for_font(const juce::Font &font)
{
    const juce::String name = font.getTypefaceName();
    if (name == "Sans Serif")
        return default_face(font, juce::Font::getDefaultSansSerifFontName());
    if (name.startsWithChar('<'))
        return juce::Font::getDefaultTypefaceForFont(font);
    const juce::String style = font.getTypefaceStyle();
    juce::Typeface::Ptr typeface = face_of(font, {name, style});
    if (!typeface)
        if (const auto alias = aliased_face(name, style))
            typeface = face_of(font, *alias);
    if (!typeface)
        if (const auto match = fontconfig_face(font))
            typeface = face_of(font, *match);
    return typeface ? typeface : default_face(font, juce::Font::getDefaultSansSerifFontName());
}

namespace vyl::graphics {

std::optional<AliasPrefix> aliased_prefix(const juce::String &name)
{
    std::optional<AliasPrefix> best;
    for (const auto &a : aliases) {
        const int length = static_cast<int>(std::strlen(a.name));
        if (name.startsWithIgnoreCase(a.name) && (!best || length > best->length))
            best = AliasPrefix{a.family, length};
    }
    return best;
}

void use_typeface_lookup()
{
    // Once: a look-and-feel made later puts its own hook in, which asks
    // this lookup in turn.
    static const bool installed = [] {
        juce::juce_getTypefaceForFont = jgraphics_typeface_for_font;
        return true;
    }();
    (void)installed;
}

namespace {
std::atomic<bool> fontconfig_shared{false};
} // namespace

void share_fontconfig()
{
    fontconfig_shared = true;
}

void release_fontconfig()
{
    if (!fontconfig_shared)
        FcFini();
}

} // namespace vyl::graphics
