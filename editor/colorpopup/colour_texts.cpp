/*
 * The texts of the colour popup's hex menu: a colour copied as six
 * hexadecimal digits or as four numbers, and a pasted text read back as a
 * colour.  Only whole colours are read: three or four numbers, or exactly
 * six hexadecimal digits, so that a word like "bed" is no colour.
 */
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vyl/internal/colorpopup.h"
#include "vyl/jgraphics_color.h"

namespace {

double unit(double v)
{
    return std::isnan(v) ? 0.0 : v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
}

/* Up to four numbers separated by blanks, as "%lf %lf %lf %lf" reads them. */
int read_numbers(const char *text, double *numbers)
{
    int n = 0;
    for (const char *p = text; n < 4; ++n) {
        char *end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p)
            break;
        numbers[n] = v;
        p = end;
    }
    return n;
}

const char *skip_blanks(const char *p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

bool read_hex(const char *text, unsigned long *rgb)
{
    const char *p = skip_blanks(text);
    if (*p == '#')
        ++p;
    for (int i = 0; i < 6; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(p[i])))
            return false;
    if (*skip_blanks(p + 6))
        return false;
    char digits[7] = {};
    std::memcpy(digits, p, 6);
    *rgb = std::strtoul(digits, nullptr, 16);
    return true;
}

} // namespace

void colorpopup_hextext(const t_jrgba *color, char *text)
{
    std::snprintf(text, 64, "%s", jgraphics_jrgba_tohexstring(color, 0));
}

void colorpopup_floattext(const t_jrgba *color, char *text)
{
    std::snprintf(text, 64, "%.3f %.3f %.3f %.3f", color->red, color->green, color->blue, color->alpha);
}

long colorpopup_parsecolortext(const char *text, t_jrgba *color)
{
    if (!text || !color)
        return 0;
    double n[4] = {0, 0, 0, 1};
    unsigned long rgb = 0;
    if (read_numbers(text, n) >= 3) {
        *color = {unit(n[0]), unit(n[1]), unit(n[2]), unit(n[3])};
        return 1;
    }
    if (!read_hex(text, &rgb))
        return 0;
    *color = {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0};
    return 1;
}
