/*
 * The parts of a box a hit test names, as the canvas's mouse handlers
 * group them: its body (frame or content) and its inlets and outlets.
 */
#ifndef VYL_EDITOR_HIT_PARTS_H
#define VYL_EDITOR_HIT_PARTS_H

#include "vyl/hittest.h"

namespace vyl::editor {

inline bool is_body(t_hittestresult hit)
{
    return hit == HITTEST_FRAME || hit == HITTEST_CONTENT;
}

inline bool is_inlet_or_outlet(t_hittestresult hit)
{
    return hit == HITTEST_INLET || hit == HITTEST_OUTLET;
}

} // namespace vyl::editor

#endif
