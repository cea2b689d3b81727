/*
 * Where the boxes of a creation or a paste end up, and what is recorded
 * of them: the patcher's log of new boxes is read once every box is made;
 * the boxes are selected, brought forward, kept in view, moved onto the
 * patcher's offset point, pushed clear of the others and connected to
 * what was selected before, as the placement flags ask.  The record is
 * taken last, when first needed, so redo makes the boxes where they
 * ended, with the cords the placement made.
 */
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/patcherview.h"

namespace {

using namespace vyl::editing;

enum {
    PLACE_FRONT = 1,
    PLACE_SCROLL = 2,
    PLACE_TOOFFSET = 4,
    PLACE_FIXWIDTH = 8,
    PLACE_SELECT = 16,
    PLACE_AVOIDCOLLISION = 32,
    PLACE_KEEPVISIBLE = 64,
    PLACE_RECORDNOTHING = 512,
    PLACE_AUTOCONNECT = 1024
};

/* Past this the push gives up and the boxes stay where they are. */
constexpr double k_push_limit = 500.0;
/* The margin kept around new boxes pushed clear of others. */
constexpr double k_push_margin = 3.0;
/* A paste offset this close to the visible area's far edge starts over. */
constexpr double k_visible_margin = 50.0;
constexpr double k_restart_offset = 15.0;

/* Whether two rectangles share some area; the graphics layer, which
   has this test too, lies above this one. */
bool overlap(const t_rect &a, const t_rect &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::vector<t_object *> objects_of(long n, t_atom *boxes)
{
    std::vector<t_object *> objects;
    for (long k = 0; k < n; ++k)
        if (boxes[k].a_type == ATOMTYPE_OBJ && atom_getobj(boxes + k))
            objects.push_back(static_cast<t_object *>(atom_getobj(boxes + k)));
    return objects;
}

t_rect span_of(t_jpatchercontroller *x, t_object *view, std::vector<t_object *> &objects)
{
    t_rect span{};
    jpatcher_boxspan(x->c_patcher, view, static_cast<long>(objects.size()), objects.data(), &span);
    return span;
}

bool auto_edits(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    if (!x->c_autoeditnextbox || n != 1)
        return false;
    // The box's own class: an empty object box wraps a placeholder object.
    t_object *box = jpatcher_boxfromatom(x->c_patcher, boxes);
    t_symbol *kind = box ? object_classname(box) : nullptr;
    return kind == gensym("newobj") || kind == gensym("message") || kind == gensym("comment");
}

void select_only(t_object *view, long n, t_atom *boxes)
{
    object_attr_setvalueof(view, gensym("selectedlines"), 0, nullptr);
    object_attr_setvalueof(view, gensym("selectedboxes"), n, boxes);
}

/* Boxes that would land outside the visible area appear at its top-left
   corner plus the paste offset, which starts over once it has run near
   the area's far edge. */
void keep_visible(t_jpatchercontroller *x, t_object *view, long n, t_atom *boxes, t_symbol *rectname, t_rect &span)
{
    t_rect visible{};
    object_method(view, gensym("getvisiblecanvasrect"), &visible);
    if (visible.x + visible.width - k_visible_margin < x->c_pasteoffset[0] ||
        visible.y + visible.height - k_visible_margin < x->c_pasteoffset[1])
        x->c_pasteoffset[0] = x->c_pasteoffset[1] = k_restart_offset;
    if (overlap(visible, span))
        return;
    const double dx = x->c_pasteoffset[0] + visible.x - span.x, dy = x->c_pasteoffset[1] + visible.y - span.y;
    jpatchercontroller_moveboxes(&x->c_ob, n, boxes, rectname, dx, dy);
    span.x += dx;
    span.y += dy;
}

void move_to_offset(t_jpatchercontroller *x, long n, t_atom *boxes, t_symbol *rectname, t_rect &span)
{
    t_pt offset{};
    jpatcher_getoffset(x->c_patcher, &offset);
    const double dx = offset.x - span.x, dy = offset.y - span.y;
    jpatchercontroller_moveboxes(&x->c_ob, n, boxes, rectname, dx, dy);
    span.x += dx;
    span.y += dy;
}

void place_in_view(t_jpatchercontroller *x, t_object *view, long flags, bool loading, bool scroll, long n,
                   t_atom *boxes)
{
    t_symbol *rectname = rectname_for_view(view);
    std::vector<t_object *> objects = objects_of(n, boxes);
    t_rect span = span_of(x, view, objects);
    if ((flags & PLACE_KEEPVISIBLE) && !loading)
        keep_visible(x, view, n, boxes, rectname, span);
    if (flags & PLACE_TOOFFSET)
        move_to_offset(x, n, boxes, rectname, span);
    if (scroll)
        object_method(view, gensym("scrollviewtoshow"), &span, static_cast<t_atom_long>(1));
}

/* A redo record left to take: the placement flags, then the placed
   boxes' ids. */
t_symbol *sym_placed()
{
    static t_symbol *const s = gensym("placedobjects");
    return s;
}

/* The new boxes into the command: removed on undo, made again as they
   are now, with their cords, on redo.  Saving thousands of boxes costs
   about as much as making them, so the redo record is only a note of the
   boxes' ids until it is first needed.  The removal names the boxes by
   id, which stays as valid as a moniker when they are made again, and
   costs no dictionary per box. */
void record_placed(t_jpatchercontroller *x, t_undoable_command *command, long flags, long n, t_atom *boxes)
{
    enum { MODE_KEEP = 4 };
    std::vector<t_atom> placed = {long_atom(flags & ~PLACE_TOOFFSET)};
    placed.reserve(static_cast<size_t>(n) + 1);
    for (long k = 0; k < n; ++k)
        if (t_object *box = jpatcher_boxfromatom(x->c_patcher, boxes + k))
            placed.push_back(sym_atom(jbox_get_id(box)));
    if (placed.size() < 2)
        return;
    std::vector<t_atom> removal(placed.begin() + 1, placed.end()); // symbols only: nothing owned twice
    undoable_command_add_invocation(command, command->c_undo, MODE_KEEP,
                                    new_record(x, gensym("removeobjects"), removal), nullptr, nullptr);
    undoable_command_add_invocation(command, command->c_do, MODE_KEEP, new_record(x, sym_placed(), placed), nullptr,
                                    nullptr);
    x->c_placedleft = 1;
}

/* Each note in the command's do list gives way to the boxes' record and
   their cords' record, in its place. */
void take_placed_in(t_jpatchercontroller *x, t_undoable_command *command)
{
    t_linklist *list = command ? command->c_do : nullptr;
    for (t_atom_long k = 0; list && k < linklist_getsize(list);) {
        auto *note = static_cast<t_invocation *>(linklist_getindex(list, k));
        if (note->i_selector != sym_placed() || note->i_argc < 1) {
            ++k;
            continue;
        }
        t_invocation *lines = nullptr;
        t_invocation *objects = jpatchercontroller_create_newobjects_invocation(
            &x->c_ob, static_cast<long>(atom_getlong(note->i_argv)), static_cast<long>(note->i_argc - 1),
            note->i_argv + 1, &lines);
        linklist_chuckindex(list, k);
        object_free(note);
        for (t_invocation *record : {objects, lines})
            if (record)
                linklist_insertindex(list, record, k++);
    }
}

void place(t_jpatchercontroller *x, t_object *view, long flags, long n, t_atom *boxes)
{
    const bool replay = undoing_or_redoing(x);
    const bool loading = undomanager_inside_loadfromlogfile(x->c_undomanager);
    const bool scroll = !loading && ((flags & PLACE_SCROLL) || replay);
    t_undoable_command *target = flags & PLACE_RECORDNOTHING ? nullptr : x->c_current;
    const bool autoedit = auto_edits(x, n, boxes);
    if (view && !replay && patcherview_get_presentation(view)) {
        t_atom on;
        atom_setlong(&on, -1);
        jpatchercontroller_setattr(&x->c_ob, n, boxes, gensym("presentation"), -1, 1, &on);
    }
    if (view && (flags & PLACE_SELECT) && !loading && !autoedit && !patcherview_get_locked(view))
        select_only(view, n, boxes);
    if ((flags & PLACE_FRONT) && !replay)
        object_method_typed(x->c_patcher, gensym("bringtofront"), n, boxes, nullptr);
    if (flags & PLACE_FIXWIDTH)
        for (long k = 0; k < n; ++k)
            jpatchercontroller_dofixwidth(jpatcher_boxfromatom(x->c_patcher, boxes + k), nullptr);
    if (view && (((flags & PLACE_KEEPVISIBLE) && !loading) || (flags & PLACE_TOOFFSET) || scroll))
        place_in_view(x, view, flags, loading, scroll, n, boxes);
    if (flags & PLACE_AVOIDCOLLISION)
        jpatchercontroller_movetoavoidcollision(&x->c_ob, n, boxes, view);
    if (flags & PLACE_AUTOCONNECT)
        jpatchercontroller_autoconnectnewobjects(&x->c_ob);
    if (target)
        record_placed(x, target, flags, n, boxes);
    if (view && autoedit)
        object_method_typed(view, gensym("begineditbox"), 1, boxes, nullptr);
}

} // namespace

namespace vyl::editing {

void take_placed_records(t_object *controller)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !x->c_placedleft)
        return;
    x->c_placedleft = 0;
    take_placed_in(x, x->c_current);
    take_placed_in(x, top_undo(x->c_undomanager));
}

} // namespace vyl::editing

