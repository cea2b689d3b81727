/*
 * Font names normalised to the families and styles the system has:
 * "Liberation Sans Bold" becomes the family Liberation Sans with its style
 * Bold.  The answers of the last 20 distinct requests are kept, because
 * every other answer enumerates the installed families.
 */
#include <array>
#include <atomic>
#include <iostream>
#include <mutex>
#include <shared_mutex>

#include "graphics_internal.h"
#include "vyl/internal/jfont_juce.h"

namespace {

std::atomic<std::uint64_t> lookups{0};

float limited_height(float height)
{
    return juce::jlimit(0.1f, 10000.0f, height);
}

/* True when the text holds the word, ignoring case, not inside a longer
   word. */
bool has_word(const juce::String &text, const juce::String &word)
{
    for (int at = text.indexOfIgnoreCase(word); at >= 0; at = text.indexOfIgnoreCase(at + 1, word)) {
        const int end = at + word.length();
        const bool starts = at == 0 || !juce::CharacterFunctions::isLetterOrDigit(text[at - 1]);
        const bool ends = end >= text.length() || !juce::CharacterFunctions::isLetterOrDigit(text[end]);
        if (starts && ends)
            return true;
    }
    return false;
}

bool is_bold(const juce::String &style)
{
    return style.containsIgnoreCase("bold");
}

bool is_slanted(const juce::String &style)
{
    return style.containsIgnoreCase("italic") || style.containsIgnoreCase("oblique");
}

struct Wanted {
    juce::String style;
    bool bold, italic;
};

/* What the rest of the name after the family and the asked style ask for. */
Wanted wanted_style(const juce::String &rest, const juce::String &style)
{
    Wanted w;
    w.bold = has_word(style, "Bold") || has_word(rest, "bold");
    w.italic = has_word(style, "Italic") || has_word(style, "Oblique") || has_word(rest, "italic") ||
               has_word(rest, "oblique");
    w.style = rest;
    if (rest.isEmpty() || ((w.bold || w.italic) && has_word(rest, "regular")))
        w.style = style;
    if (w.bold && !has_word(w.style, "bold"))
        w.style << " Bold";
    if (w.italic && !has_word(w.style, "italic") && !has_word(w.style, "oblique"))
        w.style << " Italic";
    return w;
}

juce::String chosen_style(const juce::StringArray &styles, const Wanted &w, const juce::String &generic)
{
    for (const auto &s : styles)
        if (s.equalsIgnoreCase(w.style))
            return s;
    for (const auto &s : styles)
        if (is_bold(s) == w.bold && is_slanted(s) == w.italic && (w.bold || w.italic || has_word(s, "regular")))
            return s;
    juce::String style = generic;
    if (w.bold)
        style << " Bold";
    if (w.italic)
        style << " Italic";
    return style;
}

/* The longest installed family, or failing that the longest name of the
   families other systems have, that begins the family asked, and the
   length of the text it stands for. */
std::optional<vyl::graphics::AliasPrefix> family_prefix(const juce::String &family, const juce::StringArray &names)
{
    std::optional<vyl::graphics::AliasPrefix> best;
    for (const auto &name : names)
        if (family.startsWithIgnoreCase(name) && (!best || name.length() > best->length))
            best = vyl::graphics::AliasPrefix{name, name.length()};
    return best ? best : vyl::graphics::aliased_prefix(family);
}

juce::Font normalize(const juce::Font &request)
{
    ++lookups;
    const juce::String family = vyl::graphics::concrete_family_name(request).unquoted();
    const juce::String style = request.getTypefaceStyle().unquoted();
    const juce::StringArray names = juce::Font::findAllTypefaceNames();
    for (const auto &name : names)
        if (name.equalsIgnoreCase(family))
            return request;
    const auto best = family_prefix(family, names);
    if (!best) {
        std::cerr << "ERROR: typeface name " << request.getTypefaceName() << " with style "
                  << request.getTypefaceStyle() << " not found!\n"
                  << "NOTE: system has " << names.size() << " typefaces\n";
        return request;
    }
    juce::Font result(best->family, limited_height(request.getHeight()), juce::Font::plain);
    result.setUnderline(request.isUnderlined());
    const auto w = wanted_style(family.substring(best->length).trim(), style);
    const juce::String chosen = chosen_style(juce::Font::findAllTypefaceStyles(best->family), w, "Regular");
    if (chosen != result.getTypefaceStyle())
        result.setTypefaceStyle(chosen);
    return result;
}

/* The process's normalised fonts.  Lookups share the lock; a miss lets it
   go and takes it alone, then looks again, so two threads that both
   missed never wait on each other. */
class NormalizedFontCache : public juce::DeletedAtShutdown {
public:
    ~NormalizedFontCache() override { clearSingletonInstance(); }

