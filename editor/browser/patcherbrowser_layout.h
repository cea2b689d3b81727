/*
 * Where the browser pane's boxes go in a pane of a given size: the label
 * and search field on top, the filter tabs left of the results, the
 * details below them with a rule above, and the list/grid switch row.
 */
#ifndef VYL_EDITOR_PATCHERBROWSER_LAYOUT_H
#define VYL_EDITOR_PATCHERBROWSER_LAYOUT_H

#include "vyl/jgeometry.h"

namespace vyl::editor::browser {

struct PaneLayoutInput {
    double width = 0, height = 0;
    double detailsheight = 0; // the owner's "detailsheight"
    bool viewcontrol = false; // the list/grid switch row is shown
    bool resultslist = true;  // the results are a list, not a grid
    bool optiontop = false;   // the owner's "option_layout" placed its options
    double optiony = 0;       // ... ending its row at this y
};

struct PaneLayout {
    t_rect label, search, filters, results, details, rule;
    t_rect gridlabel, listlabel, gridmark, listmark, gridarea, listarea;
    t_rect option; // what "option_layout" is given before it moves it
    double top;    // the lists' top
};

/* The rectangle handed to the owner's "option_layout". */
t_rect patcherbrowser_optionrect(bool viewcontrol);
PaneLayout patcherbrowser_layout(const PaneLayoutInput &in);

} // namespace vyl::editor::browser

#endif
