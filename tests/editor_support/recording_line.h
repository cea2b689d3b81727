// A test-only stand-in for a patch cord, of class "tline": it answers
// "getbounds" with its rectangle, "hittest" with a set answer (or fails),
// keeps "allpoints", "channels" and "paintcolor" as plain attributes, and
// records every "hittest" rectangle and every "paint" it is sent.
#ifndef VYL_TESTS_EDITOR_SUPPORT_RECORDING_LINE_H
#define VYL_TESTS_EDITOR_SUPPORT_RECORDING_LINE_H

#include <array>
#include <vector>

#include "vyl/jgeometry.h"
#include "vyl/types.h"

namespace editorsupport {

struct RecordingLine {
    t_object ob;
    t_rect bounds;
    long pointcount; // values in points: x y pairs
    double points[64];
    t_atom_long channels;
    double paintcolor[4];
    t_atom_long answer;                        // what "hittest" answers
    char fails;                                // "hittest" fails
    std::vector<std::array<double, 4>> *asked; // each "hittest" rectangle
    std::vector<std::array<long, 2>> *painted; // each "paint": selected, highlighted
};

RecordingLine *recording_line_new(t_rect bounds);
void recording_line_setpoints(RecordingLine *x, std::vector<double> values);

} // namespace editorsupport

#endif
