/*
 * "vylcefbrowser": a browser without a window driven by another object,
 * its owner (a plug-in's object that draws the page itself).  The owner
 * feeds it the address, size, focus, keys, pointer and wheel through its
 * methods, and gets the page's size questions and painted pixels through
 * methods of its own, looked up by name each time and called directly:
 *   "getviewrect" (browser, double rect[4])        fill x, y, width, height
 *   "onpaint" (browser, char popup, long count, double *rects,
 *              void *bgra, long width, long height)
 *   "oncursorchange" (browser, const char *cursor name)
 * Methods called off the main thread run on it later, in order; a free
 * inside an owner's callback finishes once the callback has returned.
 */
#include "vyl/internal/web_engine.h"

#include "browser_client.h"
#include "page_input.h"
#include "vyl/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/types.h"
#include "vyl/jgeometry.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/systhread.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

namespace vyl::web {

namespace {

// The owner's side of the page: its answers and its pixels.
class OwnerTarget : public RenderTarget {
public:
    explicit OwnerTarget(t_object *browser, t_object *owner) : browser_(browser), owner_(owner) {}

    PixelRect view_rect() override
    {
        double rect[4] = {0, 0, 0, 0};
        call("getviewrect", [&](method fn, void *receiver) {
            native::call_as<void>(fn, receiver, browser_, rect);
        });
        // Halves to even, as the owner's doubles become the engine's pixels.
        return {0, 0, std::max(1, static_cast<int>(std::nearbyint(rect[2]))),
                std::max(1, static_cast<int>(std::nearbyint(rect[3])))};
    }

    void paint(const std::vector<PixelRect> &dirty, const std::uint8_t *bgra, int width, int height,
               int stride) override
    {
        std::vector<double> rects;
        for (const PixelRect &r : dirty)
            rects.insert(rects.end(), {double(r.x), double(r.y), double(r.width), double(r.height)});
        // The owner reads rows of width pixels, one after the other.
        std::vector<std::uint8_t> packed;
        if (stride != width * 4) {
            packed.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            for (int y = 0; y < height; y++)
                std::memcpy(packed.data() + static_cast<size_t>(y) * width * 4, bgra + static_cast<size_t>(y) * stride,
                            static_cast<size_t>(width) * 4);
            bgra = packed.data();
        }
        call("onpaint", [&](method fn, void *receiver) {
            native::call_as<void>(fn, receiver, browser_, char(0), static_cast<long>(dirty.size()), rects.data(),
                                  static_cast<const void *>(bgra), static_cast<long>(width), static_cast<long>(height));
        });
    }

    void cursor_changed(const char *name)
    {
        call("oncursorchange", [&](method fn, void *receiver) {
            native::call_as<void>(fn, receiver, browser_, name);
        });
    }

    /* The browser object is going: no callback reaches its owner after. */
    void forget_owner()
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        owner_ = nullptr;
    }
    bool in_callback() const { return callbacks_ > 0; }

private:
    // The owner's method by name, called with the lock held; the lock is
    // the thread's own again when the owner frees the browser inside it.
    void call(const char *selector, const std::function<void(method, void *)> &with)
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!owner_)
            return;
        t_symbol *s = gensym(selector);
        method fn = object_method_direct_getmethod(owner_, s);
        if (!fn)
            return;
        callbacks_++;
        with(fn, object_method_direct_getobject(owner_, s));
        callbacks_--;
    }

    std::recursive_mutex lock_;
    t_object *browser_;
    t_object *owner_;
    int callbacks_ = 0;
};

struct t_vylcefbrowser {
    t_object ob;
    t_object *owner;
    std::shared_ptr<OwnerTarget> *target;
    std::shared_ptr<BrowserClient> *client;
};

t_class *s_browser_class = nullptr;

// Runs on the main thread: now when called there, else later, in order.
void on_main_thread(std::function<void()> work)
{
    if (systhread_ismainthread())
        work();
    else
        juce::MessageManager::callAsync(std::move(work));
}

// The work with the browser's client, on the main thread, once the page
// has a view; nothing once the object is gone.
void with_view(t_vylcefbrowser *x, std::function<void(BrowserClient &)> work)
{
    std::weak_ptr<BrowserClient> client = *x->client;
    on_main_thread([client, work = std::move(work)] {
        auto held = client.lock();
        if (held && held->GetBrowser())
            work(*held);
    });
}

unsigned flags_of(long modifiers)
{
    unsigned flags = 0;
    if (modifiers & 1)
        flags |= kPageControl; // the command key is control here
    if (modifiers & 2)
        flags |= kPageShift;
    if (modifiers & 4)
        flags |= kPageControl;
    if (modifiers & (8 | 128))
        flags |= kPageAlt;
    if (modifiers & 16)
        flags |= kPageLeftButton;
    if (modifiers & 32)
        flags |= kPageRightButton;
    if (modifiers & 64)
        flags |= kPageMiddleButton;
    if (modifiers & 256)
        flags |= kPageCapsLock;
    return flags;
}

void *browser_new(t_object *owner)
{
    if (vyl_cef_startup() != 0) {
        error("vylcefbrowser: web pages are not shown: %s", web_engine_unavailable_reason().c_str());
        return nullptr;
    }
    auto *x = static_cast<t_vylcefbrowser *>(object_alloc(s_browser_class));
    if (!x)
        return nullptr;
    x->owner = owner;
    x->target = new std::shared_ptr<OwnerTarget>(std::make_shared<OwnerTarget>(&x->ob, owner));
    x->client = new std::shared_ptr<BrowserClient>(BrowserClient::make(x->target->get(), &x->ob));
    return x;
}

