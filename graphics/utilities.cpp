/*
 * Rounding as every drawing call rounds, and the entries kept for plug-ins
 * whose work is long gone.
 */
#include "graphics_internal.h"
#include "vyl/post.h"

int jgraphics_round(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value + 1.5e-8);
    return static_cast<int>(std::clamp(r, -2147483648.0, 2147483647.0));
}

long jgraphics_system_canantialiastexttotransparentbg(void)
{
    return 1;
}

void jgraphics_setscrollmultiplier(double) {}

void jgraphics_setwindowrefreshperiod(long) {}

void jgraphics_setdebugrepaints(long)
{
    error("debugrepaints message is no longer supported!");
}

void jgraphics_setcoalescerepaintrectangles(long)
{
    error("coalescerepaintrectangles message is no longer supported!");
}

void jgraphics_settriggerrepaintsfrommainthread(long)
{
    error("triggerrepaintsfrommainthread message is no longer supported!");
}
