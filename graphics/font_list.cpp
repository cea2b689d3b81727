/*
 * The installed fonts as the font menus list them, font-name
 * normalisation, and the fixed-width fonts.
 */
#include "graphics_internal.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jfont_juce.h"
#include "vyl/internal/jgraphics_util.h"

namespace {

// Goes through a toolkit font, which finds the typeface matching the name. The lookup has to be in
// place before getTypefacePtr asks for it, and the height of 12 has no bearing on the typeface
// found.
juce::Typeface::Ptr typeface_named(const char *name)
{
    vyl::graphics::use_typeface_lookup();
    return juce::Font(vyl::graphics::text_from_utf8(name), 12, juce::Font::plain).getTypefacePtr();
}

} // namespace

t_kernel_err jfont_getfontlist(long *count, t_symbol ***fonts)
{
    if (!count || !fonts)
        return KERNEL_ERR_GENERIC;
    std::vector<juce::String> names;
    // One entry per family and style, with the style left off for Regular: a family "Foo" in
    // Regular and Bold gives "Foo" and "Foo Bold".
    for (const auto &family : juce::Font::findAllTypefaceNames())
        for (const auto &style : juce::Font::findAllTypefaceStyles(family))
            names.push_back(style.equalsIgnoreCase("Regular") ? family : family + " " + style);
    // Room for at least one pointer is asked for even when no font is found, so a null here means
    // that the allocation failed and not that the list is empty. The block passes to the caller on
    // success.
    auto **list = reinterpret_cast<t_symbol **>(sysmem_newptr(std::max<size_t>(names.size(), 1) * sizeof(t_symbol *)));
    if (!list)
        return KERNEL_ERR_GENERIC;
    for (size_t i = 0; i < names.size(); i++)
        list[i] = gensym(names[i].toRawUTF8());
    *count = static_cast<long>(names.size());
    *fonts = list;
    return KERNEL_ERR_NONE;
}

void jfont_normalizefontname(const char *name, t_symbol **family, t_symbol **style)
{
    vyl::graphics::use_typeface_lookup();
    const juce::Font font = vyl::graphics::with_normalized_font_style(
        juce::Font(vyl::graphics::text_from_utf8(name ? name : ""), 12, juce::Font::plain));
    if (family)
        *family = gensym(vyl::graphics::concrete_family_name(font).toRawUTF8());
    if (style)
        *style = gensym(vyl::graphics::concrete_style(font).toRawUTF8());
}

long jfont_isfixedwidth(const char *name)
{
    const juce::Typeface::Ptr typeface = typeface_named(name);
    return typeface && vyl::graphics::is_fixed_width(*typeface);
}

// The name is worked out on the first call and kept in a static string, so the pointer returned
// stays valid between calls. Asking the typeface turns the toolkit's placeholder for its
// monospaced font into the name of a real one.
const char *jfont_get_default_fixedwidth_name(void)
{
    static const std::string name = [] {
        vyl::graphics::use_typeface_lookup();
        const juce::Font mono(juce::Font::getDefaultMonospacedFontName(), 12, juce::Font::plain);
        return mono.getTypefacePtr()->getName().toStdString();
    }();
    return name.c_str();
}
