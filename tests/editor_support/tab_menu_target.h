// A test-only object of class "tabmenutarget" ("nobox") that stands where
// a tab menu sends its messages: it answers the enumeration message
// "tabtestenum" with a new list of dictionaries (the first named "name",
// of kind "object" with detail "d", then `extra` plain ones "e1", "e2",
// ...) and a header, and records every "tabtestcmd" and "tabtestpick" it
// receives.  As a
// patcher view's owner it receives the view's commands.
#ifndef VYL_TESTS_EDITOR_SUPPORT_TAB_MENU_TARGET_H
#define VYL_TESTS_EDITOR_SUPPORT_TAB_MENU_TARGET_H

#include <vector>

#include "vyl/types.h"

namespace editorsupport {

struct TabMenuTarget {
    t_object ob;
    long extra;                         // plain elements after the first
    long lists;                         // lists handed out
    long commands;                      // "tabtestcmd" received
    t_object *lastArgument;             // its object atom, null without one
    long lastCount;                     // its number of atoms
    std::vector<t_object *> *handedOut; // every element handed out, in order
};

TabMenuTarget *tab_menu_target_new(long extra = 0);
void tab_menu_target_free(TabMenuTarget *x);

} // namespace editorsupport

#endif
