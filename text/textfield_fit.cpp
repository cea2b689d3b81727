/*
 * What follows a change of a field's text: the box is fitted to the text
 * (only boxes whose text is edited while unlocked, such as the object box),
 * growing while the user types with auto-fix width up to the visible right
 * edge of the canvas, and its views and the box itself are told.
 */
#include <cmath>

#include "textfield_record.h"
#include "vyl/internal/attr_args.h"
#include "vyl/attr_geometry.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"

using namespace vyl::text;

namespace {

constexpr double kNoLimit = 1e9;

bool layout_deferred(t_textfield *x)
{
    return g_text_hooks.box_layout_deferred && g_text_hooks.box_layout_deferred(x->t_owner);
}

t_object *first_view(t_object *patcher)
{
    static t_symbol *const firstview = gensym("firstview");
    return object_attr_getobj(patcher, firstview);
}

/* How far the box may grow while it is typed into. */
struct Growth {
    bool unlimited = true;
    bool presents = false;
    double limit = kNoLimit;
};

Growth growth_while_typing(t_textfield *x, t_object *patcher)
{
    Growth g;
    if (!(x->t_isediting && preferences_getchar("autofixwidth") && x->t_autofixwidth))
        return g;
    g.unlimited = false;
    t_object *view = extras_of(x).editview ? extras_of(x).editview : first_view(patcher);
    if (view) {
        g.limit = jbox_maxonscreenwidth_forview(x->t_owner, view);
        g.presents = object_attr_getlong(view, _sym_(presentation)) != 0;
    }
    return g;
}

/* Keeps the width of the rectangle (or lets it grow to the limit when the
   growing view shows it) and fits the height. */
void fit(t_textfield *x, t_symbol *rectname, const Growth &g, bool shown)
{
    t_rect r{};
    object_attr_get_rect(x->t_owner, rectname, &r);
    double max = g.unlimited ? r.width : shown ? g.limit : r.width;
    textfield_sizeboxtofittext(&x->t_ob, rectname, r.width, max);
}

void size_box(t_textfield *x, t_object *patcher)
{
    Growth g = growth_while_typing(x, patcher);
    if (object_attr_getlong(x->t_owner, _sym_(presentation)))
        fit(x, _sym_(presentation_rect), g, g.presents);
    fit(x, _sym_(patching_rect), g, !g.presents);
}

} // namespace

void textfield_notifytextchanged(t_object *field)
{
    t_textfield *x = as_field(field);
    if (!x)
        return;
    drop_cache(x);
    if (!x->t_ready || layout_deferred(x))
        return;
    if (t_object *patcher = owner_patcher(x)) {
        if (x->t_editwhenunlocked)
            size_box(x, patcher);
        if (g_text_hooks.boxnotify)
            g_text_hooks.boxnotify(patcher, x->t_owner, _sym_(textchanged));
    }
    object_method(x->t_owner, _sym_(textchanged));
}

t_kernel_err textfield_sizeboxtofittext(t_object *field, t_symbol *rectname, double minwidth, double maxwidth)
{
    t_textfield *x = as_field(field);
    if (!x || !rectname)
        return KERNEL_ERR_GENERIC;
    t_rect r{};
    object_attr_get_rect(x->t_owner, rectname, &r);
    double w = maxwidth, h = r.height, mw = 0, mh = 0;
    textfield_getlayoutinfo(field, 1, &w, &h, nullptr, &mw, &mh);
    mw = std::fmax(mw, minwidth);
    if (x->t_text[0])
        r.width = w;
    if (r.width < mw)
        r.width = mw;
    else if (r.width > maxwidth)
        r.width = maxwidth;
    if (r.width != w || std::isnan(r.width) || std::isnan(w)) {
        w = r.width;
        textfield_getlayoutinfo(field, 1, &w, &h, nullptr, nullptr, nullptr);
    }
    r.height = std::fmax(h, mh);
    return object_attr_set_rect(x->t_owner, rectname, &r);
}

double jbox_maxonscreenwidth_forview(t_object *box, t_object *view)
{
    t_rect r{}, visible{};
    t_symbol *name = object_attr_getlong(view, _sym_(presentation)) ? _sym_(presentation_rect) : _sym_(patching_rect);
    object_attr_get_rect(box, name, &r);
    object_method(view, _sym_(getvisiblecanvasrect), &visible);
    return visible.x + visible.width - r.x - 5;
}
