// A test-only follower of the mouse over patcher views, class "tmouse"
// (namespace "nobox"): it records every mouse message it gets with its
// modifiers and canvas point; "tmousenowheel" is the same without a
// "mousewheel" method.
#ifndef VYL_TESTS_EDITOR_SUPPORT_MOUSE_CLIENT_H
#define VYL_TESTS_EDITOR_SUPPORT_MOUSE_CLIENT_H

#include <cstdint>
#include <string>
#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct MouseHeard {
    std::string selector;
    t_object *view;
    int64_t modifiers;
    double x, y;
    double wheely; // the vertical wheel delta of "mousewheel"
};

struct MouseClient {
    t_object ob;
    std::vector<MouseHeard> *heard;
};

// Registers both classes once; makes one (wheel: with "mousewheel").
void mouse_client_init();
MouseClient *mouse_client_new(bool wheel);

} // namespace editorsupport

#endif
