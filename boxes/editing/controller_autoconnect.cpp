/*
 * Making one box as an edit, and connecting new boxes to what was selected
 * before they were made.  The view's selection is saved before the boxes
 * appear (making them selects them instead), and the connections are made
 * inside the creating transaction, so one undo takes away the box and its
 * cords together.
 */
#include <algorithm>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatchline.h"
#include "vyl/patcherview.h"
#include "vyl/preferences.h"

namespace {

using namespace vyl::editing;

t_jpatchercontroller *controller_of(t_object *controller)
{
    return as_controller(controller);
}

/* A copy of the view's value of a selection attribute. */
void copy_selection(t_object *view, const char *attribute, long *count, t_atom **atoms)
{
    long n = 0;
    t_atom *got = nullptr;
    if (object_attr_getvalueof(view, gensym(attribute), &n, &got) != KERNEL_ERR_NONE || n < 1) {
        sysmem_freeptr(got);
        return;
    }
    *count = n;
    *atoms = got;
}

double y_in_view(t_object *box, t_object *view)
{
    t_rect r{};
    jbox_get_rect_for_view(box, view, &r);
    return r.y;
}

t_object *first_new_box(t_object *patcher)
{
    long count = 0;
    t_atom *boxes = nullptr;
    t_object *first = nullptr;
    if (jpatcher_getnewobjects(patcher, &count, &boxes) == KERNEL_ERR_NONE && count > 0)
        first = static_cast<t_object *>(atom_getobj(boxes));
    sysmem_freeptr(boxes);
    return first;
}

/* The pointer's place on the screen; empty until the application, which
   knows the pointer, fills it. */
void (*s_mouse_position)(int *x, int *y) = nullptr;

double io_x(t_object *box, t_object *view, long index, long isoutlet)
{
    t_rect r{};
    return jbox_ioplacement(reinterpret_cast<t_jbox *>(box), view, index, &r, nullptr, isoutlet) == 0 ? r.x : 0;
}

/* With the preference on, the new box goes above the selected one and
   feeds its inlet nearest the pointer when the pointer is over the upper
   half, else below it, fed by the nearest outlet; the two ends line up.
   False when the pointer's place cannot be had in the view. */
bool connect_by_mouse(t_jpatchercontroller *x, t_object *made, t_object *selected)
{
    int sx = 0, sy = 0;
    double px = 0, py = 0;
    if (!s_mouse_position || !preferences_getchar("autoconnectusesmouseposition"))
        return false;
    s_mouse_position(&sx, &sy);
    if (patcherview_screen_to_canvas(x->c_view, sx, sy, &px, &py) != KERNEL_ERR_NONE)
        return false;
    t_rect r{}, q{};
    jbox_get_rect_for_view(selected, x->c_view, &r);
    jbox_get_rect_for_view(made, x->c_view, &q);
    double grid_x = 0, grid_y = 0;
    jpatcher_get_gridsize(x->c_patcher, &grid_x, &grid_y);
    const double gap = std::min(grid_y, 10.0);
    t_atom only;
    atom_setobj(&only, selected);
    t_object *found = nullptr;
    long index = 0;
    const bool above = py < r.y + r.height * 0.5;
    if (above) {
        jpatcher_nearestinlet(x->c_patcher, x->c_view, 1, &only, &found, &index, px, py);
        if (q.height == 0)
            q.height = 25.0;
        q.y = r.y - q.height - gap;
        q.x = r.x + io_x(selected, x->c_view, index, 0) - io_x(made, x->c_view, 0, 1);
    } else {
        jpatcher_nearestoutlet(x->c_patcher, x->c_view, 1, &only, &found, &index, px, py);
        q.y = r.y + r.height + gap;
        q.x = r.x + io_x(selected, x->c_view, index, 1) - io_x(made, x->c_view, 0, 0);
    }
    if (object_attr_getchar(x->c_view, gensym("gridsnap")))
        jpatcher_snappointtogrid(x->c_patcher, nullptr, &q.y);
    jbox_set_rect_for_view(made, x->c_view, &q);
    if (above)
        jpatchercontroller_doconnectobj(x->c_patcher, made, 0, selected, index);
    else
        jpatchercontroller_doconnectobj(x->c_patcher, selected, index, made, 0);
    return true;
}

/* One selected cord: the new box goes halfway between the cord's two
   boxes and takes the cord's place, by two cords of the same look; the
   three boxes are then spaced evenly from top to bottom.  The cord's
   removal and the moves are edits of the creating command, so one undo
   gives the cord back. */
void split_cord(t_jpatchercontroller *x, t_object *made, t_object *cord)
{
    t_object *a = jpatchline_get_box1(cord), *z = jpatchline_get_box2(cord);
    const long outlet = jpatchline_get_outletnum(cord), inlet = jpatchline_get_inletnum(cord);
    if (!a || !z || a == made || z == made)
        return;
    t_rect q{};
    jbox_get_rect_for_view(made, x->c_view, &q);
    const double top = y_in_view(a, x->c_view);
    q.y = top + (y_in_view(z, x->c_view) - top) * 0.5;
    jbox_set_rect_for_view(made, x->c_view, &q);
    t_dictionary *format = jpatchline_getformatting(cord);
    t_atom removed;
    atom_setobj(&removed, cord);
    jpatchercontroller_removelines(&x->c_ob, 1, &removed);
    for (t_object *line : {jpatcher_doconnectobj(x->c_patcher, a, outlet, made, 0),
                           jpatcher_doconnectobj(x->c_patcher, made, 0, z, inlet)})
        if (line && format)
            jpatchline_applyformatting(line, format);
    t_atom chain[3];
    atom_setobj(chain, a);
    atom_setobj(chain + 1, made);
    atom_setobj(chain + 2, z);
    jpatchercontroller_alignconnections_imp(&x->c_ob, nullptr, 2, chain);
    jpatchercontroller_distribute(&x->c_ob, gensym("patching_rect"), gensym("distribute_vertically"), 3, chain);
    if (format)
        object_free(format);
}

} // namespace

