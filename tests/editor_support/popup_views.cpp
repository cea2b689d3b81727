// The popup holder's test views (see popup_views.h).
#include "popup_views.h"

#include "vyl/atom.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

void out(void **to, void *value)
{
    if (to)
        *to = value;
}

void view_canvas(PopupTestView *x, void **to)
{
    out(to, x->canvas);
}

void view_content(PopupTestView *x, void **to)
{
    out(to, x->content);
}

void view_component(PopupTestView *x, void **to)
{
    out(to, x->component);
}

void view_button(PopupTestView *x, t_symbol *, t_rect *rect, t_atom_long *bar)
{
    ++x->buttonasks;
    if (rect)
        *rect = x->button;
    if (bar)
        *bar = x->bar;
}

void add_rect(t_class *c, const char *name, long offset)
{
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, nullptr, 0, offset));
}

t_class *view_class()
{
    static t_class *const c = [] {
        t_class *made = class_new("popuptestview", nullptr, nullptr, sizeof(PopupTestView), nullptr, 0);
        class_addmethod(made, as_method(view_canvas), "patchercomponent", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_content), "patchercontentcomponent", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_component), "getcomponent", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_button), "gettoolbaritemscreenboundsandbar", ATOMTYPE_CANT, 0);
        add_rect(made, "rect", offsetof(PopupTestView, rect));
        class_addattr(made, attr_offset_new("visible", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(PopupTestView, visible)));
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(PopupTestView, patcher)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_class *patcher_class()
{
    static t_class *const c = [] {
        t_class *made = class_new("popuptestpatcher", nullptr, nullptr, sizeof(PopupTestPatcher), nullptr, 0);
        add_rect(made, "locked_bgcolor", offsetof(PopupTestPatcher, locked_bgcolor));
        add_rect(made, "defrect", offsetof(PopupTestPatcher, defrect));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

PopupTestView *popup_test_view_new(t_rect rect)
{
    auto *x = static_cast<PopupTestView *>(object_alloc(view_class()));
    x->rect[0] = rect.x;
    x->rect[1] = rect.y;
    x->rect[2] = rect.width;
    x->rect[3] = rect.height;
    x->visible = 1;
    return x;
}

PopupTestPatcher *popup_test_patcher_new(t_jrgba bgcolor)
{
    auto *x = static_cast<PopupTestPatcher *>(object_alloc(patcher_class()));
    x->locked_bgcolor[0] = bgcolor.red;
    x->locked_bgcolor[1] = bgcolor.green;
    x->locked_bgcolor[2] = bgcolor.blue;
    x->locked_bgcolor[3] = bgcolor.alpha;
    return x;
}

} // namespace editorsupport
