// A test-only owner of patcher views, class "tcmdowner" (namespace
// "nobox"): it has the attribute "activeview" that views set around what
// they ask it, answers "copy" and "showsidebarsearch" (recording the
// active view it saw and claiming the command when `claims` is set) and
// "updatecommand" (answering `enabled` and setting the handled flag when
// `decides` is set); it takes file drags ("dragenter", "dropfiles", each
// recorded with its atom count and point, answering 5) but has no
// "isinterestedinfiledrag" of its own.
#ifndef VYL_TESTS_EDITOR_SUPPORT_COMMAND_OWNER_H
#define VYL_TESTS_EDITOR_SUPPORT_COMMAND_OWNER_H

#include <string>
#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct CommandOwner {
    t_object ob;
    t_object *activeview;
    long claims;
    long decides;
    long enabled;
    // One entry per message: its selector and the active view it saw.
    std::vector<std::pair<std::string, t_object *>> *seen;
};

// Registers the class once.
void command_owner_init();
CommandOwner *command_owner_new();

} // namespace editorsupport

#endif
