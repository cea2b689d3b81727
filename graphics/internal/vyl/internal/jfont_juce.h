/*
 * What the system adds to the toolkit's fonts and typefaces: a font's name
 * normalised to a family the system has and one of that family's styles,
 * its concrete family and style names, a typeface's names in the interface
 * language, whether it is fixed-width, glyph layout that reports the fonts
 * drawing the characters the typeface lacks, and the font diagnostic of
 * the system log.  C++ only; any thread may call them.
 */
#ifndef VYL_JFONT_JUCE_H
#define VYL_JFONT_JUCE_H

#ifdef __cplusplus

#include <cstdint>

#include <juce_graphics/juce_graphics.h>

namespace vyl::graphics {

/* The font with an installed family and one of its styles, for names such
   as "Liberation Sans Bold" that mix a family and a style; remembered for
   the last 20 distinct names and styles asked. */
juce::Font with_normalized_font_style(const juce::Font &font);
/* The family name, the toolkit's placeholder families replaced by the
   families they stand for. */
juce::String concrete_family_name(const juce::Font &font);
/* The style name, the toolkit's placeholder style replaced by "Regular". */
juce::String concrete_style(const juce::Font &font);
/* How many times a normalisation had to enumerate the installed families
   (a request the cache did not answer). */
std::uint64_t normalized_font_lookups();

/* The typeface's family and style names in the interface language, or
   their plain names when it has none in that language. */
juce::String localized_font_family(const juce::Typeface &typeface);
juce::String localized_font_style(const juce::Typeface &typeface);
/* True for a typeface whose characters all have one width. */
bool is_fixed_width(const juce::Typeface &typeface);

/* The typeface's glyphs and offsets for the text, as getGlyphPositions
   gives them, and for each glyph the font that draws it: the typeface's
   own at the font's height, or for a character it lacks the family
   fontconfig prefers for that character; usedFallback tells whether any
   glyph came from another family. */
void glyph_positions_with_fallback(const juce::Typeface &typeface, const juce::String &text, const juce::Font &font,
                                   juce::Array<int> &glyphs, juce::Array<float> &xOffsets, bool &usedFallback,
                                   juce::Array<juce::Font> &glyphFonts);
/* The application's "enablefontfallback" switch; glyph layout does not
   depend on it. */
void enable_font_fallback(bool enable);
/* Writes a font diagnostic to the system log: the message, the font's
   names and the style the system would draw it with. */
void log_font_message(const juce::Font &font, const juce::AffineTransform &transform, const juce::String &message);
/* Another library of the process (GTK, under the web engine) holds
   fontconfig's caches from now on: the drawing interface's quit task
   leaves fontconfig running, as freeing it under that library aborts. */
void share_fontconfig();

} // namespace vyl::graphics

#endif

#endif
