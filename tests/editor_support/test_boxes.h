// Test-only interface box classes for the editor tests, in the "box"
// namespace: "tin" (two inlets, one outlet), "tout" (one inlet, two
// outlets), and "tui" (one of each) with its grow variants "tuigrowy" and
// "tuigrowboth", its focus variant "tuifocus" (with "nextfocus" and
// "prevfocus") and "tuiwatch", which follows its box on the screen
// ("boxscreenrectchanged", "boxvisibilitychanged <showing>").  Each records what reaches it in heard_messages(), the
// views' "patcherview_vis", "patcherview_invis", "recreate_vis" and
// "recreate_invis" among them; "tui" also
// records "paint" and answers "wantsunlockedinteraction" with 1; a
// "mousedown" on a "tui" (the class itself) is recorded, and in a locked
// view sends "bang" out of its outlet.
// "tcold" (two inlets, the second cold by its "inletinfo", one outlet)
// and "tnoborder" (one of each, drawn without a border) are plain, as is
// "tcolor" (one of each, with the box "color" attribute).  A
// test may give "tui"'s "paint" more to do through paint_hook().
// "ttext" and "message" have a text field; they record "settext <text>"
// (and set their field's text), "enter" and "entertext", and their
// "keyfilter" swallows "q" and turns "z" into "y".
#ifndef VYL_TESTS_EDITOR_SUPPORT_TEST_BOXES_H
#define VYL_TESTS_EDITOR_SUPPORT_TEST_BOXES_H

#include <functional>

#include "vyl/types.h"

namespace editorsupport {

// Called by "paint" after it records, while set.
std::function<void(t_object *box, t_object *view)> &paint_hook();
// Called by "enter" after it records, while set (a test may free the box).
std::function<void(t_object *box)> &enter_hook();
// Registers the classes once.
void test_boxes_init();
// A box of the class in the patcher at the rectangle, or null.
t_object *make_test_box(t_object *patcher, const char *vylclass, double x, double y, double width, double height);

} // namespace editorsupport

#endif
