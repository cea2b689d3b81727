/*
 * Guided tours.  The tour player is not part of this build yet: asking for
 * a tour says so, once per request, naming the tour.
 */
#include "vyl/internal/tour.h"

#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

void vyl_showtour(t_object *, t_symbol *name)
{
    post("showtour: guided tours are not available yet (%s)", name && *name->s_name ? name->s_name : "no tour");
}
