/*
 * Standalone paths: copies of a current path that can be stroked into
 * outlines, measured, searched and listed element by element.
 */
#include "graphics_internal.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jgraphics_path.h"

using vyl::graphics::all_finite;

namespace vyl::graphics {

juce::PathStrokeType stroke_type(double thickness, int32_t join, int32_t cap)
{
    const auto joint = join == 0 ? juce::PathStrokeType::mitered : join == 1 ? juce::PathStrokeType::curved
                                                                              : juce::PathStrokeType::beveled;
    const auto end = cap == 0 ? juce::PathStrokeType::butt : cap == 1 ? juce::PathStrokeType::rounded
                                                                       : juce::PathStrokeType::square;
    return juce::PathStrokeType(static_cast<float>(thickness), joint, end);
}

} // namespace vyl::graphics

// The pointer is the handle's own path, not a copy, so it must not be used after
// jgraphics_path_destroy.
juce::Path *jgraphics_juce_path_from_path(t_jpath *p)
{
    return path_of(p);
}

t_jpath *jgraphics_path_createstroked(t_jpath *p, double thickness, t_jgraphics_line_join join, t_jgraphics_line_cap cap)
{
    // The finite test is needed beside the range test: NaN is neither below 0 nor above the limit
    // and would pass both comparisons. A thickness of 0 is let through.
    if (!p || !all_finite(thickness) || thickness < 0 || thickness > JGRAPHICS_COORDINATE_LIMIT)
        return nullptr;
    // Made in room enough for most outlines, then copied at its own size:
    // grown element by element, an outline was moved a dozen times.
    constexpr int usual_outline = 1024;
    juce::Path stroked;
    stroked.preallocateSpace(usual_outline);
    vyl::graphics::stroke_type(thickness, join, cap).createStrokedPath(stroked, *path_of(p), {}, 1.0f);
    return new_path_handle(stroked);
}

void jgraphics_path_destroy(t_jpath *p)
{
    // The handle stands for a juce::Path on the heap, which ends here with its elements.
    delete path_of(p);
}

long jgraphics_path_intersectsline(t_jpath *p, double x1, double y1, double x2, double y2)
{
    if (!p || !all_finite(x1, y1, x2, y2))
        return 0;
    const juce::Line<float> line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2));
    return path_of(p)->intersectsLine(line);
}

double jgraphics_path_getlength(t_jpath *p)
{
    return p ? path_of(p)->getLength() : 0;
}

void jgraphics_path_getpointalongpath(t_jpath *p, double distance, double *x, double *y)
{
    // On a refused call the outputs keep what they held, so a caller that does not check its input
    // should set x and y beforehand.
    if (!p || !x || !y || !all_finite(distance))
        return;
    const auto point = path_of(p)->getPointAlongPath(static_cast<float>(distance));
    *x = point.x;
    *y = point.y;
}

double jgraphics_path_getnearestpoint(t_jpath *p, double x, double y, double *path_x, double *path_y)
{
    // A refused call also returns 0 and leaves path_x and path_y untouched; 0 is a valid distance
    // too, namely the start of the path.
    if (!p || !all_finite(x, y))
        return 0;
    juce::Point<float> nearest;
    const float along = path_of(p)->getNearestPoint({static_cast<float>(x), static_cast<float>(y)}, nearest);
    // Each output may be null on its own, for a caller that wants only the distance.
    if (path_x)
        *path_x = nearest.x;
    if (path_y)
        *path_y = nearest.y;
    return along;
}

long jgraphics_path_getpathelems(t_jpath *p, t_jgraphics_path_elem **elems)
{
    // The output is cleared before any other test, so whenever 0 is returned through a non-null
    // elems, the caller finds a null list.
    if (!elems)
        return 0;
    *elems = nullptr;
    if (!p)
        return 0;
    long count = 0;
    // The first pass only counts, so that the block is made at its exact size. The second pass
    // writes without a bounds check and relies on the path being the same in both.
    for (juce::Path::Iterator it(*path_of(p)); it.next();)
        count++;
    if (count == 0)
        return 0;
    // The block is cleared because a close element sets nothing but its type below; its six
    // coordinates must read as 0.
    auto *out = reinterpret_cast<t_jgraphics_path_elem *>(sysmem_newptrclear(count * sizeof(t_jgraphics_path_elem)));
    if (!out)
        return 0;
    t_jgraphics_path_elem *e = out;
    for (juce::Path::Iterator it(*path_of(p)); it.next(); e++) {
        using I = juce::Path::Iterator;
        switch (it.elementType) {
        // Coordinates an element does not use are 0. A move to (3, 4) and a line to (5, 6) give
        // two entries, {3, 4, 0, 0, 0, 0} and {5, 6, 0, 0, 0, 0}, each with its type.
        case I::startNewSubPath:
            *e = {it.x1, it.y1, 0, 0, 0, 0, JGRAPHICS_PATH_MOVETO};
            break;
        case I::lineTo:
            *e = {it.x1, it.y1, 0, 0, 0, 0, JGRAPHICS_PATH_LINETO};
            break;
        case I::quadraticTo:
            *e = {it.x1, it.y1, it.x2, it.y2, 0, 0, JGRAPHICS_PATH_QUADRATICTO};
            break;
        case I::cubicTo:
            *e = {it.x1, it.y1, it.x2, it.y2, it.x3, it.y3, JGRAPHICS_PATH_CUBICTO};
            break;
        case I::closePath:
            e->type = JGRAPHICS_PATH_CLOSEPATH;
            break;
        }
    }
    *elems = out;
    // The block now belongs to the caller; nothing here keeps a pointer to it.
    return count;
}
