// The mouse follower classes (mouse_client.h).
#include "mouse_client.h"

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

// Makes two follower classes that differ only in whether they answer "mousewheel". Each handler
// appends a record of the message, view, modifiers and position to the follower's own list, which
// the test reads. mouse_client_init must run before mouse_client_new, which allocates from the
// classes stored here. The list is created with the follower and deleted when it is freed.
t_class *s_wheel = nullptr;
t_class *s_nowheel = nullptr;

/* Followers are made by mouse_client_new only. */
void *client_new()
{
    return nullptr;
}

void client_free(MouseClient *x)
{
    delete x->heard;
}

// Stringizing the name keeps the recorded word the same as the handler's own. The last field is
// the wheel movement, 0 for these messages.
#define VYL_MOUSE_METHOD(name)                                                                                         \
    void client_##name(MouseClient *x, t_object *view, int64_t modifiers, double px, double py)                        \
    {                                                                                                                  \
        x->heard->push_back({#name, view, modifiers, px, py, 0});                                                      \
    }
VYL_MOUSE_METHOD(mousemove)
VYL_MOUSE_METHOD(mouseenter)
VYL_MOUSE_METHOD(mouseleave)
VYL_MOUSE_METHOD(mousedown)
VYL_MOUSE_METHOD(mousedrag)
VYL_MOUSE_METHOD(mouseup)
VYL_MOUSE_METHOD(mousedoubleclick)
#undef VYL_MOUSE_METHOD

void client_mousewheel(MouseClient *x, t_object *view, int64_t modifiers, double px, double py, double, double dy)
{
    // Only the vertical movement is kept; the horizontal one is dropped. A dy of -0.25 is recorded
    // as it came.
    x->heard->push_back({"mousewheel", view, modifiers, px, py, dy});
}

t_class *make_class(const char *name, bool wheel)
{
    t_class *c = class_new(name, as_method(client_new), as_method(client_free), sizeof(MouseClient), nullptr, 0);
    const std::pair<method, const char *> methods[] = {{as_method(client_mousemove), "mousemove"},
                                                       {as_method(client_mouseenter), "mouseenter"},
                                                       {as_method(client_mouseleave), "mouseleave"},
                                                       {as_method(client_mousedown), "mousedown"},
                                                       {as_method(client_mousedrag), "mousedrag"},
                                                       {as_method(client_mouseup), "mouseup"},
                                                       {as_method(client_mousedoubleclick), "mousedoubleclick"}};
    for (const auto &m : methods)
        class_addmethod(c, m.first, m.second, ATOMTYPE_CANT, 0);
    // Without this method the class has no handler for the wheel, which lets a test compare the
    // two cases.
    if (wheel)
        class_addmethod(c, as_method(client_mousewheel), "mousewheel", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    return c;
}

} // namespace

void mouse_client_init()
{
    // Both classes are set together, so checking one is enough to make repeated calls harmless.
    if (s_wheel)
        return;
    s_wheel = make_class("tmouse", true);
    s_nowheel = make_class("tmousenowheel", false);
}

MouseClient *mouse_client_new(bool wheel)
{
    auto *x = static_cast<MouseClient *>(object_alloc(wheel ? s_wheel : s_nowheel));
    x->heard = new std::vector<MouseHeard>;
    return x;
}

} // namespace editorsupport
