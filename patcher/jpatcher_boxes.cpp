/*
 * The patcher's lists as the box and line classes and the views see them:
 * linking and unlinking (nothing while the patcher tears its lists down),
 * walking boxes and lines, the new-objects log and the paste offset.
 */
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "jpatcher_lineindex.h"
#include "jpatcher_messages.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"

using vyl::patcher::as_patcher;

namespace {

t_kernel_err list_as_atoms(t_linklist *list, long *count, t_atom **atoms)
{
    *count = 0;
    *atoms = nullptr;
    t_atom_long size = list ? linklist_getsize(list) : 0;
    if (size <= 0)
        return KERNEL_ERR_GENERIC;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<long>(size * sizeof(t_atom))));
    if (!*atoms)
        return KERNEL_ERR_OUT_OF_MEM;
    // One walk of the list, where asking for each index would walk it again.
    t_atom_long copied = linklist_makeatomarray(list, size, *atoms);
    *count = static_cast<long>(std::max<t_atom_long>(copied, 0));
    return KERNEL_ERR_NONE;
}

/* The item after (or before) one of a list.  The list's cursor stays on
   the answer, so a walk over the boxes or lines costs one step each, not
   a search from the head. */
t_object *neighbour(t_linklist *list, t_object *item, bool after)
{
    void *out = nullptr;
    if (list)
        after ? linklist_next(list, item, &out) : linklist_prev(list, item, &out);
    return static_cast<t_object *>(out);
}

} // namespace

t_object *jpatcher_get_firstobject(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_boxes ? static_cast<t_object *>(linklist_getindex(x->p_boxes, 0)) : nullptr;
}

t_linklist *jpatcher_get_boxlist(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->p_boxes : nullptr;
}

char jpatcher_isfreeing(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->p_freeing : 0;
}

t_object *jpatcher_get_lastobject(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_boxes ? static_cast<t_object *>(linklist_getindex(x->p_boxes, linklist_getsize(x->p_boxes) - 1))
                           : nullptr;
}

t_object *jpatcher_getnthobject(t_object *patcher, long index)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_boxes && index >= 0 ? static_cast<t_object *>(linklist_getindex(x->p_boxes, index)) : nullptr;
}

long jpatcher_get_count(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_boxes ? static_cast<long>(linklist_getsize(x->p_boxes)) : 0;
}

t_kernel_err jpatcher_getboxes(t_object *patcher, long *count, t_atom **atoms)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    t_kernel_err err = list_as_atoms(x ? x->p_boxes : nullptr, count, atoms);
    return err == KERNEL_ERR_GENERIC ? t_kernel_err(KERNEL_ERR_NONE) : err;
}

t_object *jbox_get_nextobject(t_object *box)
{
    t_jpatcher *x = as_patcher(jbox_get_patcher(box));
    return x ? neighbour(x->p_boxes, box, true) : nullptr;
}

t_object *jbox_get_prevobject(t_object *box)
{
    t_jpatcher *x = as_patcher(jbox_get_patcher(box));
    return x ? neighbour(x->p_boxes, box, false) : nullptr;
}

t_object *jpatcher_get_firstline(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_lines ? static_cast<t_object *>(linklist_getindex(x->p_lines, 0)) : nullptr;
}

t_object *jpatchline_get_nextline(t_object *line)
{
    t_jpatchline *l = vyl::patcher::as_line(line);
    t_jpatcher *x = l ? as_patcher(l->l_patcher) : nullptr;
    return x ? neighbour(x->p_lines, line, true) : nullptr;
}

long jpatcher_box_io_isconnected(t_object *patcher, t_object *box, long index, long isoutlet)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !box)
        return 0;
    for (t_object *line : vyl::patcher::lines_of(x, box)) {
        if (isoutlet && jpatchline_get_box1(line) == box && jpatchline_get_outletnum(line) == index)
            return 1;
        if (!isoutlet && jpatchline_get_box2(line) == box && jpatchline_get_inletnum(line) == index)
            return 1;
    }
    return 0;
}

t_object *jpatcher_getnthview(t_object *patcher, long index)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_views && index >= 0 ? static_cast<t_object *>(linklist_getindex(x->p_views, index)) : nullptr;
}

t_object *jpatcher_get_firstview(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_views ? static_cast<t_object *>(linklist_getindex(x->p_views, 0)) : nullptr;
}

void jpatcher_applytolines(t_object *patcher, method fn, void *arg)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_lines || !fn)
        return;
    linklist_funall(x->p_lines, fn, arg);
}

void jpatcher_linkbox(t_object *patcher, t_object *box)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && box && !x->p_freeing) {
        linklist_insertindex(x->p_boxes, box, 0);
        vyl::patcher::remember_boxid(x, box);
    }
}

void jpatcher_unlinkbox(t_object *patcher, t_object *box)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !box || x->p_freeing)
        return;
    if (!vyl::patcher::taken_out_early(x, box))
        linklist_chuckobject(x->p_boxes, box);
    ++x->p_unlinks;
    vyl::patcher::forget_boxid(x, box);
    vyl::patcher::forget_name(x, box);
    vyl::patcher::marks_forget(x, box);
    if (x->p_newobjects)
        linklist_chuckobject(x->p_newobjects, box);
    if (x->p_lastbox == box)
        x->p_lastbox = nullptr;
}

void jpatcher_reorderbox(t_object *patcher, t_object *box, t_object *before)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !box || x->p_freeing || box == before || linklist_objptr2index(x->p_boxes, box) < 0)
        return;
    if (before && linklist_objptr2index(x->p_boxes, before) >= 0)
        linklist_movebeforeobjptr(x->p_boxes, box, before);
    else {
        linklist_chuckobject(x->p_boxes, box);
        linklist_append(x->p_boxes, box);
    }
    jpatcher_boxnotify(patcher, box, gensym("zorder"));
}

