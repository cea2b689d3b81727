/*
 * Box lists and their filters: a count and an array of object atoms that
 * the queries of the canvas rewrite in place, keeping the order of the
 * boxes they keep; the small selectors those filters apply; the
 * attribute query; and the sorts by position, by stacking order and of
 * lines.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/patcherview.h"

namespace {

t_object *box_of(const t_atom &a)
{
    return a.a_type == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(&a)) : nullptr;
}

template <typename Keep>
t_kernel_err keep_if(t_object *patcher, long *count, t_atom *boxes, Keep keep)
{
    if (!patcher || !count || (*count > 0 && !boxes))
        return KERNEL_ERR_GENERIC;
    long kept = 0;
    for (long k = 0; k < *count; ++k) {
        t_object *box = box_of(boxes[k]);
        if (box && keep(box))
            boxes[kept++] = boxes[k];
    }
    *count = kept;
    return KERNEL_ERR_NONE;
}

bool same_values(long n, const t_atom *a, const t_atom *b)
{
    for (long k = 0; k < n; ++k)
        if (a[k].a_type != b[k].a_type || std::memcmp(&a[k].a_w, &b[k].a_w, sizeof(a[k].a_w)) != 0)
            return false;
    return true;
}

bool numeric(const t_atom &a)
{
    return a.a_type == ATOMTYPE_LONG || a.a_type == ATOMTYPE_FLOAT;
}

struct Query {
    t_symbol *attribute;
    long op;
    long invert;
    long count;
    t_atom *values;
};

bool query_keeps(t_object *box, const Query &q)
{
    long n = 0;
    t_atom *have = nullptr;
    if (!object_attr_get(box, q.attribute) || object_attr_getvalueof(box, q.attribute, &n, &have) != KERNEL_ERR_NONE)
        return false;
    bool keep = false;
    if (n != q.count) {
        keep = q.invert != 0;
    } else if (q.op == 0) {
        keep = same_values(n, have, q.values) != (q.invert != 0);
    } else if (q.op == 1 || q.op == -1) {
        bool invert = (q.invert != 0) != (q.op == 1);
        if (n != 1) {
            error("jpatcher_queryattr: can't test array attr in this way");
            keep = invert;
        } else if (!numeric(have[0]) || !numeric(q.values[0])) {
            error("jpatcher_queryattr: not meaningful on this data type");
            keep = invert;
        } else {
            keep = (atom_getfloat(have) < atom_getfloat(q.values)) != invert;
        }
    } else {
        error("jpatcher_queryattr: unknown attr_op");
        keep = q.invert != 0;
    }
    sysmem_freeptr(have);
    return keep;
}

t_symbol *rect_name(t_symbol *rectname)
{
    return rectname == _sym_(patching_rect) ? rectname : _sym_(presentation_rect);
}

double left_of(t_object *box, t_symbol *rectname)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_sym(box, rectname, &r);
    return r.x;
}

double top_of(t_object *box, t_symbol *rectname)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_sym(box, rectname, &r);
    return r.y;
}

/* A bottom-up merge that takes the left element whenever the comparison
   of left and right is non-zero, so a comparison true on equal values
   keeps them in order and one false on them swaps them. */
void merge_sort(std::vector<t_atom> &items, long (*cmp)(void *, void *))
{
    auto of = [](const t_atom &a) -> void * { return atom_getobj(&a); };
    std::vector<t_atom> scratch(items.size());
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, items.size()), hi = std::min(lo + 2 * width, items.size());
            size_t i = lo, j = mid, out = lo;
            while (i < mid && j < hi)
                scratch[out++] = cmp(of(items[i]), of(items[j])) ? items[i++] : items[j++];
            while (i < mid)
                scratch[out++] = items[i++];
            while (j < hi)
                scratch[out++] = items[j++];
        }
        items.swap(scratch);
    }
}

double line_left(t_object *line)
{
    double sx = 0, sy = 0, ex = 0, ey = 0;
    jpatchline_getstartpoint(line, &sx, &sy);
    jpatchline_getendpoint(line, &ex, &ey);
    return std::min(sx, ex);
}

} // namespace

