/*
 * Font objects: a reference count and a toolkit font, made by family name,
 * slant, weight and point size.  The current font of every context state
 * has the same shape, so these calls work on it in place.  Fonts made are
 * kept by what they were made from, since a patcher's boxes mostly share
 * a font or two: a new one of the same is a copy of the kept one.
 */
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "graphics_internal.h"
#include "vyl/fontinfo.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jgraphics_juce.h"

namespace {

// The global font scale: sizes given to the toolkit are multiplied by it,
// sizes read back divided.  Nothing changes it.
constexpr double font_scale = 1.0;

char platform_fontname[128];

void copy_name(const juce::String &name, char *s, long maxlen)
{
    if (s && maxlen > 0)
        strncpy_zero(s, name.toRawUTF8(), maxlen);
}

} // namespace

namespace vyl::graphics {

void set_point_size(juce::Font &font, double size)
{
    if (std::isfinite(size))
        font = font.withPointHeight(static_cast<float>(size * font_scale));
}

double point_size(const juce::Font &font)
{
    return font.getHeightInPoints() / font_scale;
}

} // namespace vyl::graphics

namespace {

juce::Font new_font(const char *family, int style, double size)
{
    juce::Font font(vyl::graphics::text_from_utf8(family), juce::Font().getHeight(), style);
    vyl::graphics::set_point_size(font, size);
    return font;
}

/* The toolkit fonts made, by family, style and point size.  Making one
   looks its typeface up and parses its style's name; a copy of one made
   before shares the typeface found (a copy changed later changes only
   itself), so each font is made once and kept.  The fonts in use are few;
   past that many, the keeping starts again.  The kept fonts go with the
   toolkit's shutdown, before the toolkit counts what it left alive. */
class MadeFonts : public juce::DeletedAtShutdown {
public:
    ~MadeFonts() override { clearSingletonInstance(); }

    juce::Font get(const char *family, int style, double size)
    {
        constexpr size_t k_most_kept = 256;
        std::lock_guard<std::mutex> held(lock);
        auto key = std::make_tuple(std::string(family ? family : ""), style, size);
        if (auto found = made.find(key); found != made.end())
            return found->second;
        if (made.size() >= k_most_kept)
            made.clear();
        juce::Font font = new_font(family, style, size);
        font.getTypefacePtr(); // looked up once, here, for every copy
        return made.emplace(std::move(key), font).first->second;
    }

    JUCE_DECLARE_SINGLETON(MadeFonts, false)

private:
    std::mutex lock;
    std::map<std::tuple<std::string, int, double>, juce::Font> made;
};

JUCE_IMPLEMENT_SINGLETON(MadeFonts)

juce::Font made_font(const char *family, int style, double size)
{
    if (!std::isfinite(size)) // sizes without an order are not kept
        return new_font(family, style, size);
    return MadeFonts::getInstance()->get(family, style, size);
}

} // namespace

juce::Font *jfont_juce_font(t_jfont *f)
{
    return f ? &f->font : nullptr;
}

t_jfont *jfont_create(const char *family, t_jgraphics_font_slant slant, t_jgraphics_font_weight weight, double size)
{
    vyl::graphics::use_typeface_lookup();
    auto *f = new _jfont;
    // Made with its style at once: setting bold and italic one by one
    // parses the style's name each time, most of the cost of a font.
    const int style = (slant != 0 ? juce::Font::italic : 0) | (weight != 0 ? juce::Font::bold : 0);
    f->font = made_font(family, style, size);
    return f;
}

/* Old documents name fonts by number; a number the font table cannot name
   gets the fixed-width face those documents were mostly set in. */
t_jfont *jfont_create_from_vylfont(short number, short size)
{
    t_symbol *name = fontinfo_getname(number);
    const char *family = name && name->s_name[0] ? name->s_name : "Courier";
    return jfont_create(family, JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, size);
}

t_jfont *jfont_reference(t_jfont *f)
{
    if (f)
        f->count++;
    return f;
}

void jfont_destroy(t_jfont *f)
{
    if (f && --f->count <= 0)
        delete f;
}

long jfont_isequalto(t_jfont *a, t_jfont *b)
{
    return a && b && a->font == b->font;
}

void jfont_set_family(t_jfont *f, t_symbol *family)
{
    if (f && family)
        f->font.setTypefaceName(vyl::graphics::text_from_utf8(family->s_name));
}

t_symbol *jfont_get_family(t_jfont *f)
{
    return gensym(f ? f->font.getTypefaceName().toRawUTF8() : "");
}

void jfont_set_slant(t_jfont *f, t_jgraphics_font_slant slant)
{
    if (f)
        f->font.setItalic(slant == JGRAPHICS_FONT_SLANT_ITALIC);
}

t_jgraphics_font_slant jfont_get_slant(t_jfont *f)
{
    return f && f->font.isItalic() ? JGRAPHICS_FONT_SLANT_ITALIC : JGRAPHICS_FONT_SLANT_NORMAL;
}

void jfont_set_weight(t_jfont *f, t_jgraphics_font_weight weight)
{
    if (f)
        f->font.setBold(weight == JGRAPHICS_FONT_WEIGHT_BOLD);
}

t_jgraphics_font_weight jfont_get_weight(t_jfont *f)
{
    return f && f->font.isBold() ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL;
}

void jfont_set_font_size(t_jfont *f, double size)
{
    if (f)
        vyl::graphics::set_point_size(f->font, size);
}

double jfont_get_font_size(t_jfont *f)
{
    return f ? vyl::graphics::point_size(f->font) : 0;
}

void jfont_set_underline(t_jfont *f, char underline)
{
    if (f)
        f->font.setUnderline(underline != 0);
}

char jfont_get_underline(t_jfont *f)
{
    return f && f->font.isUnderlined();
}

void jfont_extents(t_jfont *f, t_jgraphics_font_extents *extents)
{
    if (f && extents)
        *extents = {f->font.getAscent(), f->font.getDescent(), f->font.getHeight(), 0, 0};
}

void jfont_text_measure(t_jfont *f, const char *utf8, double *width, double *height)
{
    if (!f)
        return;
    if (height)
        *height = f->font.getHeight();
    if (width && utf8)
        *width = f->font.getStringWidthFloat(vyl::graphics::text_from_utf8(utf8));
}

double jfont_get_heighttocharheightratio(t_jfont *f)
{
    juce::Typeface *typeface = f ? f->font.getTypefacePtr().get() : nullptr;
    return typeface ? 1.0 / typeface->getHeightToPointsFactor() : 1.0;
}

void jfont_get_em_dimensions(t_jfont *f, double *width, double *height)
{
    juce::Typeface *typeface = f ? f->font.getTypefacePtr().get() : nullptr;
    if (!typeface)
        return;
    const double h = f->font.getHeight();
    if (height)
        *height = h;
    if (width)
        *width = typeface->getStringWidth("M") * h;
}

void jfont_copy_juce_default_fontname(char *s, long maxlen)
{
    copy_name(juce::Font::getDefaultSansSerifFontName(), s, maxlen);
}

void jfont_copy_juce_platform_fontname(char *s, long maxlen)
{
    if (!s)
        copy_name(juce::Font::getDefaultSansSerifFontName(), platform_fontname, sizeof platform_fontname);
    else
        copy_name(platform_fontname, s, maxlen);
}

double jgraphics_getfontscale(void)
{
    return font_scale;
}
