/*
 * Colours: the one rule that turns four doubles into the toolkit's 8-bit
 * channels, the colour functions that compute through the toolkit, and the
 * toolkit colours of the named interface colours.
 */
#include <cstdio>

#include "graphics_internal.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"

namespace {

// Converts between doubles and the toolkit's 8-bit colours and leaves the colour arithmetic to the
// toolkit. The arithmetic functions make toolkit colours through channel, call the toolkit and
// convert back, so a computed result lies on steps of 1/255. Amounts and proportions pass through
// number or amount_of first. Interface colours take another route: jcolor_lookup finds them and
// colour_truncated cuts red, green and blue down where channel would round.
juce::uint8 channel(double value)
{
    if (!(value > 0)) // NaN too
        return 0;
    if (value >= 1)
        return 255;
    // The small addend lifts exact halves off the tie, which nearbyint would by default send to
    // the even neighbour: 0.3 gives 76.5 and becomes 77, not 76.
    return static_cast<juce::uint8>(std::nearbyint(value * 255 + 1.5e-8));
}

// The toolkit's colour arithmetic casts its float results to bytes, so a
// NaN or infinite number must never reach it.
float number(double v)
{
    return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

float amount_of(double v)
{
    return std::max(number(v), 0.0f);
}

} // namespace

namespace vyl::graphics {

juce::Colour colour_from_doubles(double red, double green, double blue, double alpha)
{
    return juce::Colour(channel(red), channel(green), channel(blue), channel(alpha));
}

juce::Colour colour_truncated(const t_jrgba &c)
{
    // 0.5 gives 127.5 and so 127 here, but 128 in channel. Infinity becomes 0, not 255, because
    // number replaces it before the clamp.
    auto truncated = [](double v) { return static_cast<juce::uint8>(std::clamp(number(v) * 255.0f, 0.0f, 255.0f)); };
    return juce::Colour(truncated(c.red), truncated(c.green), truncated(c.blue), number(c.alpha));
}

} // namespace vyl::graphics

juce::Colour juce_color_from_doubles(double red, double green, double blue, double alpha)
{
    return vyl::graphics::colour_from_doubles(red, green, blue, alpha);
}

// c is read unchecked, so it must not be null; callers below inherit that.
juce::Colour juce_color_from_jrgba(const t_jrgba *c)
{
    return vyl::graphics::colour_from_doubles(c->red, c->green, c->blue, c->alpha);
}

t_jrgba jrgba_from_juce_color(juce::Colour colour)
{
    // Lossless on the way back: channel turns n / 255.0 into n again.
    return {colour.getRed() / 255.0, colour.getGreen() / 255.0, colour.getBlue() / 255.0, colour.getAlpha() / 255.0};
}

void jrgba_set(t_jrgba *c, double red, double green, double blue, double alpha)
{
    if (c)
        *c = {red, green, blue, alpha};
}

void jrgba_copy(t_jrgba *dest, const t_jrgba *src)
{
    if (dest && src)
        *dest = *src;
}

// Returns 1 for equal and 0 for different. The match is exact, without tolerance, and a null on
// either side counts as different.
long jrgba_compare(const t_jrgba *a, const t_jrgba *b)
{
    if (!a || !b)
        return 0;
    return a->red == b->red && a->green == b->green && a->blue == b->blue && a->alpha == b->alpha;
}

void jgraphics_clip_rgba(t_jrgba *c)
{
    auto clip = [](double &v) { v = v < 0 ? 0 : v > 1 ? 1 : v; };
    clip(c->red);
    clip(c->green);
    clip(c->blue);
    clip(c->alpha);
}

void jgraphics_jrgba_set_brightness(t_jrgba *c, double amount)
{
    const juce::Colour colour = juce_color_from_jrgba(c);
    // The sign picks the direction: 0.5 brightens by 0.5 and -0.5 darkens by 0.5.
    const float a = number(amount);
    *c = jrgba_from_juce_color(a > 0 ? colour.brighter(a) : colour.darker(-a));
}

const char *jgraphics_jrgba_tohexstring(const t_jrgba *c, long includealpha)
{
    // One buffer serves every call, so the text lasts only until the next one. The toolkit's
    // string is a temporary and could not be returned itself.
    static char text[16];
    std::snprintf(text, sizeof text, "%s", juce_color_from_jrgba(c).toDisplayString(includealpha != 0).toRawUTF8());
    return text;
}

t_jrgba jgraphics_jrgba_contrasting(const t_jrgba *c, double amount)
{
    return jrgba_from_juce_color(juce_color_from_jrgba(c).contrasting(amount_of(amount)));
}

t_jrgba jgraphics_jrgba_contrastwith(const t_jrgba *c1, const t_jrgba *c2)
{
    return jrgba_from_juce_color(juce::Colour::contrasting(juce_color_from_jrgba(c1), juce_color_from_jrgba(c2)));
}

t_jrgba jgraphics_jrgba_darker(const t_jrgba *c, double amount)
{
    return jrgba_from_juce_color(juce_color_from_jrgba(c).darker(amount_of(amount)));
}

t_jrgba jgraphics_jrgba_brighter(const t_jrgba *c, double amount)
{
    return jrgba_from_juce_color(juce_color_from_jrgba(c).brighter(amount_of(amount)));
}

t_jrgba jgraphics_jrgba_overlay(const t_jrgba *base, const t_jrgba *overlay)
{
    // A fully transparent overlay gives back the base's own doubles, not rounded to bytes.
    if (overlay->alpha == 0)
        return *base;
    return jrgba_from_juce_color(juce_color_from_jrgba(base).overlaidWith(juce_color_from_jrgba(overlay)));
}

t_jrgba jgraphics_jrgba_interpolate(const t_jrgba *c1, const t_jrgba *c2, double proportion)
{
    return jrgba_from_juce_color(juce_color_from_jrgba(c1).interpolatedWith(juce_color_from_jrgba(c2), number(proportion)));
}

void jgraphics_jrgba_gethsb(const t_jrgba *c, double *hue, double *saturation, double *brightness)
{
    float h = 0, s = 0, b = 0;
    juce_color_from_jrgba(c).getHSB(h, s, b);
    *hue = h;
    *saturation = s;
    *brightness = b;
}

t_jrgba jgraphics_jrgba_fromhsb(double hue, double saturation, double brightness, double alpha)
{
    return jrgba_from_juce_color(juce::Colour::fromHSV(number(hue), number(saturation), number(brightness), number(alpha)));
}

bool jcolor_getjucecolor(t_symbol *id, juce::Colour &colour)
{
    t_jcolor *x = jcolor_lookup(id);
    if (!x)
        return false;
    colour = vyl::graphics::colour_truncated(x->oncolor);
    return true;
}

juce::Colour jcolor_named(const char *name)
{
    // Stays the result for an unknown name, as the lookup then leaves colour alone.
    juce::Colour colour = juce::Colours::transparentBlack;
    jcolor_getjucecolor(gensym(name), colour);
    return colour;
}

// Either pointer may be null. An unknown id changes neither output, and a colour flagged as having
// no off colour leaves off as it was.
void jcolor_getjucecolors(t_symbol *id, juce::Colour *on, juce::Colour *off)
{
    t_jcolor *x = jcolor_lookup(id);
    if (!x)
        return;
    if (on)
        *on = vyl::graphics::colour_truncated(x->oncolor);
    if (off && !(x->flags & JCOLOR_FLAG_NOOFFCOLOR))
        *off = vyl::graphics::colour_truncated(x->offcolor);
}
