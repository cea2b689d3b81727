// A test-only window class "testwind" (namespace "nobox") for the patcher
// view tests: made with the view as its first atom, it records the
// messages the view sends it ("vis 1", "invis", "retain", "setrect", ...)
// and answers "focusonvis" with what the test sets, "getassoc" with its
// view and "getwind" with itself; it has the attribute "commandtarget" and records "window"
// with its first word.
#ifndef VYL_TESTS_EDITOR_SUPPORT_RECORDING_WINDOW_H
#define VYL_TESTS_EDITOR_SUPPORT_RECORDING_WINDOW_H

#include <string>
#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct RecordingWindow {
    t_object ob;
    void *obex;
    t_object *assoc;
    long focusonvis; // 1 at making
    t_object *commandtarget;
    std::vector<std::string> *heard;
};

// Registers the class once.
void recording_window_init();

} // namespace editorsupport

#endif
