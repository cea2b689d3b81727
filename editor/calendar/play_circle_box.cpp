/*
 * The box class "playcircle": a circle that fills up over fifteen seconds
 * while it runs, for the application's own interface patchers.  Its clock
 * ticks every 100 ms on the scheduler's thread and only moves the
 * progress; the component is updated on the main thread.  A press on the
 * circle sends the box "resume" or "pause", taken as "int" 1 and 0.
 */
#include <atomic>

#include "../browser/play_circle_component.h"
#include "box_parts.h"
#include "vyl/internal/calendar_boxes.h"

#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/jbox.h"
#include "vyl/atom_format.h"
#include "vyl/dictionary.h"
#include "vyl/attr_dictionary.h"
#include "vyl/clock.h"
#include "vyl/jbox.h"
#include "vyl/qelem.h"

namespace {

// Runs a circle's progress from 0 to 1 and shows it in a component, with the work split between
// two threads. playcircle_start arms a one-shot clock; each tick adds a step to the progress, asks
// for an update through the qelem and arms the clock again until the circle is full.
// playcircle_update then copies the progress to the component and stops the circle at the end. The
// progress belongs to the box and not to the component, so a pause keeps it and a resume goes on
// from there.
constexpr double k_tick_ms = 100;
constexpr double k_ticks = 150; // a full circle: 15 seconds

struct t_playcircle {
    t_jbox box;
    PlayCircleComponent *component;
    t_object *view;
    t_clock *clock;
    t_qelem *update;
    // Atomic because the tick writes it on the scheduler's thread while the main thread and
    // playcircle_getprogress read it.
    std::atomic<double> progress;
};

t_class *s_class = nullptr;

// Leaves the progress alone: stopped after 75 ticks, the circle stays at about 0.5 and needs 75
// more once it is started again.
void playcircle_stop(t_playcircle *x)
{
    if (x->component)
        x->component->setState(0);
    clock_unset(x->clock);
}

void playcircle_start(t_playcircle *x)
{
    if (x->component)
        x->component->setState(1);
    if (x->progress.load() >= 1)
        x->progress = 0;
    clock_fdelay(x->clock, k_tick_ms);
}

void playcircle_tick(t_playcircle *x)
{
    // k_ticks is a double, so this is no integer division: 1 / 150 adds about 0.00667 a tick.
    const double now = x->progress.load() + 1 / k_ticks;
    x->progress = now;
    qelem_set(x->update);
    // Adding 1 / 150 a hundred and fifty times can end just under 1 through rounding; the margin
    // of 1e-9 makes that tick the last one and saves an extra one.
    if (now < 1 - 1e-9)
        clock_fdelay(x->clock, k_tick_ms);
}

void playcircle_update(t_playcircle *x)
{
    const double now = x->progress.load();
    if (x->component)
        x->component->setProgress(now);
    // The same margin as in the tick, so both agree on the end. The tick leaves the stop to this
    // function because stopping also changes the component.
    if (now >= 1 - 1e-9)
        playcircle_stop(x);
}

void playcircle_int(t_playcircle *x, t_atom_long on)
{
    if (on)
        playcircle_start(x);
    else
        playcircle_stop(x);
}

void playcircle_resume(t_playcircle *x, t_symbol *, void *)
{
    playcircle_int(x, 1);
}

void playcircle_pause(t_playcircle *x)
{
    playcircle_int(x, 0);
}

void playcircle_vis(t_playcircle *x, t_object *view)
{
    vyl::calendar_boxes::follow_view(&x->box.b_ob, &x->view, view);
}

void playcircle_invis(t_playcircle *x, t_object *view)
{
    vyl::calendar_boxes::leave_view(&x->box.b_ob, &x->view, view);
}

void playcircle_newpatcherview(t_playcircle *x, t_object *view)
{
    if (!view || !zgetfn(view, gensym("setcontainedcomponent")))
        return;
    auto *component = new PlayCircleComponent(&x->box.b_ob);
    x->component = vyl::calendar_boxes::hand_component(&x->box.b_ob, view, component) ? component : nullptr;
    if (!x->component)
        return;
    component->setState(0);
    component->setProgress(0);
}

void playcircle_freepatcherview(t_playcircle *, t_object *)
{
}

t_atom_long playcircle_notify(t_playcircle *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // Without this, playcircle_free would detach the box from a view that no longer exists.
    if (msg == gensym("free") && sender == x->view)
        x->view = nullptr;
    return jbox_notify(&x->box, s, msg, sender, data);
}

void *playcircle_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_playcircle *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // object_alloc runs no C++ constructor, so the atomic is constructed in place before anything
    // reads it.
    new (&x->progress) std::atomic<double>(0);
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->clock = clock_new(x, as_method(playcircle_tick));
    x->update = qelem_new(x, as_method(playcircle_update));
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

/* Stops and frees the clock and the update first: neither may fire on a
   freed box. */
void playcircle_free(t_playcircle *x)
{
    if (x->clock) {
        clock_unset(x->clock);
        object_free(x->clock);
    }
    if (x->update)
        qelem_free(x->update);
    if (x->view)
        object_detach_byptr(x, x->view);
    jbox_free(&x->box);
}

} // namespace

// Null or a box of another class gives 0. The class name is compared before the cast because the
// cast itself checks nothing.
double playcircle_getprogress(t_object *circle)
{
    return circle && object_classname(circle) == gensym("playcircle")
               ? reinterpret_cast<t_playcircle *>(circle)->progress.load()
               : 0;
}

void playcircle_initclass(void)
{
    // s_class is set at the end of the first call, so a later call returns here and doesn't
    // register the class twice.
    if (s_class)
        return;
    t_class *c = class_new("playcircle", as_method(playcircle_new), as_method(playcircle_free), sizeof(t_playcircle),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY; // made only from a box dictionary
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(playcircle_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(playcircle_resume), "resume", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(playcircle_pause), "pause", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(playcircle_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(playcircle_vis), "patcherview_vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(playcircle_invis), "patcherview_invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(playcircle_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(playcircle_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 22. 22.");
    class_register(gensym("box"), c);
    s_class = c;
}
