/*
 * The kernel object "vylapplication" (see vylapplication.h).  Its nested
 * loops count their depth: each "run" keeps slicing the message loop
 * while the depth is still its own, and "quit" lowers it, so a "run"
 * inside a "run" returns first and the outer one carries on.
 */
#include "vyl/internal/vylapplication.h"

#include <atomic>

#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_vylapplication {
    t_object ob;
    int64_t nestingDepth;
    vyl::appshell::MainThreadEventHandler *eventHandler;
};

t_class *s_class = nullptr;
std::atomic<t_vylapplication *> s_the_app{nullptr};
vyl::appshell::AppHost s_host;
t_symbol *s_vyl = nullptr;
t_symbol *s_eventinterval = nullptr;

/* Slices of the message loop between checks of the depth. */
constexpr int k_slice_ms = 10;

double application_eventinterval()
{
    t_object *app = s_vyl ? s_vyl->s_thing : nullptr;
    return app ? static_cast<double>(object_attr_getlong(app, s_eventinterval)) : 2.0;
}

void *vylapplication_new()
{
    auto *x = static_cast<t_vylapplication *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->nestingDepth = 0;
    gensym("vylapplication")->s_thing = &x->ob;
    if (t_object *app = s_vyl->s_thing)
        object_attach_byptr(x, app);
    x->eventHandler = new vyl::appshell::MainThreadEventHandler(s_host.sinks);
    return x;
}

void vylapplication_free(t_vylapplication *x)
{
    if (gensym("vylapplication")->s_thing == &x->ob)
        gensym("vylapplication")->s_thing = nullptr;
    if (t_object *app = s_vyl->s_thing)
        object_detach_byptr(x, app);
    delete x->eventHandler;
    x->eventHandler = nullptr;
}

t_atom_long vylapplication_run(t_vylapplication *x)
{
    int64_t level = ++x->nestingDepth;
    while (x->nestingDepth == level) {
        if (!s_host.run_loop || !s_host.run_loop(k_slice_ms))
            break; // quitting: every level returns
    }
    return 0;
}

t_atom_long vylapplication_quit(t_vylapplication *x, long force)
{
    if (x->nestingDepth > 0)
        --x->nestingDepth;
    else if (force && s_host.quit_application)
        s_host.quit_application();
    return 0;
}

void vylapplication_notify(t_vylapplication *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (msg != gensym("attr_modified") || !s_vyl || sender != s_vyl->s_thing || !data)
        return;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    if (name == s_eventinterval && x->eventHandler)
        x->eventHandler->setEventInterval(application_eventinterval());
}

vyl::appshell::MainThreadEventHandler *live_handler()
{
    t_vylapplication *x = s_the_app.load(std::memory_order_acquire);
    return x ? x->eventHandler : nullptr;
}

} // namespace

namespace vyl::appshell {

void vylapplication_sethost(AppHost host)
{
    s_host = std::move(host);
}

MainThreadEventHandler *vylapplication_handler()
{
    return live_handler();
}

} // namespace vyl::appshell

void vylapplication_initclass(void)
{
    if (s_class)
        return;
    s_vyl = gensym("vyl");
    s_eventinterval = gensym("eventinterval");
    t_class *c = class_new("vylapplication", as_method(vylapplication_new), as_method(vylapplication_free),
                           sizeof(t_vylapplication), nullptr, 0);
    class_addmethod(c, as_method(vylapplication_run), "run", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylapplication_quit), "quit", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylapplication_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}

void vylapplication_init(void)
{
    vylapplication_initclass();
    auto *x = static_cast<t_vylapplication *>(object_new(gensym("nobox"), gensym("vylapplication")));
    if (!x)
        return;
    s_the_app.store(x, std::memory_order_release);
    x->eventHandler->setEventInterval(application_eventinterval());
    x->eventHandler->triggerSysqelemDequeue();
    x->eventHandler->triggerSchedDequeue();
}

void vylapplication_shutdown(void)
{
    t_vylapplication *x = s_the_app.exchange(nullptr);
    if (x)
        object_free(x);
}

void vyl_set_maxdeferredpaintrects(t_object *, long n)
{
    post("Max of %ld paint rectangles will be deferred", n);
    if (s_host.set_max_deferred_paint_rects)
        s_host.set_max_deferred_paint_rects(n);
}

/* The toolkit falls back to another face for a glyph its font lacks
   whatever this says: its switch keeps no state, so the message is
   understood and changes nothing. */
void vyl_set_enablefontfallback(t_object *, long) {}

void vylapplication_triggerscheddequeue(void)
{
    if (auto *h = live_handler())
        h->triggerSchedDequeue();
}

void vylapplication_triggersysqelemdequeue(void)
{
    if (auto *h = live_handler())
        h->triggerSysqelemDequeue();
}

void vylapplication_triggerschedpoll(void)
{
    if (auto *h = live_handler())
        h->triggerSchedPoll();
}