// Inside an owner's callback the page's view is still painting: it closes
// once that is over.
void browser_free(t_vylcefbrowser *x)
{
    std::shared_ptr<BrowserClient> client = std::move(*x->client);
    std::shared_ptr<OwnerTarget> target = std::move(*x->target);
    delete x->client;
    delete x->target;
    client->DetachDelegate();
    target->forget_owner();
    if (target->in_callback() || !systhread_ismainthread())
        juce::MessageManager::callAsync([client, target] { client->CloseBrowser(); });
    else
        client->CloseBrowser();
}

void browser_loadurl(t_vylcefbrowser *x, t_symbol *url)
{
    std::weak_ptr<BrowserClient> client = *x->client;
    const std::string address = url ? url->s_name : "";
    on_main_thread([client, address] {
        if (auto held = client.lock())
            held->LoadUrl(address.c_str());
    });
}

void browser_resized(t_vylcefbrowser *x)
{
    with_view(x, [](BrowserClient &c) { c.WasResized(); });
}

void browser_focus(t_vylcefbrowser *x, bool focused)
{
    with_view(x, [focused](BrowserClient &c) { page_focus(c, focused); });
}

void browser_key(t_vylcefbrowser *x, t_object *, long code, long modifiers, long character)
{
    with_view(x, [=](BrowserClient &c) {
        page_key(c, PageKey::down, static_cast<int>(code & 0xFFFF), static_cast<int>(character & 0xFFFF),
                 flags_of(modifiers));
    });
}

void browser_keyup(t_vylcefbrowser *x, t_object *, long code, long modifiers, long character)
{
    with_view(x, [=](BrowserClient &c) {
        page_key(c, PageKey::up, static_cast<int>(code & 0xFFFF), static_cast<int>(character & 0xFFFF),
                 flags_of(modifiers));
    });
}

void browser_move(t_vylcefbrowser *x, t_object *, t_pt pt, long modifiers, bool leave)
{
    with_view(x, [=](BrowserClient &c) {
        page_mouse_move(c, static_cast<int>(pt.x), static_cast<int>(pt.y), flags_of(modifiers), leave);
    });
}

// Every button in the modifiers, left, right and middle in turn.
void browser_click(t_vylcefbrowser *x, t_pt pt, long modifiers, bool up)
{
    with_view(x, [=](BrowserClient &c) {
        const std::pair<long, PageButton> buttons[] = {
            {16, PageButton::left}, {32, PageButton::right}, {64, PageButton::middle}};
        for (const auto &[bit, button] : buttons)
            if (modifiers & bit)
                page_mouse_click(c, static_cast<int>(pt.x), static_cast<int>(pt.y), button, up, 1, flags_of(modifiers));
    });
}

void browser_wheel(t_vylcefbrowser *x, t_object *, t_pt pt, long modifiers, double dx, double dy)
{
    const int sx = vylcefbrowser_wheel_pixels(dx);
    const int sy = vylcefbrowser_wheel_pixels(dy);
    with_view(x, [=](BrowserClient &c) {
        page_mouse_wheel(c, static_cast<int>(pt.x), static_cast<int>(pt.y), sx, sy, flags_of(modifiers));
    });
}

// The page's cursor goes to the owner, by the engine's name of it.
void *browser_cursorchange(t_vylcefbrowser *x, const char *name)
{
    (*x->target)->cursor_changed(name);
    return nullptr;
}

void add(t_class *c, void (*fn)(t_vylcefbrowser *), const char *name)
{
    class_addmethod(c, as_method(fn), name, ATOMTYPE_CANT, 0);
}

} // namespace

} // namespace vyl::web

using namespace vyl::web;

int vylcefbrowser_wheel_pixels(double delta)
{
    return static_cast<int>(std::trunc(delta)) * 10;
}

void vylcefbrowser_initclass()
{
    t_class *c = class_new("vylcefbrowser", as_method(browser_new), as_method(browser_free), sizeof(t_vylcefbrowser),
                           nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(browser_loadurl), "loadurl", ATOMTYPE_CANT, 0);
    add(c, browser_resized, "resized");
    add(c, [](t_vylcefbrowser *x) { browser_focus(x, true); }, "focusgained");
    add(c, [](t_vylcefbrowser *x) { browser_focus(x, false); }, "focuslost");
    class_addmethod(c, as_method(browser_key), "key", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(browser_keyup), "keyup", ATOMTYPE_CANT, 0);
    using Move = void (*)(t_vylcefbrowser *, t_object *, t_pt, long);
    const Move moved = [](t_vylcefbrowser *x, t_object *v, t_pt pt, long m) { browser_move(x, v, pt, m, false); };
    for (const char *name : {"mouseenter", "mousemove", "mousedrag"})
        class_addmethod(c, as_method(moved), name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(Move([](t_vylcefbrowser *x, t_object *v, t_pt pt, long m) { browser_move(x, v, pt, m, true); })),
                    "mouseleave", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(Move([](t_vylcefbrowser *x, t_object *, t_pt pt, long m) { browser_click(x, pt, m, false); })),
                    "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(Move([](t_vylcefbrowser *x, t_object *, t_pt pt, long m) { browser_click(x, pt, m, true); })),
                    "mouseup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(browser_wheel), "mousewheel", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(browser_cursorchange), "oncursorchange", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_browser_class = c;
}
