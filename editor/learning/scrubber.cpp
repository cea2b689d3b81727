/*
 * The box class "scrubber": the lesson player's position bar, one value
 * from 0 to 1 drawn as a white knob along the box.  Pressing, dragging and
 * releasing set the value from the pointer and tell the box's clients by
 * the event's name; "set" stores a value and tells nobody.
 */
#include <algorithm>

#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/dictionary.h"
#include "vyl/registration.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/lessonboxes.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/patcherview.h"
#include "vyl/registration.h"

namespace {

// object_notify gets the t_scrubber pointer itself as an object, so the t_jbox has to stay the
// first member.
struct t_scrubber {
    t_jbox box;
    double value;
};

t_class *s_class = nullptr;

// The rectangle starts zeroed, so a call that leaves it alone yields width 0, which
// lessonboxes_valueat turns into value 0.
double width_in(t_scrubber *x, t_object *view)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    return r.width;
}

void scrubber_paint(t_scrubber *x, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    const t_jrgba white = {1, 1, 1, 1};
    jgraphics_set_source_jrgba(g, &white);
    // The ellipse takes its top left corner, hence the 3.5 taken off both centre coordinates. In a
    // box of 200 by 10 with value 0.5 the centre is at 100, 5 and the ellipse starts at 96.5, 1.5.
    jgraphics_ellipse(g, lessonboxes_knobx(r.width, x->value) - 3.5, r.height / 2 - 3.5, 7, 7);
    jgraphics_fill(g);
}

// The value is stored before the notification goes out, so a client that answers it by calling
// "getvalue" reads the new position. The view travels along as the notification's data.
void pointed(t_scrubber *x, t_object *view, t_pt p, const char *event)
{
    x->value = lessonboxes_valueat(width_in(x, view), p.x);
    object_notify(x, gensym(event), view);
    jbox_redraw(&x->box);
}

void scrubber_mousedown(t_scrubber *x, t_object *view, t_pt p, long)
{
    pointed(x, view, p, "mousedown");
}

void scrubber_mousedrag(t_scrubber *x, t_object *view, t_pt p, long)
{
    pointed(x, view, p, "mousedrag");
}

void scrubber_mouseup(t_scrubber *x, t_object *view, t_pt p, long)
{
    pointed(x, view, p, "mouseup");
}

void scrubber_getvalue(t_scrubber *x, double *value)
{
    if (value)
        *value = x->value;
}

// Values outside the range are pulled to its ends, so 1.7 is stored as 1; painting relies on this
// to keep the knob inside the box.
void scrubber_set(t_scrubber *x, double value)
{
    x->value = std::clamp(value, 0.0, 1.0);
    jbox_redraw(&x->box);
}

t_atom_long scrubber_notify(t_scrubber *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    return jbox_notify(&x->box, s, msg, sender, data);
}

void *scrubber_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_scrubber *>(object_alloc(s_class));
    if (!x || jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE)
        return nullptr;
    // Saved attributes are applied once the box part exists and before jbox_ready announces the
    // box as complete.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void scrubber_free(t_scrubber *x)
{
    jbox_free(&x->box);
}

} // namespace

// Gives the knob's centre, which travels from 3.5 to width - 3.5. At width 200 the room is 193, so
// value 0 gives 3.5 and value 1 gives 196.5. Below width 7 the centre stays at 3.5.
double lessonboxes_knobx(double width, double value)
{
    return std::max(0.0, width - 7) * value + 3.5;
}

// The inverse of lessonboxes_knobx: at width 200, x = 100 gives 96.5 / 193 = 0.5. Both must use
// the same knob size, or the knob would jump away from the pointer when pressed.
double lessonboxes_valueat(double width, double x)
{
    // A bar narrower than its knob has no room to slide: it reads 0.
    const double room = width - 7;
    return room > 0 ? std::clamp((x - 3.5) / room, 0.0, 1.0) : 0.0;
}

// Later calls return at once. s_class is set last, after registration, and scrubber_new allocates
// from it.
void scrubber_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("scrubber", as_method(scrubber_new), as_method(scrubber_free), sizeof(t_scrubber), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(scrubber_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(scrubber_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(scrubber_mousedrag), "mousedrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(scrubber_mouseup), "mouseup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(scrubber_getvalue), "getvalue", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(scrubber_set), "set", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(scrubber_notify), "notify", ATOMTYPE_CANT, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 200 10");
    class_register(gensym("box"), c);
    s_class = c;
}
