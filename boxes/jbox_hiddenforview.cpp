/*
 * Whether a box shows in a view: a locked view leaves hidden boxes out,
 * a presentation view leaves out the boxes outside the presentation.
 */
#include "vyl/internal/jbox.h"
#include "vyl/patcherview.h"

long jbox_hiddenforview(t_object *box, t_object *view)
{
    if (!box || !view)
        return 0;
    if (patcherview_get_locked(view) && jbox_get_hidden(box))
        return -1;
    if (patcherview_get_presentation(view) && !jbox_get_presentation(box))
        return -1;
    return 0;
}
