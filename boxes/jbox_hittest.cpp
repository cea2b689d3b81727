/*
 * Which part of a box a point touches (an inlet or outlet marker, the
 * content, the box as a whole), and the small geometric questions that go
 * with it: whether a point or a rectangle meets one of the box's
 * rectangles, and which rectangle a request means.  The hit test runs for
 * every mouse movement and for every box the nearest-box search visits:
 * it reads each input once and allocates nothing.
 */
#include <cmath>

#include "jbox_internal.h"
#include "vyl/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/patcherview.h"
#include "vyl/preferences.h"

namespace {

enum Code : long { NOTHING = 0, CONTENT = 1, INLET = 2, OUTLET = 3, WHOLE = 7 };

struct Symbols {
    t_symbol *unlockedinteraction = gensym("unlockedinteraction");
    t_symbol *autolockunselected = gensym("autolockunselected");
    t_symbol *noautolockunselected = gensym("noautolockunselected");
    t_symbol *mousedown = gensym("mousedown");
    t_symbol *mt_mousedown = gensym("mt_mousedown");
    t_symbol *hittest = gensym("hittest");
    t_symbol *isboxselected = gensym("isboxselected");
};

const Symbols &hitsyms()
{
    static const Symbols s;
    return s;
}

/* What the test reads of the view, once. */
struct Mode {
    bool presentation = false;
    bool interaction = false; /* locked, or "unlockedinteraction": no editing */
    t_atom_long autolock = 0;
    double zoom = 1;
};

Mode mode_of(t_object *view)
{
    Mode m;
    if (!view)
        return m;
    m.presentation = patcherview_get_presentation(view) != 0;
    m.interaction = object_attr_getlong(view, hitsyms().unlockedinteraction) || patcherview_get_locked(view);
    m.autolock = object_attr_getlong(view, hitsyms().autolockunselected);
    m.zoom = patcherview_get_zoomfactor(view);
    return m;
}

/* The view's own selection, asked of the view. */
bool view_selects(t_object *view, t_jbox *b)
{
    method fn = view ? zgetfn(view, hitsyms().isboxselected) : nullptr;
    return fn && reinterpret_cast<t_atom_long>(fn(view, b));
}

/* The selection as the canvas shows it: nothing is selected in a locked view. */
bool shown_selected(t_object *view, t_jbox *b)
{
    return view && !patcherview_get_locked(view) && view_selects(view, b);
}

bool ignores_clicks(t_jbox *b, const Mode &m)
{
    if (b->b_ignoreclick || !m.autolock)
        return b->b_ignoreclick != 0;
    t_object *box = &b->b_ob;
    if (method fn = zgetfn(box, hitsyms().noautolockunselected))
        return reinterpret_cast<t_atom_long>(fn(box)) != 0;
    return !zgetfn(box, hitsyms().mousedown) && !zgetfn(box, hitsyms().mt_mousedown);
}

bool inside(const t_rect &r, double x, double y)
{
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

/* The marker k of the inlets or outlets, widened by (wx, wy) and, with
   cords first, cut at the box's edge so that a cord end just outside the
   box goes to the cord. */
t_rect marker_zone(t_jbox *b, t_object *view, long k, bool outlet, double wx, double wy, bool cords_first, double H)
{
    t_rect r{};
    jbox_ioplacement(b, view, k, &r, nullptr, outlet);
    r = {r.x - wx / 2, r.y - wy / 2, r.width + wx, r.height + wy};
    if (cords_first && !outlet && r.y < 0) {
        r.height += r.y;
        r.y = 0;
    }
    if (cords_first && outlet && r.y + r.height > H)
        r.height = H + 1 - r.y;
    return r;
}

bool marker_hit(t_jbox *b, t_object *view, bool outlet, double lx, double ly, double wx, double wy, bool cords_first,
                double H, long *index)
{
    long count = outlet ? jbox_numoutlets(b) : jbox_numinlets(b);
    for (long k = 0; k < count; ++k)
        if (inside(marker_zone(b, view, k, outlet, wx, wy, cords_first, H), lx, ly)) {
            *index = k;
            return true;
        }
    return false;
}

/* Inside the rectangle (0, 0, w, h) with corners rounded by radius r. */
bool inside_rounded(double x, double y, double w, double h, double r)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    r = std::fmin(r, std::fmin(w, h) / 2);
    if (r <= 0)
        return true;
    double cx = x < r ? r : x > w - r ? w - r : x;
    double cy = y < r ? r : y > h - r ? h - r : y;
    double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

/* Inside a box that shows a patcher view in this view, what the inner
   test hits; nothing hit, or an inner box that ignores clicks, is the box
   as a whole.  -1 when the box shows no view here. */
long contained_code(t_jbox *b, t_object *view, double lx, double ly, long *which)
{
    if (!jbox_get_jboxview(&b->b_ob) || !jboxview_find_containedview(&b->b_ob, view))
        return -1;
    long code = NOTHING;
    t_object *hit = nullptr;
    jboxview_hittest(&b->b_ob, view, &code, &hit, which, lx, ly);
    return code == NOTHING || (hit && jbox_get_ignoreclick(hit)) ? WHOLE : code;
}

long body_code(t_jbox *b, t_object *view, const Mode &m, bool ignore, double lx, double ly, double W, double H,
               double corner, long *which)
{
    bool out = lx < 0 || ly < 0 || lx >= W || ly >= H;
    if (out) {
        if (m.interaction || !(m.autolock || shown_selected(view, b)))
            return NOTHING;
        double margin = m.autolock ? 6 : 3;
        return inside(t_rect{-margin, -margin, W + 2 * margin, H + 2 * margin}, lx, ly) ? WHOLE : NOTHING;
    }
    if (m.interaction) {
        using t_hittest = long (*)(t_object * box, t_object * view, t_pt pt);
        if (method fn = zgetfn(&b->b_ob, hitsyms().hittest))
            return reinterpret_cast<t_hittest>(reinterpret_cast<void (*)()>(fn))(&b->b_ob, view, t_pt{lx, ly})
                       ? CONTENT
                       : NOTHING;
    }
    if (!m.interaction && m.autolock)
        if (long inner = contained_code(b, view, lx, ly, which); inner >= 0)
            return inner;
    if (!inside_rounded(lx, ly, W, H, corner))
        return NOTHING;
    if (m.interaction)
        return CONTENT;
    return m.autolock && !ignore ? CONTENT : WHOLE;
}

} // namespace

/* Whether the point is near enough to either rectangle of the box for
   anything of it to be hit: a marker lies on the box's edge, widened by at
   most a few units, and a selected box takes clicks at most 6 beyond its
   rectangle.  The patcher's hit test asks this of every box before asking
   the few near ones for their parts, so it reads no view and no setting. */
long jbox_withinhitreach(t_jbox *b, double x, double y)
{
    if (!b)
        return 0;
    t_jboxdrawparams params;
    jbox_getdrawparams(b, nullptr, &params);
    const double markers = std::fmax(params.d_inletheight / 2 + std::fabs(params.d_inletvoffset),
                                     params.d_outletheight / 2 + std::fabs(params.d_outletvoffset)) +
                           2;
    const double reach = std::fmax(6, markers) + 1;
    auto near = [&](const t_rect &r) {
        return x >= r.x - reach && y >= r.y - reach && x <= r.x + r.width + reach && y <= r.y + r.height + reach;
    };
    return near(b->b_patching_rect) || near(b->b_presentation_rect) ? 1 : 0;
}

void jbox_hittest(t_jbox *b, t_object *view, long modifiers, long *code, long *index, double x, double y)
{
    long answer = NOTHING, which = 0;
    if (jbox_withinhitreach(b, x, y)) {
        Mode m = mode_of(view);
        bool ignore = ignores_clicks(b, m);
        bool cords_first = (preferences_getlong("prioritizepatchlines") != 0) != ((modifiers & 8) != 0);
        double wx = 4, wy = 3;
        if (m.zoom > 1.25) {
            wx = 5 - m.zoom;
            wy = 4 - m.zoom;
        }
        const t_rect &r = m.presentation ? b->b_presentation_rect : b->b_patching_rect;
        double lx = x - r.x, ly = y - r.y, W = r.width, H = r.height;
        t_jboxdrawparams params;
        jbox_getdrawparams(b, view, &params);
        double top = params.d_inletheight + params.d_inletvoffset;
        double bottom = params.d_outletheight + params.d_outletvoffset;
        if (!ignore && m.autolock && view && !view_selects(view, b))
            top = bottom = 0;
        bool markers = !m.interaction && !m.presentation;
        if (markers && ly <= top && marker_hit(b, view, false, lx, ly, wx, wy, cords_first, H, &which))
            answer = INLET;
        else if (markers && ly > top && ly >= H - bottom &&
                 marker_hit(b, view, true, lx, ly, wx, wy, cords_first, H, &which))
            answer = OUTLET;
        else
            answer = body_code(b, view, m, ignore, lx, ly, W, H, params.d_cornersize, &which);
    }
    if (code)
        *code = answer;
    if (index && (answer == INLET || answer == OUTLET))
        *index = which;
}

long jbox_intersectsrect(t_jbox *b, t_symbol *rectname, t_rect *rect)
{
    if (!b || !rect)
        return 0;
    const t_rect *own = rectname == _sym_(patching_rect)       ? &b->b_patching_rect
                        : rectname == _sym_(presentation_rect) ? &b->b_presentation_rect
                                                               : nullptr;
    if (!own || rect->width <= 0 || rect->height <= 0)
        return 0;
    const t_rect &a = *rect, &o = *own;
    return a.x + a.width > o.x && a.y + a.height > o.y && o.x + o.width > a.x && o.y + o.height > a.y ? 1 : 0;
}

long jbox_intersectspt(t_jbox *b, t_symbol *rectname, t_pt *pt)
{
    if (!b || !pt)
        return 0;
    if (rectname == _sym_(patching_rect))
        return inside(b->b_patching_rect, pt->x, pt->y) ? 1 : 0;
    if (rectname == _sym_(presentation_rect))
        return inside(b->b_presentation_rect, pt->x, pt->y) ? 1 : 0;
    return 0;
}

t_symbol *jbox_whichviewrect(t_jbox *, long count, t_atom *atoms, t_object **view)
{
    if (count > 0 && atoms && atom_gettype(atoms) == ATOMTYPE_OBJ) {
        auto *v = static_cast<t_object *>(atom_getobj(atoms));
        if (view)
            *view = v;
        if (v)
            return patcherview_get_presentation(v) ? _sym_(presentation_rect) : _sym_(patching_rect);
    }
    if (count > 0 && atoms && atom_gettype(atoms) == ATOMTYPE_SYM && atom_getsym(atoms) &&
        atom_getsym(atoms) != _sym_(nothing))
        return atom_getsym(atoms);
    return _sym_(patching_rect);
}
