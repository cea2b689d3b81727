/*
 * Measuring a text field: the font made from its box's font attributes,
 * and the size its text needs, which each field keeps until its text, its
 * margins or its wrapping change, so that repeated layout passes over an
 * unchanged text lay nothing out again; the font is kept with the
 * attributes it was made from, so that they make no font again either.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "textfield_record.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/textfield.h"

using namespace vyl::text;

namespace {

constexpr double kNoWrap = 1e9;

/* Sizes read off glyph outlines come a hair above whole pixels. */
double round_up(double v)
{
    return std::ceil(v - 0.0001);
}

bool is_break(char c)
{
    return c == '\r' || c == '\n';
}

/* The text without the line breaks that open and close it, and their
   count: they are added as whole line heights, since a wrapped
   measurement counts them unevenly.  A text of breaks alone counts each once. */
std::string inner_text(const char *text, long *breaks)
{
    size_t n = std::strlen(text), lead = 0, trail = 0;
    while (lead < n && is_break(text[lead]))
        ++lead;
    while (trail < n - lead && is_break(text[n - 1 - trail]))
        ++trail;
    *breaks = static_cast<long>(lead + trail);
    return std::string(text + lead, n - lead - trail);
}

struct Outs {
    double *width, *height;
    t_atom_long *numlines;
    double *minwidth, *minheight;
};

void write(const Measurement &m, const Outs &o)
{
    *o.width = m.width;
    if (o.height)
        *o.height = m.height;
    if (o.numlines)
        *o.numlines = m.numlines;
    if (o.minwidth)
        *o.minwidth = m.minwidth;
    if (o.minheight)
        *o.minheight = m.minheight;
}

bool cache_fits(const t_textfield *x, t_jfont *font, long includewhitespace, double wrapwidth)
{
    if (!extras_of(x).cache)
        return false;
    const Measurement &m = *extras_of(x).cache;
    return m.font && m.includewhitespace == (includewhitespace != 0) && g_text_hooks.font_isequalto &&
           g_text_hooks.font_isequalto(m.font, font) && m.wrapwidth == wrapwidth;
}

/* Measures the text wrapped at the width into the cache, which keeps the
   font and what it was made from; the block of an earlier measurement is
   reused, its font let go unless it is the one measured with.  False, the
   font not kept, when there is no memory for a cache. */
bool measure(t_textfield *x, t_jfont *font, const FontKey &key, const Em &em, const char *text, long includewhitespace,
             double wrapwidth)
{
    double w = 0, h = 0;
    long lines = 0, breaks = 0;
    const std::string inner = inner_text(text, &breaks);
    if (g_text_hooks.font_measuretext_wrapped)
        g_text_hooks.font_measuretext_wrapped(font, inner.c_str(), wrapwidth, includewhitespace, &w, &h, &lines);
    w = std::fmax(w, em.width);
    h = std::fmax(h, em.height);
    double lineheight = g_text_hooks.font_lineheight ? g_text_hooks.font_lineheight(font) : 0;
    h += static_cast<double>(breaks) * lineheight;
    const double *mg = x->t_textmargins;
    Measurement *cache = extras_of(x).cache;
    if (!cache) {
        if (!make_extras(x))
            return false;
        cache = x->t_extras->cache = new Measurement;
    } else if (cache->font && cache->font != font && g_text_hooks.font_destroy) {
        g_text_hooks.font_destroy(cache->font);
    }
    *cache = {font,
              key,
              em,
              static_cast<char>(includewhitespace != 0),
              wrapwidth,
              round_up(w) + mg[0] + mg[2],
              round_up(h) + mg[1] + mg[3],
              lines,
              em.width + mg[0] + mg[2],
              em.height + mg[1] + mg[3]};
    return true;
}

Em read_em(t_jfont *font)
{
    double emw = 0, emh = 0;
    if (g_text_hooks.font_get_em_dimensions)
        g_text_hooks.font_get_em_dimensions(font, &emw, &emh);
    return {round_up(emw), round_up(emh)};
}

FontKey font_key(t_textfield *x)
{
    return {object_attr_getsym(x->t_owner, _sym_(fontname)),
            static_cast<long>(object_attr_getlong(x->t_owner, _sym_(fontface))),
            object_attr_getfloat(x->t_owner, _sym_(fontsize)), x->t_underline};
}

t_jfont *make_font(const FontKey &key)
{
    if (!g_text_hooks.font_create)
        return nullptr;
    t_jfont *font =
        g_text_hooks.font_create(key.name ? key.name->s_name : "", key.face & 1, (key.face & 2) >> 1, key.size);
    if (font && key.underline && g_text_hooks.font_set_underline)
        g_text_hooks.font_set_underline(font, 1);
    return font;
}

} // namespace

namespace vyl::text {

void drop_cache(t_textfield *x)
{
    Measurement *cache = extras_of(x).cache;
    if (!cache)
        return;
    if (cache->font && g_text_hooks.font_destroy)
        g_text_hooks.font_destroy(cache->font);
    delete cache;
    x->t_extras->cache = nullptr;
}

} // namespace vyl::text

t_jfont *textfield_createfont(t_object *field)
{
    t_textfield *x = as_field(field);
    return x ? make_font(font_key(x)) : nullptr;
}

void textfield_getlayoutinfo(t_object *field, long includewhitespace, double *width, double *height,
                             t_atom_long *numlines, double *minwidth, double *minheight)
{
    t_textfield *x = as_field(field);
    if (!x || !width || !g_text_hooks.font_create)
        return;
    const char *text = x->t_text;
    const char *frozen = frozen_text(x);
    if (frozen && std::strlen(frozen) > std::strlen(text)) {
        text = frozen;
        drop_cache(x);
    }
    // Attributes equal to those the cached font was made from make an equal
    // font: the cached one serves, and a repeated layout pass makes none.
    const FontKey key = font_key(x);
    Measurement *cache = extras_of(x).cache;
    const bool reused = cache && cache->font && cache->key == key;
    t_jfont *font = reused ? cache->font : make_font(key);
    if (!font)
        return;
    // The cache holds the em of its font already: every query reads it
    // from the font it then measures with or finds equal.
    const Em em = reused ? cache->em : read_em(font);
    *width = std::fmax(*width, em.width);
    if (height)
        *height = std::fmax(*height, em.height);
    double wrapwidth = x->t_wordwrap ? *width - x->t_textmargins[2] - x->t_textmargins[0] : kNoWrap;
    const Outs outs{width, height, numlines, minwidth, minheight};
    if (cache_fits(x, font, includewhitespace, wrapwidth)) {
        if (!reused) {
            g_text_hooks.font_destroy(font);
            cache->key = key;
            cache->em = em;
        }
        write(*cache, outs);
        return;
    }
    if (measure(x, font, key, em, text, includewhitespace, wrapwidth))
        write(*extras_of(x).cache, outs);
    else if (g_text_hooks.font_destroy)
        g_text_hooks.font_destroy(font); // a new font: a reused one belongs to a cache
}
