/*
 * The objects a tour stop's patcher holds besides its boxes: "tourpatcher"
 * passes its messages to a "thispatcher" of the tour window's patcher, and
 * "tourlistener" says which cords the learner made or removed.  A
 * listener's outputs wait for a low-priority pass of its own queue, which
 * ends with it: a stop unloaded in between says nothing more.
 */
#include <string>
#include <utility>
#include <vector>

#include "tour_guide.h"
#include "vyl/internal/atom.h"
#include "vyl/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"
#include "vyl/legacy.h"
#include "vyl/registration.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/obex.h"
#include "vyl/outlet.h"
#include "vyl/proxy.h"
#include "vyl/qelem.h"

namespace vyl::learning {

namespace {

// One name serves two lookups: creating_guide uses it as an obex key on the patcher being made,
// then as a symbol whose s_thing may hold the guide. Both give plain objects, so as_guide tests
// them before use.
t_symbol *guide_key()
{
    return gensym("__tourguide__");
}

/* The guide of the patcher being made (its own entry), else the one
   loading a stop. */
t_object *creating_guide()
{
    t_object *patcher = _sym_(pound_P)->s_thing;
    t_object *guide = nullptr;
    if (patcher && object_obex_lookup(patcher, guide_key(), &guide) == KERNEL_ERR_NONE && as_guide(guide))
        return guide;
    return as_guide(guide_key()->s_thing) ? guide_key()->s_thing : nullptr;
}

// ---- "tourpatcher" ----

struct TourPatcher {
    t_object ob;
    t_object *inner; // a "thispatcher" of the tour window's patcher, or null
};

t_class *s_patcher_class = nullptr;

// The inner "thispatcher" is made with "#P" pointed at the tour window's patcher, as a new object
// finds its patcher there. The old value goes back at once, since whatever else is made for the
// stop belongs to its own patcher. creating_guide reads "#P" too, so it has to run before the
// swap. Without a guide or a window nothing is made inside, and messages are dropped.
void *tourpatcher_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<TourPatcher *>(object_alloc(s_patcher_class));
    if (!x)
        return nullptr;
    TourGuide *guide = as_guide(creating_guide());
    if (guide && guide->window) {
        t_object *before = _sym_(pound_P)->s_thing;
        _sym_(pound_P)->s_thing = guide->window;
        x->inner = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("thispatcher"), 0, nullptr));
        _sym_(pound_P)->s_thing = before;
    }
    return x;
}

void tourpatcher_free(TourPatcher *x)
{
    if (x->inner)
        object_free(x->inner);
}

void tourpatcher_anything(TourPatcher *x, t_symbol *s, long argc, t_atom *argv)
{
    if (x->inner)
        object_method_typed(x->inner, s, argc, argv, nullptr);
}

// ---- "tourlistener" ----

struct Heard {
    // Names, not box pointers, taken while both boxes are at hand: a box may be gone by the time
    // the queue's pass runs.
    t_symbol *what, *source, *destination;
};

struct TourListener {
    t_object ob;
    t_object *guide;
    void *outlet;
    t_qelem *queue;
    // On the heap, as no constructor runs in the kernel's memory; made in tourlistener_new and
    // deleted in tourlistener_free.
    std::vector<Heard> *heard;
};

t_class *s_listener_class = nullptr;

/* A box's scripting name, or its object's class name. */
t_symbol *box_name(t_object *box)
{
    if (!box)
        return gensym("");
    // A scripting name that is set but empty counts as none, and the class name is used.
    if (t_symbol *name = jbox_get_varname(box); name && *name->s_name)
        return name;
    t_object *object = jbox_get_object(box);
    return object ? object_classname(object) : gensym("");
}

void tourlistener_output(TourListener *x)
{
    // The batch is moved out before the outlet speaks, because a message may lead to new cords:
    // these append to x->heard and set the queue again, which would upset a loop running over that
    // same vector.
    std::vector<Heard> heard = std::move(*x->heard);
    x->heard->clear();
    for (const Heard &h : heard) {
        t_atom names[2];
        atom_setsym(names, h.source);
        atom_setsym(names + 1, h.destination);
        outlet_anything(static_cast<t_outlet *>(x->outlet), h.what, 2, names);
    }
}

void *tourlistener_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<TourListener *>(object_alloc(s_listener_class));
    if (!x)
        return nullptr;
    x->heard = new std::vector<Heard>();
    x->outlet = outlet_new(x, nullptr);
    x->queue = qelem_new(x, as_method(tourlistener_output));
    x->guide = as_guide(guide_key()->s_thing) ? guide_key()->s_thing : nullptr;
    // Registering comes last, so the guide meets a listener whose vector, outlet and queue are
    // ready.
    if (x->guide)
        object_method(x->guide, gensym("addlistener"), x);
    return x;
}

void tourlistener_free(TourListener *x)
{
    // The guide lets go first, so that nothing new is heard; then the queue ends with any pass
    // still waiting, and the vector that pass would read goes last.
    if (x->guide)
        object_method(x->guide, gensym("removelistener"), x);
    qelem_free(x->queue);
    delete x->heard;
}

void tourlistener_heard(TourListener *x, const char *what, t_object *source, t_object *destination)
{
    x->heard->push_back({gensym(what), box_name(source), box_name(destination)});
    // Setting a queue that is already set adds no second pass: three cords heard before it runs
    // come out as three messages in one pass, in the order heard.
    qelem_set(x->queue);
}

void tourlistener_connected(TourListener *x, t_object *source, t_object *destination)
{
    tourlistener_heard(x, "lineconnected", source, destination);
}

void tourlistener_disconnected(TourListener *x, t_object *source, t_object *destination)
{
    tourlistener_heard(x, "linedisconnected", source, destination);
}

} // namespace

void tourobjects_class(void)
{
    if (!s_patcher_class) {
        t_class *c = class_new("tourpatcher", as_method(tourpatcher_new),
                               as_method(tourpatcher_free), sizeof(TourPatcher), nullptr,
                               ATOMTYPE_GIMME, 0);
        class_addmethod(c, as_method(tourpatcher_anything), "anything", ATOMTYPE_GIMME, 0);
        class_register(gensym("box"), c);
        s_patcher_class = c;
    }
    if (!s_listener_class) {
        t_class *c = class_new("tourlistener", as_method(tourlistener_new),
                               as_method(tourlistener_free), sizeof(TourListener), nullptr,
                               ATOMTYPE_GIMME, 0);
        // ATOMTYPE_CANT, here and below, as the arguments are raw object pointers, which no typed
        // message may supply.
        class_addmethod(c, as_method(tourlistener_connected), "lineconnected", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(tourlistener_disconnected), "linedisconnected", ATOMTYPE_CANT,
                        0);
        class_register(gensym("box"), c);
        s_listener_class = c;
    }
}

} // namespace vyl::learning
