/*
 * Curved or straight cords: the preference "patchline_curved", kept in
 * one flag, and the transition that animates every cord of every patcher
 * from one shape to the other when it changes.  A clock advances the
 * transition's fraction once a frame; a queue element hands the redraw
 * of the cords to the main thread.
 */
#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/clock.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/object.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/systimer.h"
#include "vyl/legacy.h"
#include "vyl/qelem.h"

namespace {

// The clock is set again after this interval, so a transition of 1000 ms is redrawn about 30 times
// and one of 500 ms about 15 times.
constexpr double k_frame_ms = 33.0;
constexpr double k_on_ms = 1000.0, k_off_ms = 500.0, k_slow_ms = 2500.0;
constexpr long k_shift = 2;

struct t_jpatchlineanimator {
    t_object a_ob;
    t_clock *a_clock;
    t_qelem *a_qelem;
    double a_start;    /* ms; 0 when no transition runs */
    double a_duration; /* ms */
    double a_fraction; /* 0 to 1 */
};

long s_curved = 1;
// Null until animator() first succeeds; the query functions below read null as "no transition
// runs".
t_jpatchlineanimator *s_animator = nullptr;
long (*s_modifiers)(void) = nullptr;

// The cached path is dropped before the notification goes out, so a listener that asks for the
// path at once cannot pick up the old shape.
long redraw_lines_of(t_object *patcher, void *)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    if (!x || !x->p_lines)
        return 0;
    static t_symbol *const linechanged = gensym("linechanged");
    for (t_object *line : x->p_lines->items()) {
        if (t_jpatchline *l = vyl::patcher::as_line(line))
            vyl::patcher::patchline_droppath(l);
        jpatcher_linenotify(patcher, line, linechanged);
    }
    return 0;
}

void animator_redraw(t_jpatchlineanimator *)
{
    patcher_eachdo(as_method(redraw_lines_of), nullptr);
}

// The fraction comes from the time passed, not from a count of ticks, so a late tick skips ahead
// instead of stretching the transition: 250 ms into a 500 ms transition gives 0.5. A negative
// elapsed time ends the transition just as a full one does.
void animator_tick(t_jpatchlineanimator *x)
{
    double elapsed = systimer_gettime() - x->a_start;
    if (elapsed >= 0 && elapsed < x->a_duration) {
        x->a_fraction = elapsed / x->a_duration;
        clock_fdelay(x->a_clock, k_frame_ms);
    } else {
        x->a_fraction = 1.0;
        x->a_start = 0;
    }
    // Set on the last tick as well: by then patchline_transition answers false, and this redraw
    // shows the cords in their final shape.
    qelem_set(x->a_qelem);
}

// The clock goes first, because its tick sets the queue element.
void animator_free(t_jpatchlineanimator *x)
{
    object_free(x->a_clock);
    qelem_free(x->a_qelem);
}

t_jpatchlineanimator *animator()
{
    if (s_animator)
        return s_animator;
    // The class is made and registered once, even if the allocation below fails and a later call
    // tries again.
    static t_class *c = [] {
        t_class *made = class_new("jpatchlineanimator", nullptr, as_method(animator_free), sizeof(t_jpatchlineanimator),
                                  nullptr, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    auto *x = static_cast<t_jpatchlineanimator *>(object_alloc(c));
    if (!x)
        return nullptr;
    x->a_clock = clock_new(x, as_method(animator_tick));
    x->a_qelem = qelem_new(x, as_method(animator_redraw));
    s_animator = x;
    return x;
}

// A call during a running transition starts over from fraction 0 with a new duration; it does not
// continue from the shape reached so far.
void start_transition(bool on)
{
    t_jpatchlineanimator *x = animator();
    if (!x)
        return;
    t_eventcontext *event = eventcontext_get();
    if (event && event->ec_class == EVENTCONTEXT_CLASS_STARTUP)
        return; // preferences read at start-up set the shape without animating it
    bool slow = s_modifiers && (s_modifiers() & k_shift);
    x->a_start = systimer_gettime();
    x->a_fraction = 0;
    // The modifier outranks the direction: with it held, both ways take 2500 ms.
    x->a_duration = slow ? k_slow_ms : on ? k_on_ms : k_off_ms;
    // Called directly, the first tick queues a redraw and sets the clock without waiting a frame.
    animator_tick(x);
}

t_kernel_err curved_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    return vyl::patcher::answer_long(count, atoms, s_curved);
}

// Goes through the public setter, so a change of the preference animates as well. Atoms after the
// first are ignored, and an empty list leaves the flag as it was.
t_kernel_err curved_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    jpatchline_set_curved(atom_getlong(atoms));
    return KERNEL_ERR_NONE;
}

} // namespace

namespace vyl::patcher {

// Writes the fraction only when it returns true.
bool patchline_transition(double *fraction)
{
    if (!s_animator || s_animator->a_start <= 0 || s_animator->a_fraction < 0 || s_animator->a_fraction >= 1)
        return false;
    *fraction = s_animator->a_fraction;
    return true;
}

void patchline_define_curved_setting()
{
    preferences_define("patchline_curved", "long", "Curved Patch Cords", "onoff", "Patching", 0, as_method(curved_get),
                       as_method(curved_set), 0);
}

/* The transition's duration (0 when none started), for the tests. */
double patchline_transition_duration()
{
    return s_animator && s_animator->a_start > 0 ? s_animator->a_duration : 0;
}

} // namespace vyl::patcher

long jpatchline_get_curved(void)
{
    return s_curved;
}

// The flag is stored before the transition starts, since the redraws that follow read it. Any
// non-zero value is kept as 1.
void jpatchline_set_curved(long on)
{
    s_curved = on ? 1 : 0;
    start_transition(s_curved != 0);
}

void jpatchline_set_modifiers_hook(long (*modifiers)(void))
{
    s_modifiers = modifiers;
}
