/*
 * The toolbar control "toolbartransport": starts and pauses the timeline
 * the patcher follows and shows where in the bar it is, a ring cut into
 * one segment per beat with the current beat's lit and a play or pause
 * symbol inside.  While the timeline runs a clock ticks once per beat on
 * the scheduler's thread and has the component repainted on the main
 * thread.
 */
#include <cmath>

#include "patcher_toolbar_item_component.h"
#include "toolbar_control_component.h"
#include "vyl/class.h"
#include "vyl/registration.h"
#include "vyl/internal/types.h"
#include "vyl/attr_args.h"
#include "vyl/clock.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/itm.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/qelem.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

struct t_toolbartransport {
    t_toolbarcontrol base;
    // Null when no timeline was found or after it was freed; the methods test for that and then
    // answer 0 or do nothing.
    t_itm *timeline; /* referenced and attached */
    t_clock *clock;
    t_qelem *repaint;
};

t_class *s_transport_class = nullptr;

// Sends a message that answers through a long pointer. The zero set beforehand is the answer if
// the receiver writes nothing.
long ask(t_object *x, const char *message)
{
    long answer = 0;
    object_method(x, gensym(message), &answer);
    return answer;
}

// Holds no transport state of its own: it asks the control object for state, beat count and
// current beat whenever it paints, so the clock only has to trigger repaints.
class ToolbarTransportComponent : public ToolbarControlComponent {
public:
    using ToolbarControlComponent::ToolbarControlComponent;

    void paint(juce::Graphics &g) override
    {
        const float cx = getWidth() / 2.0f, cy = getHeight() / 2.0f;
        const long n = ask(owner, "getnum");
        const bool running = ask(owner, "getstate") != 0;
        juce::Colour ring, on, off, background;
        getDisabledColor(ring);
        getEnabledColors(on, off);
        getBackgroundColor(background);
        const float twoPi = juce::MathConstants<float>::twoPi;
        const juce::PathStrokeType stroke(3.5f);
        juce::Path full;
        full.addCentredArc(cx, cy, 9.5f, 9.5f, 0.0f, 0.0f, twoPi, true);
        g.setColour(ring);
        g.strokePath(full, stroke);
        // The test of n also protects the divisions by n, which is 0 without a timeline.
        if (running && n > 0) {
            const long b = ask(owner, "getbeat");
            juce::Path beat;
            // Beats count from 1 and JUCE measures arc angles clockwise from the top: beat 2 of 4
            // spans (2 - 1) / 4 to 2 / 4 of the circle, the quarter from three to six o'clock.
            beat.addCentredArc(cx, cy, 9.5f, 9.5f, 0.0f, (b - 1) * twoPi / n, b * twoPi / n, true);
            g.setColour(off);
            g.strokePath(beat, stroke);
        }
        g.setColour(background);
        // The gaps are lines in the background colour drawn from the centre across the ring, so
        // they must follow both arcs and precede the symbol, which would otherwise be cut. The
        // cosine is subtracted because y grows downwards.
        for (long i = 0; i < n; ++i) {
            const float a = i * twoPi / n;
            g.drawLine(cx, cy, cx + 24 * std::sin(a), cy - 24 * std::cos(a), 1.5f);
        }
        // Corner of the 19 by 19 square around the ring's centre line. The pause bars, at 5.5 to 8
        // and 11 to 13.5, lie evenly about its middle, 9.5.
        const float x0 = cx - 9.5f, y0 = cy - 9.5f;
        g.setColour(off);
        if (running) {
            g.fillRect(x0 + 5.5f, y0 + 5.5f, 2.5f, 8.0f);
            g.fillRect(x0 + 11.0f, y0 + 5.5f, 2.5f, 8.0f);
        } else {
            juce::Path play;
            play.addTriangle(x0 + 7, y0 + 5.5f, x0 + 14, y0 + 9.5f, x0 + 7, y0 + 13.5f);
            g.fillPath(play);
        }
    }

    void mouseDown(const juce::MouseEvent &e) override
    {
        // A click taken by checkEditClick, or one with Alt held, must not start or pause the
        // timeline.
        if (checkEditClick(e) || e.mods.isAltDown())
            return;
        const long running = ask(owner, "getstate");
        // The flag is widened to pointer size because object_method passes its arguments on as
        // pointers.
        object_method(owner, gensym("setstate"), reinterpret_cast<void *>(static_cast<t_ptr_int>(running ? 0 : 1)));
        repaint();
    }
};

/* On the scheduler's thread: a repaint on the main thread, and, while the
   timeline runs, the next tick one beat later.  A beat that lasts no time
   (or no finite time) would tick without pause: the clock then waits for
   the next start. */
