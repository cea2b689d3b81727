/*
 * Guided tours' entry points (see vyl/internal/tour.h): "showtour" makes a
 * guide for the file and starts it, and the tour classes are registered
 * together.  A guide that opened no window (its file had no stops) is
 * freed at once; one that did lives with its window.
 */
#include "vyl/internal/tour.h"

#include "tour_guide.h"
#include "vyl/internal/atom.h"
#include "vyl/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"
#include "vyl/legacy.h"
#include "vyl/registration.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

t_learning_hooks g_learning_hooks{};

void tourguide_initclass(void)
{
    vyl::learning::tourguide_class();
    vyl::learning::tourobjects_class();
    if (g_learning_hooks.register_tour_boxes)
        g_learning_hooks.register_tour_boxes();
}

void vyl_showtour(t_object *, t_symbol *name)
{
    tourguide_initclass();
    t_atom file;
    atom_setsym(&file, name ? name : gensym(""));
    auto *guide = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("tourguide"), 1, &file));
    if (!guide)
        return;
    object_method(guide, gensym("bang"));
    vyl::learning::TourGuide *x = vyl::learning::as_guide(guide);
    if (x && !x->window)
        object_free(guide);
}
