// Test-only interface box classes that record the mouse, key and focus
// messages a box component sends their objects (namespace "box"):
// "tpress" (one inlet, one outlet; its "keyfilter" turns every key into
// "x"), "tpressuse" (the same, answering "wantsunlockedinteraction" with 1
// and with "mousewheeldirect"), "tpresstouch" (multi-touch: the "mt_"
// selectors with their event record), "tpressdelta" (with
// "mousedragdelta") and "tpressedit" (takes the keyboard in a locked view
// and records the Edit menu's "bcut", "bcopy", "bpaste" and "bclear").  Beside them "tboxlisten" (namespace "nobox"), a box
// listener that records "boxmouse..." messages.
#ifndef VYL_TESTS_EDITOR_SUPPORT_PRESS_BOXES_H
#define VYL_TESTS_EDITOR_SUPPORT_PRESS_BOXES_H

#include <functional>
#include <string>
#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct PressHeard {
    t_object *object; // the box (or, for "tboxlisten", the box it was told of)
    std::string selector;
    double x, y; // box point, drag delta, or key code and character
    long modifiers;
    long type, index; // a multi-touch record's pointer
    double pressure;
};

std::vector<PressHeard> &press_heard();
// Called after each message is recorded, while set (a test may free the box).
std::function<void(t_object *box, const std::string &selector)> &press_hook();
// The view that the last "bcut" ... "bclear" came through.
t_object *&press_edit_view();
// What "key" answers (0: not consumed).
long &press_key_answer();
void press_boxes_init();
// A new box listener; free it with object_free.
t_object *box_listener_new();
// How many recorded messages have the selector.
long press_count(const std::string &selector);

} // namespace editorsupport

#endif
