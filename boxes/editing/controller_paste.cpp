/*
 * The patcher controller's copies of boxes: the copied dictionary (the
 * boxes and the cords between them), pasting a patcher dictionary as one
 * edit, and duplicating, which pastes a copy 15 pixels right of and below
 * the boxes.  The placement that will select and move pasted boxes in a
 * view comes with the view; until then a paste only records its boxes.
 */
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

using namespace vyl::editing;

/* The offset of a duplicate from its box. */
constexpr double k_duplicate_offset = 15;

std::vector<t_object *> boxes_of(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    std::vector<t_object *> found;
    for (long k = 0; boxes && k < n; ++k)
        if (t_object *box = jpatcher_boxfromatom(x->c_patcher, boxes + k))
            found.push_back(box);
    return found;
}

} // namespace

long jpatchercontroller_copytodictionary(t_object *controller, long n, t_atom *boxes, t_dictionary **copy)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (copy)
        *copy = nullptr;
    std::vector<t_object *> found = x ? boxes_of(x, n, boxes) : std::vector<t_object *>();
    if (found.empty() || !copy)
        return -1;
    t_dictionary *d = dictionary_new();
    if (!d)
        return -1;
    const long count = static_cast<long>(found.size());
    jpatcher_appendboxestodictionary(x->c_patcher, d, count, found.data());
    long nlines = 0;
    t_atom *lines = nullptr;
    if (jpatcher_getfullyconnectedlines(x->c_patcher, count, found.data(), &nlines, &lines) == KERNEL_ERR_NONE) {
        std::vector<t_object *> cords;
        for (long k = 0; k < nlines; ++k)
            cords.push_back(static_cast<t_object *>(atom_getobj(lines + k)));
        jpatcher_appendlinestodictionary(x->c_patcher, d, nlines, cords.data());
    }
    sysmem_freeptr(lines);
    *copy = d;
    return 0;
}

t_atom_long jpatchercontroller_pastefromdictionary(t_object *controller, t_dictionary *d, long flags)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !d)
        return -1;
    jpatchercontroller_begintransaction(controller, "pastefromdictionary");
    if (!x->c_offsetdisabled)
        jpatcher_setoffset(x->c_patcher, x->c_pasteoffset[0], x->c_pasteoffset[1]);
    jpatcher_beginlognewobjects(x->c_patcher);
    t_atom_long result = jpatcher_pastefromdictionary(x->c_patcher, d);
    jpatchercontroller_processnewobjects(controller, x->c_view, flags);
    jpatcher_endlognewobjects(x->c_patcher);
    jpatchercontroller_endtransaction(controller);
    if (!x->c_offsetdisabled)
        jpatcher_setoffset(x->c_patcher, 0, 0);
    return result;
}

t_atom_long jpatchercontroller_duplicateboxes(t_object *controller, long n, t_atom *boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    jpatchercontroller_begintransaction_command(controller, gensym("dup"));
    t_dictionary *copy = nullptr;
    long err = jpatchercontroller_copytodictionary(controller, n, boxes, &copy);
    if (err != 0) {
        jpatchercontroller_endtransaction(controller);
        return err;
    }
    const t_atom_long disabled = x->c_offsetdisabled;
    x->c_offsetdisabled = 1;
    if (!disabled)
        jpatcher_setoffset(x->c_patcher, k_duplicate_offset, k_duplicate_offset);
    jpatcher_appendappversiontodictionary(copy);
    t_atom_long result = jpatchercontroller_pastefromdictionary(controller, copy, 19);
    jpatcher_setoffset(x->c_patcher, 0, 0);
    x->c_offsetdisabled = disabled;
    object_free(copy);
    jpatchercontroller_endtransaction(controller);
    return result;
}
