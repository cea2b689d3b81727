/*
 * The browser pane's layout arithmetic, apart from the boxes it moves so
 * that it can be checked without a window.
 */
#include "patcherbrowser_layout.h"

namespace vyl::editor::browser {

namespace {

// Turns a pane's size and a few switches into rectangles, keeping no state between calls. The top
// of the lists is settled first, since the filters, the results and their shared height depend on
// it. The details are measured up from the pane's bottom.
constexpr double k_viewcontrol_row = 24;
constexpr double k_filter_width = 115;
constexpr double k_results_left = 120;

t_rect rect(double x, double y, double w, double h)
{
    return {x, y, w, h};
}

} // namespace

t_rect patcherbrowser_optionrect(bool viewcontrol)
{
    return rect(0, viewcontrol ? 30 + k_viewcontrol_row : 30, 240, 28);
}

PaneLayout patcherbrowser_layout(const PaneLayoutInput &in)
{
    PaneLayout out = {};
    const double w = in.width, h = in.height, r = in.detailsheight;
    out.option = patcherbrowser_optionrect(in.viewcontrol);
    out.top = in.optiontop ? in.optiony + 29 : (in.viewcontrol ? 31 + k_viewcontrol_row : 31);
    const double t = out.top;
    out.label = rect(5, 3, 70, 20);
    out.search = rect(94, 3, w - 97, 22);
    // With h 400, r 100 and t 31 the lists are 259 high and end at 290, ten above the details at
    // 300.
    const double lists = h - r - (r != 0 ? 10 : 0) - t;
    out.filters = rect(5, t, k_filter_width, lists);
    out.results = in.resultslist ? rect(k_results_left, t, w - k_results_left, lists) : rect(0, t, w, lists);
    if (r != 0) {
        out.details = rect(5, h - r, w - 10, r);
        out.rule = rect(5, h - r - 1, w - 10, 1);
    } else {
        // Without details both boxes are parked outside the pane, where they cannot cover the
        // lists.
        out.details = rect(-100, -100, 10, 10);
        out.rule = rect(-100, -100, 1, 1);
    }
    out.gridlabel = rect(22, 31, 98, 24);
    out.listlabel = rect(142, 31, 98, 24);
    out.gridmark = rect(7, 36, 12, 12);
    out.listmark = rect(127, 36, 12, 12);
    out.gridarea = rect(0, 31, 120, 24);
    out.listarea = rect(120, 31, 120, 24);
    return out;
}

} // namespace vyl::editor::browser
