/*
 * The patcher controller's edits of box groups: making and dissolving a
 * group, adding boxes to one and taking boxes out.  The records name the
 * boxes by moniker.  Adding and removing record what the change actually
 * did (the boxes added, the members before the removal), so nothing is
 * recorded for a change that did nothing, and a failed change leaves no
 * history.
 */
#include <algorithm>
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using namespace vyl::editing;

enum { MODE_KEEP = 4 };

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

/* Dissolving takes the boxes out of every group holding them, which may
   leave the rest of a group standing.  Its undo therefore gives each such
   group back whole, at its former place: "boxgroup_create" of the former
   members, then the place and whether the group outlived the change.  The
   newest group is recorded first, so the undo (run newest record first)
   restores the oldest first and every place is right when it is used. */
void record_dissolve(t_jpatchercontroller *x, t_object *view, const std::vector<t_object *> &boxes)
{
    std::vector<t_atom> forward = monikers(x, boxes);
    undoable_command_add_invocation(x->c_current, x->c_current->c_do, MODE_KEEP,
                                    new_record(x, gensym("boxgroup_delete"), forward), nullptr, nullptr);
    std::vector<t_object *> given(boxes);
    t_linklist *groups = patcherview_getgroupsforboxes(view, long(given.size()), given.data());
    for (t_atom_long k = 0; groups && k < linklist_getsize(groups); ++k) {
        auto *group = static_cast<t_object *>(linklist_getindex(groups, k));
        long count = 0;
        t_atom *atoms = nullptr;
        jboxgroup_boxes_forgroup(group, &count, &atoms);
        std::vector<t_object *> members;
        long left = 0;
        for (long m = 0; m < count; ++m) {
            auto *member = static_cast<t_object *>(atom_getobj(atoms + m));
            members.push_back(member);
            left += std::find(boxes.begin(), boxes.end(), member) == boxes.end();
        }
        sysmem_freeptr(atoms);
        std::vector<t_atom> backward = monikers(x, members);
        backward.emplace_back();
        atom_setlong(&backward.back(), reinterpret_cast<t_atom_long>(object_method(group, gensym("getindex"))));
        backward.emplace_back();
        atom_setlong(&backward.back(), left >= 2);
        undoable_command_add_invocation(x->c_current, x->c_current->c_undo, MODE_KEEP,
                                        new_record(x, gensym("boxgroup_create"), backward), nullptr, nullptr);
    }
    object_free(groups);
}

/* Boxes already grouped stay in their groups when grouped again, so the
   undo of a grouping dissolves only the group it made: "boxgroup_delete"
   of the boxes, then that group's place. */
void record_grouping(t_jpatchercontroller *x, t_object *view, const std::vector<t_object *> &boxes)
{
    std::vector<t_object *> given(boxes);
    t_linklist *groups = patcherview_getgroupsforboxes(view, long(given.size()), given.data());
    auto *made = groups ? static_cast<t_object *>(linklist_getindex(groups, 0)) : nullptr;
    std::vector<t_atom> forward = monikers(x, boxes), backward = monikers(x, boxes);
    backward.emplace_back();
    atom_setlong(&backward.back(), made ? reinterpret_cast<t_atom_long>(object_method(made, gensym("getindex"))) : 0);
    record_edit(x, gensym("boxgroup_create"), forward, gensym("boxgroup_delete"), backward);
    object_free(groups);
}

/* The undo records above end in longs (a place, and for a restore
   whether the group outlived the change), which no box is named by. */
long trailing_longs(long argc, t_atom *argv)
{
    long n = 0;
    while (n < 2 && n < argc && atom_gettype(argv + argc - 1 - n) == ATOMTYPE_LONG)
        ++n;
    return n;
}

t_atom_long undo_group_edit(t_jpatchercontroller *x, const GroupEdit &e, long argc, t_atom *argv)
{
    t_object *view = jpatcher_get_firstview(x->c_patcher);
    if (e.edit == Edit::dissolve) {
        std::vector<t_object *> members = boxes_of(argc - 1, argv, x->c_patcher);
        return patcherview_dissolvegroup_withboxes(view, long(members.size()), members.data(),
                                                   long(atom_getlong(argv + argc - 1)));
    }
    std::vector<t_object *> members = boxes_of(argc - 2, argv, x->c_patcher);
    return patcherview_restoregroup_withboxes(view, long(members.size()), members.data(),
                                              long(atom_getlong(argv + argc - 2)), long(atom_getlong(argv + argc - 1)));
}

size_t distinct(std::vector<t_object *> boxes)
{
    std::sort(boxes.begin(), boxes.end());
    return size_t(std::unique(boxes.begin(), boxes.end()) - boxes.begin());
}

t_atom_long change(const GroupEdit &e, t_object *view, std::vector<t_object *> &boxes, std::vector<t_object *> &changed)
{
    long count = 0;
    t_atom *atoms = nullptr;
    t_atom_long result = -1;
    const long n = long(boxes.size());
    switch (e.edit) {
    case Edit::create:
        // A box named twice counts once: a group of one box is no group.
        return distinct(boxes) < 2 ? -1 : patcherview_creategroup_withboxes(view, n, boxes.data());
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
    const long longs = trailing_longs(argc, argv);
    if (!own && ((e->edit == Edit::dissolve && longs >= 1) || (e->edit == Edit::create && longs == 2)))
        return undo_group_edit(x, *e, argc, argv);
    std::vector<t_object *> boxes = boxes_of(argc, argv, x->c_patcher), changed;
    t_object *view = jpatcher_get_firstview(x->c_patcher);
    if (own) {
        jpatchercontroller_begintransaction_localized(&x->c_ob, s);
        if (e->edit == Edit::dissolve && x->c_current)
            record_dissolve(x, view, boxes);
    }
    t_atom_long result = change(*e, view, boxes, changed);
    if (!own)
        return result;
    if (e->edit == Edit::create && result == 0)
        record_grouping(x, view, boxes);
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

void jpatchercontroller_jboxgroup_newcreateinvocations(t_object *controller, long n, t_object **boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (x && n > 0 && boxes)
        record(x, k_edits[0], std::vector<t_object *>(boxes, boxes + n), std::vector<t_object *>(boxes, boxes + n));
}
