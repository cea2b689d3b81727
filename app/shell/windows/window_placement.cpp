/*
 * Where windows go: the cascade of six positions that new windows take
 * when their owner names no place, and how far a window must move so that
 * its title strip can still be grabbed.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "vyl/internal/jwind.h"

namespace {

constexpr int k_slots = 6;
int8_t s_wind_canons[k_slots] = {};

bool contains(const t_rect &outer, const t_rect &inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

/* Whether the user areas together cover the strip: each part of it that
   one area does not hold must lie in another. */
bool covered(const t_rect &strip, const t_rect *areas, int count)
{
    if (strip.width <= 0 || strip.height <= 0)
        return true;
    for (int k = 0; k < count; ++k) {
        const t_rect &a = areas[k];
        const double left = std::max(strip.x, a.x), top = std::max(strip.y, a.y);
        const double right = std::min(strip.x + strip.width, a.x + a.width);
        const double bottom = std::min(strip.y + strip.height, a.y + a.height);
        if (left >= right || top >= bottom)
            continue;
        if (contains(a, strip))
            return true;
        // What lies outside this area, in up to four bands.
        const double sr = strip.x + strip.width, sb = strip.y + strip.height;
        const t_rect bands[] = {{strip.x, strip.y, strip.width, top - strip.y},
                                {strip.x, bottom, strip.width, sb - bottom},
                                {strip.x, top, left - strip.x, bottom - top},
                                {right, top, sr - right, bottom - top}};
        for (const t_rect &band : bands)
            if (!covered(band, areas, count))
                return false;
        return true;
    }
    return false;
}

} // namespace

namespace vyl::windows {

int cascade_take(const t_rect &user_area, double *x, double *y)
{
    int slot = 0;
    for (int k = 1; k < k_slots; ++k)
        if (s_wind_canons[k] < s_wind_canons[slot])
            slot = k;
    ++s_wind_canons[slot];
    *x = user_area.x + 25 + 25 * slot;
    *y = user_area.y + 47 + 25 * slot;
    return slot;
}

void cascade_release(int slot)
{
    if (slot >= 0 && slot < k_slots)
        --s_wind_canons[slot];
}

Shift offdisplay_shift(const t_rect &strip, const t_rect &window, const t_rect *areas, int count)
{
    Shift shift;
    if (count < 1 || covered(strip, areas, count))
        return shift;
    int best = 0;
    long nearest = 1000000;
    for (int k = 0; k < count; ++k) {
        const long distance = static_cast<long>(std::hypot(areas[k].x - strip.x, areas[k].y - strip.y));
        if (distance < nearest) {
            nearest = distance;
            best = k;
        }
    }
    const t_rect &d = areas[best];
    if (strip.x < d.x)
        shift.dx = static_cast<int>(d.x - strip.x);
    else if (strip.x + strip.width > d.x + d.width)
        shift.dx = static_cast<int>((d.x + d.width) - (strip.x + strip.width));
    if (strip.y < d.y)
        shift.dy = static_cast<int>(d.y - strip.y);
    else if (d.y + d.height < window.y)
        shift.dy = static_cast<int>(d.y + d.height - window.y) - static_cast<int>(window.height) / 2;
    return shift;
}

} // namespace vyl::windows
