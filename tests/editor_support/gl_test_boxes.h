// Test-only box classes that keep a "jglbox" (namespace "box"): each hands
// it the views' messages and counts what the "jglbox" tells it;
// "gltestbox" also listens for the moves of its view's window,
// "glquietbox" does not.  The "jglbox" class is the editor's: register it
// (jglbox_initclass) before these.
#ifndef VYL_TESTS_EDITOR_SUPPORT_GL_TEST_BOXES_H
#define VYL_TESTS_EDITOR_SUPPORT_GL_TEST_BOXES_H

#include "vyl/jbox.h"

namespace editorsupport {

struct GLTestBox {
    t_jbox box;
    t_object *jglbox;
    long vis, invis, moved;
};

// Registers the classes once.
void gl_test_boxes_init();

} // namespace editorsupport

#endif