void transport_tick(t_toolbartransport *x)
{
    // Asked for before the state is tested, so the tick that finds the timeline stopped still
    // brings one last repaint, which removes the lit beat, and then sets no further tick.
    qelem_set(x->repaint);
    if (!x->timeline || !itm_getstate(x->timeline))
        return;
    double ticks = 0;
    // Converts no bars and one beat to ticks, then to milliseconds; a beat at 120 per minute lasts
    // 500. Measuring again at each tick lets a new tempo or meter count from the next beat on.
    itm_barbeatunitstoticks(x->timeline, 0, 1, &ticks, 0, 0);
    const double ms = itm_tickstoms(x->timeline, ticks);
    if (std::isfinite(ms) && ms >= 1)
        clock_delay(x->clock, static_cast<long>(ms));
}

// Runs from the qelem on the main thread, where components may be touched; transport_tick must not
// repaint directly.
void transport_repaint(t_toolbartransport *x)
{
    if (x->base.component)
        x->base.component->repaint();
}

void *transport_new(PatcherToolbarItemComponent *item, t_jcontrol *control)
{
    auto *x = reinterpret_cast<t_toolbartransport *>(toolbarcontrol_alloc(s_transport_class, item, control));
    if (!x)
        return nullptr;
    // Clock and qelem are made whether or not a timeline is found, so transport_free can release
    // them without a test.
    x->clock = clock_new(x, as_method(transport_tick));
    x->repaint = qelem_new(x, as_method(transport_repaint));
    x->timeline = nullptr;
    t_object *view = item->getActivePatcherview();
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    if (patcher && (x->timeline = itm_getfromarg(patcher, gensym("")))) {
        // The reference keeps the timeline while the control uses it, the attachment brings its
        // notices to transport_notify; transport_free gives both back.
        itm_reference(x->timeline);
        object_attach_byptr(x, x->timeline);
    }
    return x;
}

void transport_free(t_toolbartransport *x)
{
    // The clock is stopped and freed before the qelem, because a tick still to come would set the
    // qelem.
    clock_unset(x->clock);
    object_free(x->clock);
    qelem_free(x->repaint);
    if (x->timeline) {
        object_detach_byptr(x, x->timeline);
        itm_dereference(x->timeline);
    }
}

void transport_createcomponent(t_toolbartransport *x, juce::Component **out)
{
    auto *c = new ToolbarTransportComponent(x->base.item, &x->base.ob, x->base.control);
    x->base.component = c;
    // A timeline that is already running sends no new "start", so the first tick has to be set off
    // here.
    if (x->timeline && itm_getstate(x->timeline))
        clock_delay(x->clock, 0);
    if (out)
        *out = c;
}

// A pause needs no case of its own: the pending tick sees the stopped state and does not set
// another.
t_kernel_err transport_notify(t_toolbartransport *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    if (sender == x->timeline && x->timeline) {
        if (msg == gensym("start"))
            clock_delay(x->clock, 0);
        else if (msg == gensym("free"))
            x->timeline = nullptr;
    }
    return KERNEL_ERR_NONE;
}

void transport_getstate(t_toolbartransport *x, long *out)
{
    if (out)
        *out = x->timeline ? itm_getstate(x->timeline) : 0;
}

// The count stays 0 without a timeline, which makes paint draw a plain ring without gaps. The
// lower number of the signature is fetched only because the call delivers both.
void transport_getnum(t_toolbartransport *x, long *out)
{
    long num = 0, denom = 0;
    if (x->timeline)
        itm_gettimesignature(x->timeline, &num, &denom);
    if (out)
        *out = num;
}

// Converts the timeline's present position to bars, beats and units and returns the beats alone.
// Without a timeline the answer is 0, but paint asks only while one is running.
void transport_getbeat(t_toolbartransport *x, long *out)
{
    long bars = 0, beats = 0;
    double units = 0;
    if (x->timeline)
        itm_tickstobarbeatunits(x->timeline, &bars, &beats, &units, 1, itm_getticks(x->timeline));
    if (out)
        *out = beats;
}

// Any non-zero state resumes the timeline and zero pauses it; neither moves its position from
// here.
void transport_setstate(t_toolbartransport *x, long state)
{
    if (!x->timeline)
        return;
    if (state)
        itm_resume(x->timeline);
    else
        itm_pause(x->timeline);
}

} // namespace

} // namespace vyl::editor

void toolbartransport_initclass(void)
{
    using namespace vyl::editor;
    if (s_transport_class)
        return;
    t_class *c = toolbarcontrol_class("toolbartransport", as_method(transport_new), as_method(transport_free), sizeof(t_toolbartransport), as_method(transport_createcomponent), as_method(transport_notify));
    // These names are the ones the component sends to its owner, and must be changed together with
    // the calls in paint and mouseDown.
    class_addmethod(c, as_method(transport_getstate), "getstate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(transport_getnum), "getnum", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(transport_getbeat), "getbeat", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(transport_setstate), "setstate", ATOMTYPE_CANT, 0);
    toolbarcontrol_register(c, &s_transport_class);
}