    juce::Font get(const juce::Font &request)
    {
        const juce::String key = request.getTypefaceName() + request.getTypefaceStyle();
        {
            std::shared_lock<std::shared_mutex> shared(lock);
            if (const Entry *e = find(key))
                return answer(*e, request);
        }
        std::unique_lock<std::shared_mutex> exclusive(lock);
        if (const Entry *e = find(key))
            return answer(*e, request);
        Entry &e = least_recently_used();
        e.key = key;
        e.font = normalize(request);
        e.lastUse = ++useCounter;
        return e.font;
    }

    JUCE_DECLARE_SINGLETON(NormalizedFontCache, false)

private:
    struct Entry {
        juce::String key;
        juce::Font font;
        std::atomic<std::uint64_t> lastUse{0};
    };

    const Entry *find(const juce::String &key)
    {
        for (auto e = entries.rbegin(); e != entries.rend(); ++e)
            if (e->lastUse != 0 && e->key == key)
                return &*e;
        return nullptr;
    }

    juce::Font answer(const Entry &e, const juce::Font &request)
    {
        const_cast<Entry &>(e).lastUse = ++useCounter;
        juce::Font font(e.font);
        font.setHeight(limited_height(request.getHeight()));
        font.setUnderline(request.isUnderlined());
        return font;
    }

    /* Among equal ages the last entry, so a fresh cache fills from the end. */
    Entry &least_recently_used()
    {
        Entry *oldest = &entries.back();
        for (auto e = entries.rbegin(); e != entries.rend(); ++e)
            if (e->lastUse < oldest->lastUse)
                oldest = &*e;
        return *oldest;
    }

    std::shared_mutex lock;
    std::array<Entry, 20> entries;
    std::atomic<std::uint64_t> useCounter{0};
};

JUCE_IMPLEMENT_SINGLETON(NormalizedFontCache)

juce::String default_family(const juce::String &placeholder)
{
    vyl::graphics::use_typeface_lookup();
    const auto typeface = juce::Font::getDefaultTypefaceForFont(juce::Font(placeholder, 12, juce::Font::plain));
    return typeface ? typeface->getName() : placeholder;
}

} // namespace

namespace vyl::graphics {

juce::Font with_normalized_font_style(const juce::Font &font)
{
    return NormalizedFontCache::getInstance()->get(font);
}

juce::String concrete_family_name(const juce::Font &font)
{
    static const juce::String sans = default_family(juce::Font::getDefaultSansSerifFontName());
    static const juce::String serif = default_family(juce::Font::getDefaultSerifFontName());
    static const juce::String mono = default_family(juce::Font::getDefaultMonospacedFontName());
    const juce::String name = font.getTypefaceName();
    if (name == juce::Font::getDefaultSansSerifFontName())
        return sans;
    if (name == juce::Font::getDefaultSerifFontName())
        return serif;
    if (name == juce::Font::getDefaultMonospacedFontName())
        return mono;
    return name;
}

juce::String concrete_style(const juce::Font &font)
{
    const juce::String style = font.getTypefaceStyle();
    return style == juce::Font::getDefaultStyle() ? juce::String("Regular") : style;
}

std::uint64_t normalized_font_lookups()
{
    return lookups;
}

} // namespace vyl::graphics
