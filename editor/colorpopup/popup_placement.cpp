/*
 * Where the colour popup goes: centred under its anchor, the offset below
 * it, and kept on the anchor's display: pushed right to its left edge,
 * pulled left off its right edge, and above the anchor when it would hang
 * below the bottom.
 */
#include "vyl/internal/colorpopup.h"
#include "vyl/jmouse.h"

t_rect colorpopup_placement(t_rect anchor, long flags, double offset, t_rect display)
{
    const double height = ((flags & COLORPOPUP_CAPTION) ? 286 : 247) + ((flags & COLORPOPUP_FILLTYPE) ? 26 : 0);
    const double centre = anchor.x + anchor.width / 2;
    const double bottom = anchor.y + anchor.height;
    t_rect placed = {centre - COLORPOPUP_WIDTH / 2, bottom + offset, COLORPOPUP_WIDTH, height};
    if (placed.x < display.x)
        placed.x = display.x;
    const double overhang = placed.x + placed.width - (display.x + display.width);
    if (overhang > 0)
        placed.x -= overhang;
    if (placed.y + placed.height > display.y + display.height)
        placed.y = anchor.y - placed.height;
    return placed;
}

t_rect colorpopup_placement_onscreen(t_rect anchor, long flags, double offset)
{
    t_rect display = {0, 0, 0, 0};
    jmonitor_getdisplayrect_forpoint(0, &display, anchor.x, anchor.y);
    return colorpopup_placement(anchor, flags, offset, display);
}
