// What the test build adds for the web view scenario: an object box
// "tnewview" whose bang opens another window onto its patcher, as a second
// view of the same boxes; and "tmetro", whose bang turns overdrive on and
// sends "foo N" (N counting from 1) out of its outlet every millisecond of
// the timer thread for 2 s, then, once the main thread has handled what
// was sent before, posts "tmetro: sent N, A off the main thread, the web
// view kept: TEXT", TEXT being the last message the "jweb" box its cord
// leads to kept.
#include "test_app_views.h"

#include <atomic>
#include <string>

#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/clock.h"
#include "vyl/defer.h"
#include "vyl/internal/web_box.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchline.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/symbol.h"
#include "vyl/systhread.h"

namespace {

t_class *s_newview = nullptr;
t_class *s_metro = nullptr;

struct NewView {
    t_object ob;
    t_object *patcher;
};

void *newview_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<NewView *>(object_alloc(s_newview));
    x->patcher = nullptr;
    object_obex_lookup(x, gensym("#P"), &x->patcher);
    return x;
}

void newview_bang(NewView *x)
{
    t_object *view =
        x->patcher ? static_cast<t_object *>(object_method(x->patcher, gensym("makeview"), nullptr)) : nullptr;
    if (view)
        object_attr_setlong(view, gensym("visible"), 1);
}

constexpr long kRunMs = 2000;

struct Metro {
    t_object ob;
    t_object *patcher;
    t_outlet *outlet;
    t_clock *clock;
    long started;
    long sent;
    std::atomic<long> *off_main;
};

void *metro_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<Metro *>(object_alloc(s_metro));
    x->patcher = nullptr;
    object_obex_lookup(x, gensym("#P"), &x->patcher);
    x->outlet = static_cast<t_outlet *>(outlet_new(x, nullptr));
    x->clock = nullptr;
    x->started = x->sent = 0;
    x->off_main = new std::atomic<long>(0);
    return x;
}

void metro_free(Metro *x)
{
    if (x->clock)
        object_free(x->clock);
    delete x->off_main;
}

void set_overdrive(long on)
{
    if (t_object *app = gensym("vyl")->s_thing)
        object_attr_setlong(app, gensym("overdrive"), on);
}

/* The box the cord from the outlet leads to. */
t_object *web_view_box(Metro *x)
{
    for (t_object *line = x->patcher ? jpatcher_get_firstline(x->patcher) : nullptr; line;
         line = jpatchline_get_nextline(line))
        if (jbox_get_object(jpatchline_get_box1(line)) == &x->ob)
            return jbox_get_object(jpatchline_get_box2(line));
    return nullptr;
}

void metro_report(Metro *x, t_symbol *, short, t_atom *)
{
    set_overdrive(0);
    t_object *web = web_view_box(x);
    post("tmetro: sent %ld, %ld off the main thread, the web view kept: %s", x->sent, x->off_main->load(),
         web ? jweb_lastmessage(web) : "(no web view)");
}

void metro_tick(Metro *x)
{
    if (gettime() - x->started >= kRunMs) {
        defer(x, as_method(metro_report), nullptr, 0, nullptr);
        return;
    }
    if (!systhread_ismainthread())
        ++*x->off_main;
    t_atom count;
    atom_setlong(&count, ++x->sent);
    outlet_anything(x->outlet, gensym("foo"), 1, &count);
    clock_fdelay(x->clock, 1.0);
}

void metro_bang(Metro *x)
{
    if (!x->clock)
        x->clock = clock_new(x, as_method(metro_tick));
    set_overdrive(1);
    x->started = gettime();
    x->sent = 0;
    clock_fdelay(x->clock, 1.0);
}

} // namespace

void test_app_views_init()
{
    s_newview = class_new("tnewview", as_method(newview_new), nullptr, sizeof(NewView), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(s_newview, as_method(newview_bang), "bang", 0);
    class_register(gensym("box"), s_newview);
    s_metro =
        class_new("tmetro", as_method(metro_new), as_method(metro_free), sizeof(Metro), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(s_metro, as_method(metro_bang), "bang", 0);
    class_register(gensym("box"), s_metro);
}
