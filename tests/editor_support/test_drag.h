// Test-only things to drag: an item with a name, a role and a colour that
// records what a drop tells it, and a patcher view that names its patcher,
// keeps a lock state and records "dragactive".
#ifndef VYL_TESTS_EDITOR_SUPPORT_TEST_DRAG_H
#define VYL_TESTS_EDITOR_SUPPORT_TEST_DRAG_H

#include <string>
#include <vector>

#include "vyl/types.h"

namespace dragtest {

struct TestDragItem {
    t_object ob;
    t_symbol *name;
    t_symbol *dragrole;
    long colorcount;
    double color[4];
    t_symbol *label; // what a swatch is labelled for
};

struct TestDragView {
    t_object ob;
    t_object *patcher;
    t_atom_long locked;
    std::vector<long> *dragactive; // each "dragactive" heard, in order
};

/* What items were told ("created <id>"), in order. */
std::vector<std::string> &told();

/* A new item (the caller frees it); null name or role: none. */
TestDragItem *new_drag_item(const char *name, const char *role = nullptr);
TestDragView *new_drag_view(t_object *patcher);
void free_drag_view(TestDragView *view);

} // namespace dragtest

#endif
