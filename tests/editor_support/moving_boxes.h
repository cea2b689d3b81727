// Test-only interface box classes for moving and sizing (namespace "box"):
// "tminwide" (one inlet, one outlet) keeps its width at 30 or more through
// "oksize"; "tnogrow" cannot be sized; "tdropzone" answers
// "testdragoverfeedback" with drop_answer() for whatever lies over it and
// counts what it was asked in dropzone_asked(); "tdragtarget" answers
// "dragtarget" with 1 (it takes drags, so it wears the inspector button).
#ifndef VYL_TESTS_EDITOR_SUPPORT_MOVING_BOXES_H
#define VYL_TESTS_EDITOR_SUPPORT_MOVING_BOXES_H

#include "vyl/types.h"

namespace editorsupport {

constexpr double min_wide_width = 30;

void moving_boxes_init();
long &drop_answer();
long &dropzone_asked();

} // namespace editorsupport

#endif
