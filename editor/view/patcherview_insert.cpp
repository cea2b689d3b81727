/*
 * A new object box put where the user asks, its text edited at once, or a
 * named object put at the centre of the visible canvas (the palette's
 * "insertincenter"), each as one undoable edit of the patcher's controller.
 */
#include "patcherview_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/charset_convert.h"
#include "vyl/modifierkeys.h"
#include "vyl/preferences.h"

namespace vyl::editor::view {
namespace {

// Front, scroll, select, push clear, keep visible, recent list.
constexpr long k_insert_flags = 2137;
// This bit is not among those of 2137 (2048 + 64 + 16 + 8 + 1), so insert_flags can simply add it:
// 2137 + 1024 = 3161.
constexpr long k_connect_to_selection = 1024;
constexpr long k_shift = 2;

/* The first box the controller logged since it began keeping them. */
t_object *first_new_box(t_object *patcher)
{
    // The atoms come back in an array that is released here whatever the call answered. Only the
    // array goes: the box pointer is read out of it first and stays good. With nothing logged the
    // answer is null.
    long count = 0;
    t_atom *atoms = nullptr;
    t_object *box = nullptr;
    if (jpatcher_getnewobjects(patcher, &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        box = static_cast<t_object *>(atom_getobj(atoms));
    if (atoms)
        sysmem_freeptr(atoms);
    return box;
}

} // namespace

namespace {

/* The box as one undoable edit; edit: its text is edited at once. */
void insert_box(t_patcherview *x, t_object *boxdictionary, bool edit)
{
    // A null view is accepted, because patcherview_doinsert passes on the result of as_view
    // unchecked.
    t_object *controller = x && x->patcher ? jpatcher_get_controller(x->patcher) : nullptr;
    if (!controller || !boxdictionary)
        return;
    t_dictionary *wrapper = dictionary_new();
    if (!wrapper)
        return;
    // The wrapper holds the box's dictionary without owning it.
    dictionary_appenddictionary(wrapper, gensym("box"), boxdictionary);
    long flags = insert_flags(x);
    if (edit)
        jpatchercontroller_setautoeditnextbox(controller);
    // The view is set on the controller only around jpatchercontroller_newobjects and cleared
    // straight after, so that later edits do not run against it.
    jpatchercontroller_setpatcherview(controller, &x->ob);
    t_object *wrapped = &wrapper->d_ob;
    jpatchercontroller_newobjects(controller, flags, 1, &wrapped);
    jpatchercontroller_setpatcherview(controller, nullptr);
    // The entry is taken out before the wrapper is freed, since freeing a dictionary also frees
    // the dictionaries inside it, and the callers in this file free the box's dictionary
    // themselves afterwards.
    dictionary_chuckentry(wrapper, gensym("box"));
    object_free(wrapper);
}

} // namespace

long insert_flags(t_patcherview *x)
{
    // The modifier keys are read at the moment of the call, so shift counts only if it is still
    // held when the box is inserted.
    long flags = k_insert_flags;
    if (preferences_getlong("patchingmechanics") && !x->presentation && (jkeyboard_getcurrentmodifiers() & k_shift))
        flags += k_connect_to_selection;
    return flags;
}

} // namespace vyl::editor::view

using namespace vyl::editor;
using namespace vyl::editor::view;

t_object *patcherview_newobjectbox(t_object *view, t_pt point)
{
    t_patcherview *x = as_view(view);
    if (!x)
        return nullptr;
    // The point (0, 0) stands for no position and becomes the centre of the visible canvas: a
    // visible rect at 100, 50 of size 800 by 600 gives 500, 350.
    if (point.x == 0 && point.y == 0) {
        t_rect visible = {0, 0, 0, 0};
        patcherview_getvisiblecanvasrect(view, &visible);
        point = {visible.x + visible.width / 2, visible.y + visible.height / 2};
    }
    return patcherview_inserttextobj_autocomplete(view, 0, nullptr, 0, point);
}

t_object *patcherview_inserttextobj_autocomplete(t_object *view, long, t_atom *, long, t_pt point)
{
    t_patcherview *x = as_view(view);
    if (!x || !x->patcher)
        return nullptr;
    t_object *controller = jpatcher_get_controller(x->patcher);
    t_dictionary *box =
        dictionary_sprintf("@patching_position %.2f %.2f @vylclass newobj @orderfront 1", point.x, point.y);
    // The dictionary may exist even when the controller does not, so it has to be freed on this
    // way out too.
    if (!controller || !box) {
        if (box)
            object_free(box);
        return nullptr;
    }
    // The order matters: keeping starts before the insert so that the new box is logged, and the
    // log is read before keeping stops and the log is ended.
    jpatchercontroller_setkeepnewobjects(controller, 1);
    patcherview_doinsert(view, &box->d_ob);
    object_free(box);
    t_object *made = first_new_box(x->patcher);
    jpatchercontroller_setkeepnewobjects(controller, 0);
    jpatcher_endlognewobjects(x->patcher);
    return made;
}

void patcherview_doinsert(t_object *view, t_object *boxdictionary)
{
    insert_box(as_view(view), boxdictionary, true);
}

t_object *patcherview_insertincenter(t_object *view, t_symbol *name)
{
    t_patcherview *x = as_view(view);
    t_object *controller = x && x->patcher ? jpatcher_get_controller(x->patcher) : nullptr;
    if (!controller || !name || !*name->s_name)
        return nullptr;
    t_rect visible = {0, 0, 0, 0};
    patcherview_getvisiblecanvasrect(view, &visible);
    t_dictionary *box = dictionary_sprintf("@patching_position %.2f %.2f @vylclass newobj @text %s",
                                           visible.x + visible.width / 2, visible.y + visible.height / 2,
                                           mayquote(name->s_name));
    if (!box)
        return nullptr;
    jpatchercontroller_setkeepnewobjects(controller, 1);
    // Goes to insert_box directly, not through patcherview_doinsert, because the box already has
    // its text and must not open for editing.
    insert_box(x, &box->d_ob, false);
    object_free(box);
    t_object *made = first_new_box(x->patcher);
    jpatchercontroller_setkeepnewobjects(controller, 0);
    jpatcher_endlognewobjects(x->patcher);
    return made;
}
