// Test-only dragged items and patcher views (see test_drag.h).
#include "test_drag.h"

#include <cstddef>

#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace dragtest {

namespace {

// Builds two kernel classes on first use, hands out instances of them and notes what the code
// under test calls on them. An item turns "dragobjectcreated" into a line of the shared told()
// record, which nothing here clears, so lines from earlier tests in the process stay until a test
// empties it. A view keeps its "dragactive" values in a vector of its own, which is why it has its
// own free function.
void item_getname(TestDragItem *x, t_symbol **out)
{
    // A nameless item leaves *out untouched, so the caller keeps whatever it had put there.
    if (x->name)
        *out = x->name;
}

void item_created(TestDragItem *, t_object *box)
{
    told().push_back(std::string("created ") + jbox_get_id(box)->s_name);
}

t_class *item_class()
{
    // The static's initialiser runs once, so the class is registered once however many items are
    // made.
    static t_class *c = [] {
        t_class *made = class_new("testdragthing", nullptr, nullptr, sizeof(TestDragItem), nullptr, 0, 0);
        class_addmethod(made, as_method(item_getname), "getname", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(item_created), "dragobjectcreated", ATOMTYPE_CANT, 0);
        class_addattr(
            made, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr, offsetof(TestDragItem, dragrole)));
        // colorcount holds the number of values in use, up to 4; a new item starts at 0, that is,
        // without a colour.
        class_addattr(made, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr, nullptr,
                                                  offsetof(TestDragItem, colorcount), offsetof(TestDragItem, color)));
        class_addattr(made,
                      attr_offset_new("label", gensym("symbol"), 0, nullptr, nullptr, offsetof(TestDragItem, label)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void view_dragactive(TestDragView *x, long active)
{
    x->dragactive->push_back(active);
}

t_class *view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testdragview", nullptr, nullptr, sizeof(TestDragView), nullptr, 0, 0);
        class_addattr(
            made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr, offsetof(TestDragView, patcher)));
        class_addattr(made,
                      attr_offset_new("locked", gensym("long"), 0, nullptr, nullptr, offsetof(TestDragView, locked)));
        class_addmethod(made, as_method(view_dragactive), "dragactive", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

std::vector<std::string> &told()
{
    static std::vector<std::string> record;
    return record;
}

TestDragItem *new_drag_item(const char *name, const char *role)
{
    auto *x = static_cast<TestDragItem *>(object_alloc(item_class()));
    x->name = name ? gensym(name) : nullptr;
    x->dragrole = role ? gensym(role) : nullptr;
    x->colorcount = 0;
    x->label = nullptr;
    return x;
}

TestDragView *new_drag_view(t_object *patcher)
{
    auto *x = static_cast<TestDragView *>(object_alloc(view_class()));
    x->patcher = patcher;
    x->locked = 0;
    // view_dragactive pushes through this pointer without a check, so it must be set before the
    // view gets any message.
    x->dragactive = new std::vector<long>;
    return x;
}

void free_drag_view(TestDragView *view)
{
    // The class has no free method, so object_free alone would leak the vector; it must go first,
    // while the struct that points to it still exists.
    delete view->dragactive;
    object_free(view);
}

} // namespace dragtest
