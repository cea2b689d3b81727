/*
 * Which edges of a rectangle a sizing handle moves: the handles of the
 * left column, the right column, the top row and the bottom row.
 */
#ifndef VYL_EDITOR_SIZING_EDGES_H
#define VYL_EDITOR_SIZING_EDGES_H

#include "vyl/hittest.h"

namespace vyl::editor {

inline bool is_left_handle(SizingMode m)
{
    return m == SIZING_TOPLEFT || m == SIZING_BOTTOMLEFT || m == SIZING_LEFT;
}

inline bool is_right_handle(SizingMode m)
{
    return m == SIZING_TOPRIGHT || m == SIZING_RIGHT || m == SIZING_BOTTOMRIGHT;
}

inline bool is_top_handle(SizingMode m)
{
    return m == SIZING_TOPLEFT || m == SIZING_TOP || m == SIZING_TOPRIGHT;
}

inline bool is_bottom_handle(SizingMode m)
{
    return m == SIZING_BOTTOMRIGHT || m == SIZING_BOTTOM || m == SIZING_BOTTOMLEFT;
}

} // namespace vyl::editor

#endif
