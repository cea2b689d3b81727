// The desktop of fake windows (see fake_windows.h).
#include "fake_windows.h"

#include <algorithm>
#include <cstddef>

#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {

// Keeps fake windows in the order they were made and counts the recreations their changes call
// for. A FakeDesktop installs itself on construction; the windows it makes enter themselves in its
// list and leave it on destruction, so the desktop must outlive them. Changes that need a
// recreation go through recreate, which counts at once or waits while recreation is disabled. A
// separate owner class logs the messages it is sent and exposes its fields as attributes.
FakeWindow::FakeWindow(FakeDesktop &d, t_jwind *x) : desktop(d), jwind(x)
{
    desktop.windows.push_back(this);
}

FakeWindow::~FakeWindow()
{
    auto &list = desktop.windows;
    // Null entries for other kinds of window never equal this, so they keep their places in the
    // order.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Otherwise active() would go on returning the object of a window that is gone.
    if (desktop.active_window == jwind)
        desktop.active_window = nullptr;
}

// Setting a flag to the value it already has counts nothing: setFloating(false) on a new window
// leaves recreations at 0. setButton and setHud bypass this check and ask for a recreation each
// time.
void FakeWindow::change(bool &flag, bool on)
{
    if (flag == on)
        return;
    flag = on;
    recreate();
}

void FakeWindow::recreate()
{
    if (recreate_disabled)
        recreate_pending = true;
    else
        ++recreations;
}

void FakeWindow::setRecreateDisabled(bool disabled)
{
    recreate_disabled = disabled;
    // However many requests came while disabled, they add one recreation: three changes and then
    // enabling add 1, no changes add 0.
    if (!disabled && recreate_pending) {
        recreate_pending = false;
        ++recreations;
    }
}

void FakeWindow::bringToFront()
{
    desktop.active_window = jwind;
    desktop.raised.push_back(jwind);
}

FakeDesktop::FakeDesktop()
{
    vyl::windows::set_desktop(this);
}

FakeDesktop::~FakeDesktop()
{
    // Leaves no desktop installed, not one that was there before, so fake desktops should not
    // overlap.
    vyl::windows::set_desktop(nullptr);
}

std::unique_ptr<vyl::windows::Window> FakeDesktop::makeWindow(t_jwind *jwind, t_object *)
{
    return std::make_unique<FakeWindow>(*this, jwind);
}

// The index must lie between 0 and count() - 1, as it is not checked here. A null result marks a
// window of another kind.
t_jwind *FakeDesktop::at(int index)
{
    FakeWindow *w = windows[static_cast<size_t>(index)];
    return w ? w->jwind : nullptr;
}

FakeWindow *FakeDesktop::window_of(t_object *jwind)
{
    for (FakeWindow *w : windows)
        if (w && vyl::windows::object_of(w->jwind) == jwind)
            return w;
    return nullptr;
}

namespace {

void owner_activate(TestOwner *x, long value)
{
    x->heard->push_back("activate " + std::to_string(value));
}

void owner_recreate_invis(TestOwner *x)
{
    x->heard->push_back("recreate_invis");
}

void owner_recreate_vis(TestOwner *x)
{
    x->heard->push_back("recreate_vis");
}

void owner_processactive(TestOwner *x, long value)
{
    x->heard->push_back("processactive " + std::to_string(value));
}

void owner_refreshscrollbarmode(TestOwner *x)
{
    x->heard->push_back("refreshscrollbarmode");
}

void owner_rawsave(TestOwner *x, char *handled)
{
    // When the test has not asked for it, handled keeps the caller's value and nothing is
    // recorded.
    if (x->rawsave) {
        x->heard->push_back("rawsave");
        *handled = 1;
    }
}

void owner_getcomponent(TestOwner *x, void **out)
{
    *out = x->component;
}

void owner_getframecomponent(TestOwner *x, void **out)
{
    *out = x->frame;
}

void owner_free(TestOwner *x)
{
    delete x->heard;
}

t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("twindowowner", nullptr, as_method(owner_free), sizeof(TestOwner), nullptr, 0);
        class_addmethod(made, as_method(owner_activate), "activate", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_recreate_invis), "recreate_invis", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_recreate_vis), "recreate_vis", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_processactive), "processactive", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_refreshscrollbarmode), "refreshscrollbarmode", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_getcomponent), "getcomponent", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_rawsave), "rawsave", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_getframecomponent), "getframecomponent", ATOMTYPE_CANT, 0);
        // Attributes read straight from the struct by offset, so the declared type and size must
        // match the field: four doubles here, single chars for the flags below.
        for (auto [name, offset] :
             {std::pair{"rect", offsetof(TestOwner, rect)}, std::pair{"windowrect", offsetof(TestOwner, windowrect)},
              std::pair{"visiblecanvasrect", offsetof(TestOwner, visiblecanvasrect)}})
            class_addattr(made, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                                      static_cast<long>(offset)));
        for (auto [name, offset] :
             {std::pair{"title", offsetof(TestOwner, title)}, std::pair{"filepath", offsetof(TestOwner, filepath)}})
            class_addattr(made,
                          attr_offset_new(name, gensym("symbol"), 0, nullptr, nullptr, static_cast<long>(offset)));
        for (auto [name, offset] :
             {std::pair{"dirty", offsetof(TestOwner, dirty)}, std::pair{"visible", offsetof(TestOwner, visible)},
              std::pair{"hashorizscroll", offsetof(TestOwner, hashorizscroll)},
              std::pair{"hasvertscroll", offsetof(TestOwner, hasvertscroll)},
              std::pair{"listwindow", offsetof(TestOwner, listwindow)}})
            class_addattr(made, attr_offset_new(name, gensym("char"), 0, nullptr, nullptr, static_cast<long>(offset)));
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                            static_cast<long>(offsetof(TestOwner, patcher))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

TestOwner *test_owner_new()
{
    auto *x = static_cast<TestOwner *>(object_alloc(owner_class()));
    x->title = gensym("");
    x->filepath = gensym("");
    // Owned by the object and deleted in owner_free, so a test has to read the lines before
    // freeing the owner.
    x->heard = new std::vector<std::string>();
    object_register(gensym("nobox"), symbol_unique(), x); // so that its windows hear of it
    return x;
}

} // namespace editorsupport
