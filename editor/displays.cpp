/*
 * The attached displays, in the toolkit's order: their whole and usable
 * rectangles, their scale factors, and conversions between physical and
 * logical screen points.
 */
#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/jmouse.h"

namespace {

// Answers questions about the attached displays by asking the toolkit's display list on each call,
// so nothing is cached here. Lookups go by index, through display_at(), or by a point turned into
// whole pixels. When no display is found, rectangles come back as zeros and scale factors as 1.
const juce::Displays &displays()
{
    return juce::Desktop::getInstance().getDisplays();
}

const juce::Displays::Display *display_at(long index)
{
    const auto &all = displays().displays;
    // The pointer leads into the toolkit's own array, so use it at once and do not store it.
    return index >= 0 && index < all.size() ? &all.getReference(static_cast<int>(index)) : nullptr;
}

t_rect rect_of(juce::Rectangle<int> r)
{
    return {static_cast<double>(r.getX()), static_cast<double>(r.getY()), static_cast<double>(r.getWidth()),
            static_cast<double>(r.getHeight())};
}

juce::Point<int> rounded(double x, double y)
{
    // Infinities and NaN become 0, since lround has no usable result for them.
    auto whole = [](double v) { return static_cast<int>(std::lround(std::isfinite(v) ? v : 0)); };
    return {whole(x), whole(y)};
}

} // namespace

long jmonitor_getnumdisplays(void)
{
    return displays().displays.size();
}

void jmonitor_getdisplayrect(long workarea, long displayindex, t_rect *rect)
{
    if (!rect)
        return;
    const juce::Displays::Display *d = display_at(displayindex);
    *rect = d ? rect_of(workarea ? d->userArea : d->totalArea) : t_rect{0, 0, 0, 0};
}

void jmonitor_getdisplayrect_foralldisplays(long workarea, t_rect *rect)
{
    // The rectangle around all displays may cover areas that no display shows: 1920 by 1080 beside
    // 1280 by 720, tops aligned, gives 3200 by 1080.
    if (rect)
        *rect = rect_of(displays().getRectangleList(workarea != 0).getBounds());
}

void jmonitor_getdisplayrect_forpoint(long workarea, t_rect *rect, double x, double y)
{
    if (!rect)
        return;
    const juce::Displays::Display *d = displays().getDisplayForPoint(rounded(x, y));
    *rect = d ? rect_of(workarea ? d->userArea : d->totalArea) : t_rect{0, 0, 0, 0};
}

double jmonitor_getdisplayscalefactor(long displayindex)
{
    const juce::Displays::Display *d = display_at(displayindex);
    return d ? d->scale : 1.0;
}

double jmonitor_getdisplayscalefactor_forpoint(double x, double y)
{
    // Cuts off the fraction where rounded() would round: 1919.6 is looked up as 1919 here but as
    // 1920 in jmonitor_getdisplayrect_forpoint().
    const auto whole = [](double v) { return static_cast<int>(std::isfinite(v) ? std::trunc(v) : 0); };
    const juce::Displays::Display *d = displays().getDisplayForPoint({whole(x), whole(y)});
    return d ? d->scale : 1.0;
}

t_pt jmonitor_scale_pt(double x, double y)
{
    const juce::Point<int> logical = displays().physicalToLogical(rounded(x, y));
    return {static_cast<double>(logical.x), static_cast<double>(logical.y)};
}

t_pt jmonitor_unscale_pt(double x, double y)
{
    const juce::Point<int> physical = displays().logicalToPhysical(rounded(x, y));
    return {static_cast<double>(physical.x), static_cast<double>(physical.y)};
}
