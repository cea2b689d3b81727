/*
 * The patch cord's animations in its patcher's animator: the wiggle of a
 * cord completed by a drop, whose moved end springs from where the mouse
 * left it, and the snap-back of a pending cord dropped nowhere, which
 * frees the cord when it ends.  The cord's "animate" method stores the
 * progress and has the views draw the cord again.
 */
#include "jpatcher_record.h"
#include "jpatchline_record.h"

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/jpatcheranimator.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::patcher::as_line;

/* A drop this far (squared, in canvas units) from the end it lands on
   wiggles visibly; a nearer one only settles. */
constexpr double k_still_distance2 = 100.0;

void forget_wiggle(t_jpatchline *x)
{
    sysmem_freeptr(vyl::patcher::patchline_extras(x).animation);
    vyl::patcher::patchline_extras_set(x, &t_patchline_extras::animation, nullptr);
}

/* Where the cord meets its box: an outlet's bottom middle or an inlet's
   top middle; the box's corner for an end it does not have. */
t_pt end_point(t_object *box, long index, bool outlet)
{
    t_rect r = {0, 0, 0, 0}, io = {0, 0, 0, 0};
    jbox_get_patching_rect(box, &r);
    if (jbox_ioplacement(reinterpret_cast<t_jbox *>(box), nullptr, index, &io, nullptr, outlet) != KERNEL_ERR_NONE)
        return {r.x, r.y};
    return {r.x + io.x + io.width / 2, r.y + (outlet ? io.y + io.height : io.y)};
}

} // namespace

namespace vyl::patcher {

bool patchline_take_loose_point(t_jpatchline *x, t_pt *loose)
{
    if (x->l_midcount <= 0)
        return false;
    if (x->l_box1) {
        *loose = x->l_midpoints[--x->l_midcount];
        return true;
    }
    *loose = x->l_midpoints[0];
    for (t_atom_long k = 1; k < x->l_midcount; ++k)
        x->l_midpoints[k - 1] = x->l_midpoints[k];
    --x->l_midcount;
    return true;
}

void patchline_animate(t_object *line, t_patchline_wiggle *w, double progress, long finished)
{
    t_jpatchline *x = as_line(line);
    if (!x || !w || patchline_extras(x).animation != w)
        return;
    w->w_progress = progress;
    if (finished) {
        bool free_line = w->w_freewhendone != 0;
        forget_wiggle(x);
        if (free_line) {
            object_free(line);
            return;
        }
    }
    static t_symbol *const linechanged = gensym("linechanged");
    jpatcher_linenotify(x->l_patcher, line, linechanged);
}

void patchline_wiggle_completion(t_jpatchline *x, double ms, t_pt loose, bool endmoved)
{
    t_patchline_wiggle *w = jpatchline_wiggle(&x->l_ob, ms);
    if (!w)
        return;
    w->w_anchor = loose;
    t_pt landed = endmoved ? end_point(x->l_box2, static_cast<long>(x->l_inletnum), false)
                           : end_point(x->l_box1, static_cast<long>(x->l_outletnum), true);
    if (endmoved)
        w->w_endmoves = 1;
    else
        w->w_startmoves = 1;
    double dx = landed.x - loose.x, dy = landed.y - loose.y;
    w->w_amplitude = dx * dx + dy * dy > k_still_distance2 ? 0.25 : 0.0;
}

} // namespace vyl::patcher

t_patchline_wiggle *jpatchline_wiggle(t_object *line, double ms)
{
    t_jpatchline *x = as_line(line);
    if (!x)
        return nullptr;
    jpatchline_cancelanimations(line);
    t_object *animator = jpatcheranimator_get(x->l_patcher);
    if (!animator)
        return nullptr;
    auto *w = reinterpret_cast<t_patchline_wiggle *>(sysmem_newptrclear(sizeof(t_patchline_wiggle)));
    if (!w)
        return nullptr;
    if (!vyl::patcher::patchline_extras_set(x, &t_patchline_extras::animation, w)) {
        sysmem_freeptr(w);
        return nullptr;
    }
    jpatcheranimator_addtask(animator, line, w, ms);
    return w;
}

void jpatchline_cancelanimations(t_object *line)
{
    t_jpatchline *x = as_line(line);
    if (!x)
        return;
    // A cord outliving its patcher has no animator left to ask.
    t_object *animator = vyl::patcher::is_live_patcher(x->l_patcher) ? jpatcheranimator_find(x->l_patcher) : nullptr;
    if (animator)
        jpatcheranimator_canceltasks(animator, line);
    forget_wiggle(x);
}

void jpatchline_free_animated(t_object *line, double ms)
{
    t_jpatchline *x = as_line(line);
    if (!x)
        return;
    t_patchline_wiggle *w = ms > 0 ? jpatchline_wiggle(line, ms) : nullptr;
    if (!w) {
        object_free(line);
        return;
    }
    vyl::patcher::patchline_take_loose_point(x, &w->w_anchor);
    if (x->l_box1)
        w->w_endmoves = 1;
    else
        w->w_startmoves = 1;
    w->w_amplitude = 1.0;
    w->w_freewhendone = 1;
}
