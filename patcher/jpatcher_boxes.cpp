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

t_kernel_err items_as_atoms(const std::vector<t_object *> &items, long *count, t_atom **atoms)
{
    *count = 0;
    *atoms = nullptr;
    if (items.empty())
        return KERNEL_ERR_GENERIC;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<long>(items.size() * sizeof(t_atom))));
    if (!*atoms)
        return KERNEL_ERR_OUT_OF_MEM;
    for (size_t k = 0; k < items.size(); ++k)
        atom_setobj(*atoms + k, items[k]);
    *count = static_cast<long>(items.size());
    return KERNEL_ERR_NONE;
}

t_kernel_err list_as_atoms(t_linklist *list, long *count, t_atom **atoms)
{
    return items_as_atoms(list ? vyl::patcher::list_items(list) : std::vector<t_object *>{}, count, atoms);
}

} // namespace

t_object *jpatcher_get_firstobject(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_boxes ? x->p_boxes->first() : nullptr;
}

char jpatcher_isfreeing(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->p_freeing : 0;
}

t_object *jpatcher_get_lastobject(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_boxes ? x->p_boxes->last() : nullptr;
}

t_object *jpatcher_getnthobject(t_object *patcher, long index)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_boxes && index >= 0 ? x->p_boxes->at(size_t(index)) : nullptr;
}

long jpatcher_get_count(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_boxes ? static_cast<long>(x->p_boxes->size()) : 0;
}

t_kernel_err jpatcher_getboxes(t_object *patcher, long *count, t_atom **atoms)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    t_kernel_err err =
        items_as_atoms(x && x->p_boxes ? x->p_boxes->items() : std::vector<t_object *>{}, count, atoms);
    return err == KERNEL_ERR_GENERIC ? t_kernel_err(KERNEL_ERR_NONE) : err;
}

t_object *jbox_get_nextobject(t_object *box)
{
    t_jpatcher *x = as_patcher(jbox_get_patcher(box));
    return x && x->p_boxes ? x->p_boxes->next(box) : nullptr;
}

t_object *jbox_get_prevobject(t_object *box)
{
    t_jpatcher *x = as_patcher(jbox_get_patcher(box));
    return x && x->p_boxes ? x->p_boxes->prev(box) : nullptr;
}

t_object *jpatcher_get_firstline(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_lines ? x->p_lines->first() : nullptr;
}

t_object *jpatchline_get_nextline(t_object *line)
{
    t_jpatchline *l = vyl::patcher::as_line(line);
    t_jpatcher *x = l ? as_patcher(l->l_patcher) : nullptr;
    return x && x->p_lines ? x->p_lines->next(line) : nullptr;
}

long jpatcher_box_io_isconnected(t_object *patcher, t_object *box, long index, long isoutlet)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !box)
        return 0;
    // Every box's frame asks this of each inlet and outlet at every paint.
    struct End {
        t_object *box;
        long index, isoutlet;
    } const end = {box, index, isoutlet};
    auto joins = [](t_object *line, const void *context) {
        const End &e = *static_cast<const End *>(context);
        return e.isoutlet ? jpatchline_get_box1(line) == e.box && jpatchline_get_outletnum(line) == e.index
                          : jpatchline_get_box2(line) == e.box && jpatchline_get_inletnum(line) == e.index;
    };
    return vyl::patcher::any_line_of(x, box, joins, &end) ? 1 : 0;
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
    x->p_lines->walk([fn, arg](t_object *line) { fn(line, arg); });
}

void jpatcher_applytoboxes(t_object *patcher, method fn, void *arg)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_boxes || !fn)
        return;
    x->p_boxes->walk([fn, arg](t_object *box) { fn(box, arg); });
}

char jpatcher_walkingboxes(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_boxes && x->p_boxes->walking();
}

long jpatcher_boxindex(t_object *patcher, t_object *box)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_boxes ? x->p_boxes->index_of(box) : -1;
}

long jpatcher_placebox(t_object *patcher, t_object *box, long index)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_boxes || index < 0 || !x->p_boxes->remove(box))
        return -1;
    x->p_boxes->insert(size_t(index), box);
    return 0;
}

long jpatcher_placeboxby(t_object *patcher, t_object *box, t_object *other, long after)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_boxes || !x->p_boxes->contains(other) || !x->p_boxes->contains(box))
        return -1;
    if (box != other) {
        x->p_boxes->remove(box);
        after ? x->p_boxes->insert_after(box, other) : x->p_boxes->insert_before(box, other);
    }
    return 0;
}

void jpatcher_linkbox(t_object *patcher, t_object *box)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && box && !x->p_freeing) {
        x->p_boxes->push_front(box);
        vyl::patcher::remember_boxid(x, box);
    }
}

void jpatcher_unlinkbox(t_object *patcher, t_object *box)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !box || x->p_freeing)
        return;
    if (!vyl::patcher::taken_out_early(x, box))
        x->p_boxes->remove(box);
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
    if (!x || !box || x->p_freeing || box == before || !x->p_boxes->remove(box))
        return;
    if (!before || !x->p_boxes->insert_before(box, before))
        x->p_boxes->push_back(box);
    jpatcher_boxnotify(patcher, box, gensym("zorder"));
}

void jpatcher_linkline(t_object *patcher, t_object *line)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && line && !x->p_freeing) {
        x->p_lines->push_front(line);
        vyl::patcher::lineindex_add(x, line);
    }
}

void jpatcher_unlinkline(t_object *patcher, t_object *line)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !line || x->p_freeing)
        return;
    if (!vyl::patcher::taken_out_early(x, line))
        x->p_lines->remove(line);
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
        std::vector<t_object *> listed = x->p_lines->items();
        for (size_t k = 0; k < listed.size(); ++k)
            place.emplace(listed[k], long(k));
    }
    for (long k = 0; k < count; ++k) {
        auto found = place.find(lines[k]);
        places[k] = found == place.end() ? -1 : found->second;
    }
}

void jpatcher_placelines(t_object *patcher, long count, t_object **lines, const long *places)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_lines || x->p_freeing || count < 1 || !lines || !places)
        return;
    std::vector<t_object *> listed = x->p_lines->items();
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
    x->p_lines->assign(order);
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
