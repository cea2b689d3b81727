/*
 * What fontconfig tells of a typeface beyond the toolkit: its names in the
 * interface language, its spacing, and the families that draw the
 * characters it lacks; and the font diagnostic of the system log.
 */
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <memory>

#include "graphics_internal.h"
#include "vyl/internal/jfont_juce.h"
#include "vyl/syslog.h"

namespace {

struct PatternDeleter {
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet *s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

const FcChar8 *utf8(const juce::String &s)
{
    return reinterpret_cast<const FcChar8 *>(s.toRawUTF8());
}

juce::String text_of(const FcChar8 *s)
{
    return vyl::graphics::text_from_utf8(reinterpret_cast<const char *>(s));
}

juce::String string_of(FcPattern *p, const char *object, int index = 0)
{
    FcChar8 *value = nullptr;
    return FcPatternGetString(p, object, index, &value) == FcResultMatch ? text_of(value) : juce::String();
}

/* The installed face of the typeface's family and style, with its names,
   their languages, its spacing and its characters; null when fontconfig
   lists no face of the family. */
Pattern installed_face(const juce::Typeface &typeface)
{
    Pattern wanted(FcPatternCreate());
    if (!wanted)
        return nullptr;
    FcPatternAddString(wanted.get(), FC_FAMILY, utf8(typeface.getName()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG, FC_SPACING, FC_CHARSET,
                                            static_cast<char *>(nullptr));
    FontSet faces(FcFontList(nullptr, wanted.get(), objects));
    FcObjectSetDestroy(objects);
    if (!faces || faces->nfont == 0)
        return nullptr;
    FcPattern *chosen = faces->fonts[0];
    for (int i = 0; i < faces->nfont; ++i)
        for (int n = 0; !string_of(faces->fonts[i], FC_STYLE, n).isEmpty(); ++n)
            if (string_of(faces->fonts[i], FC_STYLE, n).equalsIgnoreCase(typeface.getStyle()))
                chosen = faces->fonts[i];
    FcPatternReference(chosen);
    return Pattern(chosen);
}

/* The language of the interface: the first part of the locale of its
   messages ("de" for "de_DE.UTF-8"). */
juce::String interface_language()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char *value = std::getenv(variable); value && *value)
            return juce::String(value).upToFirstOccurrenceOf("_", false, false).upToFirstOccurrenceOf(".", false, false)
                .toLowerCase();
    return "en";
}

/* The name of the list names (family or style) whose language is the
   interface's; empty when it has none in that language. */
juce::String localized(FcPattern *face, const char *names, const char *languages)
{
    const juce::String language = interface_language();
    for (int n = 0;; ++n) {
        const juce::String name = string_of(face, names, n);
        if (name.isEmpty())
            return {};
        const juce::String lang = string_of(face, languages, n).toLowerCase();
        if (lang == language || lang.startsWith(language + "-"))
            return name;
    }
}

/* The family fontconfig puts first among those that have the character,
   from the fonts it sorts for the typeface; empty when none has it. */
class FallbackFamilies {
public:
    explicit FallbackFamilies(const juce::Typeface &typeface)
    {
        Pattern pattern(FcPatternCreate());
        if (!pattern)
            return;
        FcPatternAddString(pattern.get(), FC_FAMILY, utf8(typeface.getName()));
        FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        sorted.reset(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    }

    juce::String family_for(juce::juce_wchar c) const
    {
        for (int i = 0; sorted && i < sorted->nfont; ++i) {
            FcCharSet *chars = nullptr;
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
                FcCharSetHasChar(chars, static_cast<FcChar32>(c)))
                return string_of(sorted->fonts[i], FC_FAMILY);
        }
        return {};
    }

private:
    FontSet sorted;
};

} // namespace

namespace vyl::graphics {

juce::String localized_font_family(const juce::Typeface &typeface)
{
    const Pattern face = installed_face(typeface);
    const juce::String name = face ? localized(face.get(), FC_FAMILY, FC_FAMILYLANG) : juce::String();
    return name.isEmpty() ? typeface.getName() : name;
}

juce::String localized_font_style(const juce::Typeface &typeface)
{
    const Pattern face = installed_face(typeface);
    const juce::String name = face ? localized(face.get(), FC_STYLE, FC_STYLELANG) : juce::String();
    return name.isEmpty() ? typeface.getStyle() : name;
}

bool is_fixed_width(const juce::Typeface &typeface)
{
    const Pattern face = installed_face(typeface);
    int spacing = FC_PROPORTIONAL;
    return face && FcPatternGetInteger(face.get(), FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO;
}

void glyph_positions_with_fallback(const juce::Typeface &typeface, const juce::String &text, const juce::Font &font,
                                   juce::Array<int> &glyphs, juce::Array<float> &xOffsets, bool &usedFallback,
                                   juce::Array<juce::Font> &glyphFonts)
{
    usedFallback = false;
    if (text.isEmpty())
        return;
    // The toolkit lays out one glyph a character.
    const_cast<juce::Typeface &>(typeface).getGlyphPositions(text, glyphs, xOffsets);
    const Pattern face = installed_face(typeface);
    FcCharSet *own = nullptr;
    if (face)
        FcPatternGetCharSet(face.get(), FC_CHARSET, 0, &own);
    std::unique_ptr<FallbackFamilies> fallback;
    juce::Font itself(font);
    for (auto t = text.getCharPointer(); !t.isEmpty();) {
        const juce::juce_wchar c = t.getAndAdvance();
        if (!own || FcCharSetHasChar(own, static_cast<FcChar32>(c))) {
            glyphFonts.add(itself);
            continue;
        }
        if (!fallback)
            fallback = std::make_unique<FallbackFamilies>(typeface);
        const juce::String family = fallback->family_for(c);
        if (family.isEmpty() || family == typeface.getName()) {
            glyphFonts.add(itself);
            continue;
        }
        usedFallback = true;
        glyphFonts.add(juce::Font(family, 14.0f, juce::Font::plain));
    }
}

void enable_font_fallback(bool)
{
}

void log_font_message(const juce::Font &font, const juce::AffineTransform &, const juce::String &message)
{
    const auto typeface = font.getTypefacePtr();
    const juce::String text = message + "\n font.getTypefaceName() returns " + font.getTypefaceName() +
                              "\n font.getStyleName() returns " + font.getTypefaceStyle() +
                              "\n concrete name is " + concrete_family_name(font) + "\n best style is " +
                              (typeface ? typeface->getStyle() : juce::String());
    cocoa_utils_outputdebugstring(text.toRawUTF8());
}

} // namespace vyl::graphics
