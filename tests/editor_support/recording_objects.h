// Test-only object classes for object boxes to make from their text, in
// the "box" namespace: "trec" records every message that reaches it, and
// every child snapshot given to it as "applysnapshot" and its box path
// (its arguments: the number of inlets, then of outlets, default 1 and
// 1); "tbang" sends "bang" out of its outlet at its load bang.
#ifndef VYL_TESTS_EDITOR_SUPPORT_RECORDING_OBJECTS_H
#define VYL_TESTS_EDITOR_SUPPORT_RECORDING_OBJECTS_H

#include <string>
#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct Heard {
    t_object *object;
    std::string message; // "selector arg arg ...", as message text
};

// Registers the two classes once.
void recording_objects_init();
// What every "trec" object heard, in order; cleared by the tests.
std::vector<Heard> &heard_messages();
// The messages one object heard.
std::vector<std::string> heard_by(t_object *object);

} // namespace editorsupport

#endif