long jpatchercontroller_processnewobjects(t_object *controller, t_object *view, long flags)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    long count = 0;
    t_atom *boxes = nullptr;
    if (jpatcher_getnewobjects(x->c_patcher, &count, &boxes) == KERNEL_ERR_NONE && count > 0)
        place(x, view, flags, count, boxes);
    sysmem_freeptr(boxes);
    x->c_autoeditnextbox = 0;
    return -1;
}

/* The new boxes move right, past every box they overlap (and those the
   move runs into), never up or down. */
long jpatchercontroller_movetoavoidcollision(t_object *controller, long n, t_atom *boxes, t_object *view)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || n < 1 || !boxes)
        return 0;
    t_symbol *rectname = rectname_for_view(view);
    std::vector<t_object *> objects = objects_of(n, boxes);
    t_rect span = span_of(x, view, objects);
    span.x -= k_push_margin;
    span.y -= k_push_margin;
    span.width += 2 * k_push_margin;
    span.height += 2 * k_push_margin;
    long total = 0;
    t_atom *all = nullptr;
    if (jpatcher_getboxes(x->c_patcher, &total, &all) != KERNEL_ERR_NONE || total < 1) {
        sysmem_freeptr(all);
        return 0;
    }
    long others = total;
    long result = jpatcher_excludeboxes(x->c_patcher, n, boxes, &others, all);
    t_rect probe = span;
    double dx = 0;
    while (result == KERNEL_ERR_NONE && others > 0) {
        std::vector<t_atom> hit(all, all + others);
        long hits = others;
        result = jpatcher_rectintersectsboxrect(x->c_patcher, &probe, rectname, &hits, hit.data());
        if (hits < 1)
            break;
        std::vector<t_object *> in_way = objects_of(hits, hit.data());
        t_rect blocking = span_of(x, view, in_way);
        if (blocking.x + blocking.width <= probe.x)
            break;
        probe.x = blocking.x + blocking.width;
        dx = probe.x - span.x;
        if (dx > k_push_limit) {
            dx = 0;
            break;
        }
    }
    sysmem_freeptr(all);
    if (dx != 0)
        jpatchercontroller_moveboxes(controller, n, boxes, rectname, dx, 0);
    return result;
}
