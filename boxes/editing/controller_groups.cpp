/*
 * The patcher controller's edits of box groups: making and dissolving a
 * group, adding boxes to one and taking boxes out.  The records name the
 * boxes by moniker.  Adding and removing record what the change actually
 * did (the boxes added, the members before the removal), so nothing is
 * recorded for a change that did nothing, and a failed change leaves no
 * history.
 */
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using namespace vyl::editing;

enum class Edit { create, dissolve, append, remove };

struct GroupEdit {
    const char *selector;
    const char *opposite;
    long fewest;
    Edit edit;
};

const GroupEdit k_edits[] = {
    {"boxgroup_create", "boxgroup_delete", 2, Edit::create},
    {"boxgroup_delete", "boxgroup_create", 1, Edit::dissolve},
    {"boxgroup_append", "boxgroup_remove", 2, Edit::append},
    {"boxgroup_remove", "boxgroup_append", 1, Edit::remove},
};

const GroupEdit *edit_for(t_symbol *s)
{
    for (const GroupEdit &e : k_edits)
        if (s == gensym(e.selector))
            return &e;
    return nullptr;
}

std::vector<t_atom> monikers(t_jpatchercontroller *x, const std::vector<t_object *> &boxes)
{
    std::vector<t_atom> atoms;
    for (t_object *box : boxes) {
        t_atom a;
        if (moniker_atom(x, box, &a))
            atoms.push_back(a);
    }
    return atoms;
}

std::vector<t_object *> boxes_of(long argc, t_atom *argv, t_object *patcher)
{
    std::vector<t_object *> boxes;
    for (long k = 0; k < argc; ++k)
        if (t_object *box = resolve_target(patcher, argv + k))
            boxes.push_back(box);
    return boxes;
}

void record(t_jpatchercontroller *x, const GroupEdit &e, const std::vector<t_object *> &done,
            const std::vector<t_object *> &undone)
{
    std::vector<t_atom> forward = monikers(x, done), backward = monikers(x, undone);
    record_edit(x, gensym(e.selector), forward, gensym(e.opposite), backward);
}

t_atom_long change(const GroupEdit &e, t_object *view, std::vector<t_object *> &boxes, std::vector<t_object *> &changed)
{
    long count = 0;
    t_atom *atoms = nullptr;
    t_atom_long result = -1;
    const long n = long(boxes.size());
    switch (e.edit) {
    case Edit::create: return patcherview_creategroup_withboxes(view, n, boxes.data());
    case Edit::dissolve: return patcherview_removefromgroup_withboxes(view, n, boxes.data(), nullptr, nullptr);
    case Edit::append: result = patcherview_appendtogroup_withboxes(view, n, boxes.data(), &count, &atoms); break;
    case Edit::remove: result = patcherview_removefromgroup_withboxes(view, n, boxes.data(), &count, &atoms); break;
    }
    for (long k = 0; k < count; ++k)
        changed.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
    sysmem_freeptr(atoms);
    return result;
}

t_atom_long msg_group(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    const GroupEdit *e = edit_for(s);
    if (!e || argc < e->fewest)
        return -1;
    const bool own = !replaying(x);
    std::vector<t_object *> boxes = boxes_of(argc, argv, x->c_patcher), changed;
    if (own) {
        jpatchercontroller_begintransaction_localized(&x->c_ob, s);
        if (e->edit == Edit::create || e->edit == Edit::dissolve)
            record(x, *e, boxes, boxes);
    }
    t_atom_long result = change(*e, jpatcher_get_firstview(x->c_patcher), boxes, changed);
    if (!own)
        return result;
    if ((e->edit == Edit::append || e->edit == Edit::remove) && result == 0 && !changed.empty())
        record(x, *e, boxes, changed);
    if (result != 0)
        jpatchercontroller_canceltransaction(&x->c_ob, 0);
    else
        jpatchercontroller_endtransaction(&x->c_ob);
    return result;
}

t_atom_long run(t_object *controller, const char *selector, long n, t_object **boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || n < 0 || (n > 0 && !boxes))
        return -1;
    std::vector<t_atom> atoms(static_cast<size_t>(n));
    for (long k = 0; k < n; ++k)
        atom_setobj(&atoms[size_t(k)], boxes[k]);
    return msg_group(x, gensym(selector), n, atoms.data());
}

} // namespace

namespace vyl::editing {

void groups_addmessages(t_class *c)
{
    for (const GroupEdit &e : k_edits)
        class_addmethod(c, as_method(msg_group), e.selector, ATOMTYPE_GIMME, 0);
}

} // namespace vyl::editing

t_atom_long jpatchercontroller_jboxgroup_create(t_object *controller, long n, t_object **boxes)
{
    return run(controller, "boxgroup_create", n, boxes);
}

t_atom_long jpatchercontroller_jboxgroup_delete(t_object *controller, long n, t_object **boxes)
{
    return run(controller, "boxgroup_delete", n, boxes);
}

t_atom_long jpatchercontroller_jboxgroup_append(t_object *controller, long n, t_object **boxes)
{
    return run(controller, "boxgroup_append", n, boxes);
}

t_atom_long jpatchercontroller_jboxgroup_remove(t_object *controller, long n, t_object **boxes)
{
    return run(controller, "boxgroup_remove", n, boxes);
}

t_invocation *jpatchercontroller_jboxgroup_newinvocation(t_object *controller, t_symbol *selector, long n,
                                                         t_object **boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !selector || n < 0 || (n > 0 && !boxes))
        return nullptr;
    std::vector<t_atom> atoms = monikers(x, std::vector<t_object *>(boxes, boxes + n));
    return new_record(x, selector, atoms);
}

void jpatchercontroller_jboxgroup_newcreateinvocations(t_object *controller, long n, t_object **boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (x && n > 0 && boxes)
        record(x, k_edits[0], std::vector<t_object *>(boxes, boxes + n), std::vector<t_object *>(boxes, boxes + n));
}
