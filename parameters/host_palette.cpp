/*
 * The host program's colour palette: 53 numbered colours that objects
 * inside a host device use to look like the host's own controls.  No
 * host sends its colours yet, so each colour is its built-in default.
 */
#include "vyl/parameter.h"

namespace {

struct Channels {
    unsigned char r, g, b, a;
};

constexpr Channels k_palette[] = {
    {135, 135, 135, 255}, {165, 165, 165, 255}, {195, 195, 195, 255}, {0, 0, 0, 255},       {0, 0, 0, 255},
    {0, 0, 0, 255},       {255, 181, 50, 255},  {195, 195, 195, 255}, {109, 215, 255, 255}, {109, 215, 255, 255},
    {255, 88, 76, 255},   {200, 200, 200, 255}, {0, 218, 72, 255},    {80, 80, 80, 255},    {255, 100, 0, 255},
    {64, 52, 239, 255},   {0, 218, 72, 255},    {165, 165, 165, 255}, {105, 105, 105, 255}, {195, 195, 195, 255},
    {109, 215, 255, 255}, {165, 165, 165, 255}, {199, 237, 255, 255}, {90, 90, 90, 255},    {40, 40, 40, 255},
    {90, 90, 90, 255},    {90, 90, 90, 255},    {90, 90, 90, 255},    {80, 80, 80, 255},    {40, 40, 40, 255},
    {40, 40, 40, 255},    {40, 40, 40, 255},    {105, 105, 105, 255}, {105, 105, 105, 255}, {90, 90, 90, 255},
    {0, 0, 0, 255},       {165, 165, 165, 255}, {40, 40, 40, 255},    {80, 80, 80, 255},    {255, 181, 50, 255},
    {109, 215, 255, 255}, {140, 140, 140, 255}, {79, 163, 252, 255},  {109, 215, 255, 255}, {255, 181, 50, 255},
    {255, 255, 255, 38},  {0, 0, 0, 0},         {215, 221, 228, 38},  {237, 240, 244, 255}, {100, 100, 100, 255},
    {74, 161, 255, 255},  {159, 159, 159, 85},  {255, 255, 255, 102},
};

constexpr long k_count = static_cast<long>(sizeof(k_palette) / sizeof(k_palette[0]));
static_assert(k_count == 53, "the host palette has 53 colours");

} // namespace

t_jrgba *sorn_default_color_rgba(t_jrgba *rgba, long n)
{
    if (!rgba)
        return rgba;
    *rgba = {0, 0, 0, 0};
    if (n < 0 || n >= k_count)
        return rgba;
    const Channels &c = k_palette[n];
    *rgba = {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
    return rgba;
}