void jpatchercontroller_set_mouse_hook(void (*position)(int *x, int *y))
{
    s_mouse_position = position;
}

void jpatchercontroller_saveselections(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    if (!x)
        return;
    jpatchercontroller_freesavedselections(controller);
    if (!x->c_view)
        return;
    copy_selection(x->c_view, "selectedboxes", &x->c_selectedboxcount, &x->c_selectedboxes);
    copy_selection(x->c_view, "selectedlines", &x->c_selectedlinecount, &x->c_selectedlines);
}

void jpatchercontroller_freesavedselections(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    if (!x)
        return;
    sysmem_freeptr(x->c_selectedboxes);
    sysmem_freeptr(x->c_selectedlines);
    x->c_selectedboxes = x->c_selectedlines = nullptr;
    x->c_selectedboxcount = x->c_selectedlinecount = 0;
}

t_atom_long jpatchercontroller_doconnectobj(t_object *patcher, t_object *box1, long outlet, t_object *box2, long inlet)
{
    return jpatcher_connectobj(patcher, box1, outlet, box2, inlet, 1, nullptr, 0);
}

/* One box selected before: placed and connected by the pointer (above),
   else the upper of it and the new box feeds the lower, outlet 0 to inlet
   0, and the new box stays where it was made.  No box and one cord
   selected: the new box splits the cord. */
void jpatchercontroller_autoconnectnewobjects(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    if (!x)
        return;
    t_object *made = first_new_box(x->c_patcher);
    if (!made)
        return;
    if (x->c_selectedboxcount == 0 && x->c_selectedlinecount == 1 && x->c_selectedlines) {
        t_object *cord = resolve_target(x->c_patcher, x->c_selectedlines);
        if (cord && object_classname(cord) == gensym("jpatchline"))
            split_cord(x, made, cord);
        return;
    }
    if (x->c_selectedboxcount != 1 || !x->c_selectedboxes)
        return;
    t_object *selected = jpatcher_boxfromatom(x->c_patcher, x->c_selectedboxes);
    if (!selected || selected == made || connect_by_mouse(x, made, selected))
        return;
    if (y_in_view(made, x->c_view) < y_in_view(selected, x->c_view))
        jpatchercontroller_doconnectobj(x->c_patcher, made, 0, selected, 0);
    else
        jpatchercontroller_doconnectobj(x->c_patcher, selected, 0, made, 0);
}

/* The box is read from the patcher's log of new boxes before the log
   closes; the dictionary goes with the wrapper that carried it. */
t_object *jpatchercontroller_createobject(t_object *controller, t_dictionary *box, long flags)
{
    t_jpatchercontroller *x = controller_of(controller);
    if (!x || !box)
        return nullptr;
    t_dictionary *wrapper = dictionary_new();
    dictionary_appenddictionary(wrapper, gensym("box"), reinterpret_cast<t_object *>(box));
    x->c_keepnewobjects = 1;
    t_object *dictionaries[] = {reinterpret_cast<t_object *>(wrapper)};
    jpatchercontroller_newobjects(controller, flags, 1, dictionaries);
    t_object *made = first_new_box(x->c_patcher);
    x->c_keepnewobjects = 0;
    jpatcher_endlognewobjects(x->c_patcher);
    object_free(wrapper);
    return made;
}