t_kernel_err jpatcher_apply_selector(t_object *patcher, t_jpatcher_box_selector selector, void *argument, long *count,
                                     t_atom *boxes)
{
    if (!selector)
        return KERNEL_ERR_GENERIC;
    return keep_if(patcher, count, boxes, [&](t_object *box) { return selector(box, argument) != 0; });
}

long jpatcher_queryattr_selector(t_object *box, void *argument)
{
    return query_keeps(box, *static_cast<Query *>(argument)) ? 1 : 0;
}

t_kernel_err jpatcher_queryattr(t_object *patcher, t_symbol *attribute, long op, long invert, long count,
                                t_atom *values, long *n, t_atom *boxes)
{
    if (!attribute || (count > 0 && !values))
        return KERNEL_ERR_GENERIC;
    Query q = {attribute, op, invert, count, values};
    return jpatcher_apply_selector(patcher, jpatcher_queryattr_selector, &q, n, boxes);
}

t_kernel_err jpatcher_understands(t_object *patcher, t_symbol *selector, long *count, t_atom *boxes)
{
    if (!selector)
        return KERNEL_ERR_GENERIC;
    return keep_if(patcher, count, boxes, [&](t_object *box) { return zgetfn(box, selector) != nullptr; });
}

t_kernel_err jpatcher_excludemarkedboxes(t_object *patcher, long *count, t_atom *boxes)
{
    return keep_if(patcher, count, boxes, [&](t_object *box) { return !jpatcher_box_checktemp(patcher, box); });
}

long jpatcher_outletcanconnect_selector(t_object *box, void *argument)
{
    auto *a = static_cast<t_jpatcher_ioarg *>(argument);
    return box != a->other && jbox_outletcanconnect(reinterpret_cast<t_jbox *>(box),
                                                    reinterpret_cast<t_jbox *>(a->other), a->index)
               ? 1
               : 0;
}

long jpatcher_inletcanconnect_selector(t_object *box, void *argument)
{
    auto *a = static_cast<t_jpatcher_ioarg *>(argument);
    return box != a->other &&
                   jbox_inletcanconnect(reinterpret_cast<t_jbox *>(box), reinterpret_cast<t_jbox *>(a->other), a->index)
               ? 1
               : 0;
}

t_kernel_err jpatcher_outletcanconnect(t_object *patcher, t_object *other, long outlet, long *count, t_atom *boxes)
{
    t_jpatcher_ioarg a = {other, outlet};
    return jpatcher_apply_selector(patcher, jpatcher_outletcanconnect_selector, &a, count, boxes);
}

t_kernel_err jpatcher_inletcanconnect(t_object *patcher, t_object *other, long inlet, long *count, t_atom *boxes)
{
    t_jpatcher_ioarg a = {other, inlet};
    return jpatcher_apply_selector(patcher, jpatcher_inletcanconnect_selector, &a, count, boxes);
}

long jpatcher_boxverticalposition_selector(t_object *box, void *argument)
{
    auto *a = static_cast<t_jpatcher_verticalarg *>(argument);
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(box, &r);
    double edge = a->usetop ? r.y : r.y + r.height;
    return (a->above ? edge < a->y : edge >= a->y) ? 1 : 0;
}

t_kernel_err jpatcher_boxverticalposition(t_object *patcher, long above, long usetop, long *count, t_atom *boxes,
                                          double y)
{
    t_jpatcher_verticalarg a = {above, usetop, y};
    return jpatcher_apply_selector(patcher, jpatcher_boxverticalposition_selector, &a, count, boxes);
}

long jpatcher_ptintersectsboxrect_selector(t_object *box, void *argument)
{
    auto *a = static_cast<t_jpatcher_pointarg *>(argument);
    return jbox_intersectspt(reinterpret_cast<t_jbox *>(box), a->rectname, &a->pt);
}

t_kernel_err jpatcher_sortboxes(t_object *patcher, long count, t_atom *boxes, long (*comparison)(void *, void *))
{
    if (!patcher || !comparison || (count > 0 && !boxes))
        return KERNEL_ERR_GENERIC;
    if (count < 2)
        return KERNEL_ERR_NONE;
    std::vector<t_atom> items(boxes, boxes + count);
    merge_sort(items, comparison);
    std::copy(items.begin(), items.end(), boxes);
    return KERNEL_ERR_NONE;
}

