// Views for the popup holder's tests: one object plays both the view a
// popup shows and the view it opens beside.  It answers "patchercomponent"
// and "patchercontentcomponent" (the canvas and its content),
// "getcomponent" (the component in its window), its "rect", "visible"
// and "patcher" attributes, and "gettoolbaritemscreenboundsandbar" with a
// fixed button rectangle and bar code.  Beside it a patcher in small with
// the two attributes a popup reads and writes: "locked_bgcolor" and
// "defrect".
#ifndef VYL_TESTS_EDITOR_SUPPORT_POPUP_VIEWS_H
#define VYL_TESTS_EDITOR_SUPPORT_POPUP_VIEWS_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

namespace editorsupport {

struct PopupTestView {
    t_object ob;
    double rect[4];
    char visible;
    t_object *patcher;
    void *canvas, *content, *component; // toolkit components, or null
    t_rect button;                      // the answer for every toolbar command
    t_atom_long bar;
    long buttonasks; // how often the button was asked for
};

struct PopupTestPatcher {
    t_object ob;
    double locked_bgcolor[4];
    double defrect[4];
};

PopupTestView *popup_test_view_new(t_rect rect);
PopupTestPatcher *popup_test_patcher_new(t_jrgba bgcolor);

} // namespace editorsupport

#endif
