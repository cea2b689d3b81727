/*
 * Whether a patcher has unsaved changes.  The undo history numbers its
 * transactions; a patcher is dirty when the top serial number of its
 * history, or of any patcher nested in it, differs from the number it
 * had when last saved.  The undo manager gives its top serial numbers
 * through a hook; until one is set, each "dirty" announcement counts as
 * one more edit.
 */
#include "jpatcher_record.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/linklist.h"

namespace vyl::patcher {
namespace {

t_atom_long (*s_topserial)(t_object *patcher) = nullptr;

/* Subpatchers nested deeper than any document may be are not visited. */
constexpr int k_max_depth = 1024;

t_atom_long top_serial(t_jpatcher *x)
{
    return s_topserial ? s_topserial(&x->p_ob) : x->p_editserial;
}

template <typename Visit>
bool any_in_tree(t_jpatcher *x, Visit visit, int depth = 0)
{
    if (visit(x))
        return true;
    if (depth >= k_max_depth)
        return false;
    for (t_object *box : x->p_boxes->items()) {
        bool hit = false;
        for_each_subpatcher(box, [&](t_object *sub) {
            t_jpatcher *s = as_patcher(sub);
            hit = s && any_in_tree(s, visit, depth + 1);
            return hit;
        });
        if (hit)
            return true;
    }
    return false;
}

} // namespace

void note_edit(t_jpatcher *x)
{
    ++x->p_editserial;
}

void mark_saved(t_jpatcher *x)
{
    any_in_tree(x, [](t_jpatcher *p) {
        p->p_savedserial = top_serial(p);
        return false;
    });
}

} // namespace vyl::patcher

using namespace vyl::patcher;

long jpatcher_getdirty(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_cansave || x->p_collective)
        return 0;
    return any_in_tree(x, [](t_jpatcher *p) { return top_serial(p) != p->p_savedserial; }) ? 1 : 0;
}

void jpatcher_set_topserial_hook(t_atom_long (*topserial)(t_object *patcher))
{
    s_topserial = topserial;
}

t_atom_long jpatcher_getsavedserialnumber(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->p_savedserial : 0;
}

void jpatcher_setsavedserialnumber(t_object *patcher, t_atom_long serial)
{
    if (t_jpatcher *x = as_patcher(patcher))
        x->p_savedserial = serial;
}