#define VYL_BOX_COMPARISON(name, rect, edge, test)                                                                     \
    long name(void *a, void *b)                                                                                        \
    {                                                                                                                  \
        double first = edge(static_cast<t_object *>(a), _sym_(rect)),                                                  \
               second = edge(static_cast<t_object *>(b), _sym_(rect));                                                 \
        return test ? 1 : 0;                                                                                           \
    }
VYL_BOX_COMPARISON(jbox_cmpfn_patching_rect_leftright, patching_rect, left_of, first <= second)
VYL_BOX_COMPARISON(jbox_cmpfn_patching_rect_rightleft, patching_rect, left_of, first > second)
VYL_BOX_COMPARISON(jbox_cmpfn_presentation_rect_leftright, presentation_rect, left_of, first <= second)
VYL_BOX_COMPARISON(jbox_cmpfn_presentation_rect_rightleft, presentation_rect, left_of, first > second)
VYL_BOX_COMPARISON(jbox_cmpfn_patching_rect_topbottom, patching_rect, top_of, first <= second)
VYL_BOX_COMPARISON(jbox_cmpfn_patching_rect_bottomtop, patching_rect, top_of, first > second)
VYL_BOX_COMPARISON(jbox_cmpfn_presentation_rect_topbottom, presentation_rect, top_of, first <= second)
VYL_BOX_COMPARISON(jbox_cmpfn_presentation_rect_bottomtop, presentation_rect, top_of, first > second)
#undef VYL_BOX_COMPARISON

t_kernel_err jpatcher_sortboxes_byxpos_sym(t_object *patcher, t_symbol *rectname, long lefttoright, long count,
                                           t_atom *boxes)
{
    bool patching = rect_name(rectname) == _sym_(patching_rect);
    long (*cmp)(void *, void *) =
        patching ? (lefttoright ? jbox_cmpfn_patching_rect_leftright : jbox_cmpfn_patching_rect_rightleft)
                 : (lefttoright ? jbox_cmpfn_presentation_rect_leftright : jbox_cmpfn_presentation_rect_rightleft);
    return jpatcher_sortboxes(patcher, count, boxes, cmp);
}

t_kernel_err jpatcher_sortboxes_byypos_sym(t_object *patcher, t_symbol *rectname, long toptobottom, long count,
                                           t_atom *boxes)
{
    bool patching = rect_name(rectname) == _sym_(patching_rect);
    long (*cmp)(void *, void *) =
        patching ? (toptobottom ? jbox_cmpfn_patching_rect_topbottom : jbox_cmpfn_patching_rect_bottomtop)
                 : (toptobottom ? jbox_cmpfn_presentation_rect_topbottom : jbox_cmpfn_presentation_rect_bottomtop);
    return jpatcher_sortboxes(patcher, count, boxes, cmp);
}

t_kernel_err jpatcher_sortboxes_byzorder(t_object *patcher, long frontfirst, long count, t_atom *boxes)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    if (!x || (count > 0 && !boxes))
        return KERNEL_ERR_GENERIC;
    if (count < 2)
        return KERNEL_ERR_NONE;
    jpatcher_box_pushtemp(patcher);
    jpatcher_box_cleartemp(patcher);
    for (long k = 0; k < count; ++k)
        if (t_object *box = box_of(boxes[k]))
            jpatcher_box_settemp(patcher, box, 1);
    std::vector<t_object *> ordered;
    std::vector<t_object *> walk = x->p_boxes->items();
    if (frontfirst)
        std::reverse(walk.begin(), walk.end());
    for (t_object *box : walk)
        if (jpatcher_box_checktemp(patcher, box))
            ordered.push_back(box);
    jpatcher_box_poptemp(patcher);
    long n = 0;
    for (t_object *box : ordered)
        if (n < count)
            atom_setobj(boxes + n++, box);
    return KERNEL_ERR_NONE;
}

long jpatcher_sortlines_cmpfun(void *a, void *b)
{
    return line_left(static_cast<t_object *>(a)) < line_left(static_cast<t_object *>(b)) ? 1 : 0;
}

t_kernel_err jpatcher_sortlines(t_object *patcher, long count, t_atom *lines)
{
    return jpatcher_sortboxes(patcher, count, lines, jpatcher_sortlines_cmpfun);
}