void jpatcher_linkline(t_object *patcher, t_object *line)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && line && !x->p_freeing) {
        linklist_insertindex(x->p_lines, line, 0);
        vyl::patcher::lineindex_add(x, line);
    }
}

void jpatcher_unlinkline(t_object *patcher, t_object *line)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !line || x->p_freeing)
        return;
    if (!vyl::patcher::taken_out_early(x, line))
        linklist_chuckobject(x->p_lines, line);
    vyl::patcher::lineindex_remove(x, line);
    if (x->p_lastline == line)
        x->p_lastline = nullptr;
}

void jpatcher_getlineplaces(t_object *patcher, long count, t_object **lines, long *places)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!places || count < 1 || !lines)
        return;
    std::unordered_map<t_object *, long> place;
    if (x && x->p_lines) {
        std::vector<t_object *> listed = vyl::patcher::list_items(x->p_lines);
        for (size_t k = 0; k < listed.size(); ++k)
            place.emplace(listed[k], long(k));
    }
    for (long k = 0; k < count; ++k) {
        auto found = place.find(lines[k]);
        places[k] = found == place.end() ? -1 : found->second;
    }
}

namespace {

long always(void *, void *)
{
    return 1;
}

} // namespace

void jpatcher_placelines(t_object *patcher, long count, t_object **lines, const long *places)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_lines || x->p_freeing || count < 1 || !lines || !places)
        return;
    std::vector<t_object *> listed = vyl::patcher::list_items(x->p_lines);
    std::unordered_set<t_object *> present(listed.begin(), listed.end());
    std::vector<std::pair<long, t_object *>> moving;
    for (long k = 0; k < count; ++k)
        if (places[k] >= 0 && present.count(lines[k]))
            moving.emplace_back(places[k], lines[k]);
    if (moving.empty())
        return;
    std::stable_sort(moving.begin(), moving.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::unordered_set<t_object *> moved;
    for (const auto &m : moving)
        moved.insert(m.second);
    // The others keep their order; each moved line goes in at its place.
    std::vector<t_object *> order;
    order.reserve(listed.size());
    size_t next = 0;
    for (const auto &m : moving) {
        while (long(order.size()) < m.first && next < listed.size()) {
            if (!moved.count(listed[next]))
                order.push_back(listed[next]);
            ++next;
        }
        order.push_back(m.second);
    }
    for (; next < listed.size(); ++next)
        if (!moved.count(listed[next]))
            order.push_back(listed[next]);
    linklist_prune(x->p_lines, always, nullptr, OBJ_FLAG_REF);
    for (t_object *line : order)
        linklist_append(x->p_lines, line);
    // The index keeps each box's lines in the order they joined the list.
    vyl::patcher::lineindex_free(x);
    vyl::patcher::lineindex_make(x);
    for (auto line = order.rbegin(); line != order.rend(); ++line)
        vyl::patcher::lineindex_add(x, *line);
}

void jpatcher_linkview(t_object *patcher, t_object *view)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && view && x->p_views)
        linklist_append(x->p_views, view);
}

void jpatcher_unlinkview(t_object *patcher, t_object *view)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && view && x->p_views && !x->p_freeing)
        linklist_chuckobject(x->p_views, view);
}

void jpatcher_setoffset(t_object *patcher, double h, double v)
{
    if (t_jpatcher *x = as_patcher(patcher))
        x->p_offset = {h, v};
}

void jpatcher_getoffset(t_object *patcher, t_pt *offset)
{
    t_jpatcher *x = as_patcher(patcher);
    if (offset)
        *offset = x ? x->p_offset : t_pt{0, 0};
}

void jpatcher_offsetobject(t_object *patcher, t_object *box)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !box || (x->p_offset.x == 0 && x->p_offset.y == 0))
        return;
    auto *b = reinterpret_cast<t_jbox *>(box);
    jbox_setrect(b, _sym_(patching_rect), b->b_patching_rect.x + x->p_offset.x, b->b_patching_rect.y + x->p_offset.y,
                 b->b_patching_rect.width, b->b_patching_rect.height);
    const t_rect &p = b->b_presentation_rect;
    if (p.width != 0 && p.height != 0)
        jbox_setrect(b, _sym_(presentation_rect), p.x + x->p_offset.x, p.y + x->p_offset.y, p.width, p.height);
}

void jpatcher_beginlognewobjects(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && !x->p_newobjects) {
        x->p_newobjects = linklist_new();
        linklist_flags(x->p_newobjects, OBJ_FLAG_REF);
    }
}

void jpatcher_appendnewobject(t_object *patcher, t_object *box)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_newobjects || !box)
        return;
    // The last entry is read from the tail: a paste logs thousands.
    void *last = nullptr;
    linklist_last(x->p_newobjects, &last);
    if (last != box)
        linklist_append(x->p_newobjects, box);
}

t_kernel_err jpatcher_getnewobjects(t_object *patcher, long *count, t_atom **atoms)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    return list_as_atoms(x ? x->p_newobjects : nullptr, count, atoms);
}

long jpatcher_getnewobjectssize(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_newobjects ? static_cast<long>(linklist_getsize(x->p_newobjects)) : 0;
}

void jpatcher_endlognewobjects(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && x->p_newobjects) {
        object_free(x->p_newobjects);
        x->p_newobjects = nullptr;
    }
}

t_object *jpatcher_getjboxfromobj(t_object *, t_object *object)
{
    t_object *box = nullptr;
    if (object)
        object_obex_lookup(object, _sym_(pound_B), &box);
    return box;
}
