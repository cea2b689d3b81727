/*
 * What the cord's painting needs of the document model: the table of
 * painters by the type of data a cord carries (the editor fills it, as
 * the model draws nothing), the painter a cord chose when it was plugged
 * in, its main colour ("paintcolor"), the fallback type "defpaintmethod",
 * and the path made ready for a paint, with the painter's own drawing of
 * it kept as long as the path.
 */
#include <map>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

struct t_cordpaintmethod {
    t_cordpainter painter;
    t_symbol *colorname; /* the patcher's colour attribute, or null */
    t_jrgba fixed;       /* the colour when there is no attribute */
};

namespace vyl::patcher {
namespace {

/* Filled once at start-up and read on the main thread. */
std::map<t_symbol *, t_cordpaintmethod> &paintmethods()
{
    static std::map<t_symbol *, t_cordpaintmethod> table;
    return table;
}

const t_cordpaintmethod *paintmethod_of(t_symbol *type)
{
    auto found = type ? paintmethods().find(type) : paintmethods().end();
    return found == paintmethods().end() ? nullptr : &found->second;
}

t_jrgba main_color(const t_jpatchline *x)
{
    if (x->l_owncolor)
        return patchline_color(x);
    const t_cordpaintmethod *m = patchline_extras(x).paintmethod;
    if (!m)
        return patchline_defaultcolor(x);
    if (!m->colorname)
        return m->fixed;
    double rgba[4] = {0, 0, 0, 1};
    if (!x->l_patcher || object_attr_getdouble_array(x->l_patcher, m->colorname, 4, rgba) != 4)
        return patchline_defaultcolor(x);
    // A colour of the patcher's own (its document's) wins; a patcher that
    // still has the colour it started with shows the user's default.
    t_jrgba color = {rgba[0], rgba[1], rgba[2], rgba[3]};
    if (!color_is_own(as_patcher(x->l_patcher), m->colorname))
        jpatcher_getdefaultcolor(x->l_patcher, m->colorname, &color);
    return color;
}

t_kernel_err get_paintcolor(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    const t_jrgba c = main_color(x);
    atom_setfloat(*atoms, c.red);
    atom_setfloat(*atoms + 1, c.green);
    atom_setfloat(*atoms + 2, c.blue);
    atom_setfloat(*atoms + 3, c.alpha);
    *count = 4;
    return KERNEL_ERR_NONE;
}

t_kernel_err refuse(t_jpatchline *, t_object *, long, t_atom *)
{
    return KERNEL_ERR_GENERIC;
}

t_kernel_err get_defpaintmethod(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    t_symbol *type = patchline_extras(x).defpaintmethod;
    return answer_symbol(count, atoms, type ? type : gensym(""));
}

t_kernel_err set_defpaintmethod(t_jpatchline *x, t_object *, long argc, t_atom *argv)
{
    t_symbol *type = argc > 0 && argv ? atom_getsym(argv) : nullptr;
    patchline_extras_set(x, &t_patchline_extras::defpaintmethod, type && type->s_name[0] ? type : nullptr);
    patchline_initpaintmethod(x);
    return KERNEL_ERR_NONE;
}

/* Whether the cached path was built for other settings than now, or is
   animated and so stale on every frame. */
bool path_is_stale(const t_jpatchline *x)
{
    const t_jpatcher *p = as_patcher(x->l_patcher);
    double fraction = 0;
    const t_patchline_extras &extras = patchline_extras(x);
    return (p && p->p_curveheight != extras.path->curveheight) ||
           (extras.path->curved != 0) != (jpatchline_get_curved() != 0) || patchline_transition(&fraction) ||
           extras.animation != nullptr;
}

} // namespace

void patchline_initpaintmethod(t_jpatchline *x)
{
    // A cord from an outlet looks like what the outlet sends, one drawn
    // from an inlet like what the inlet takes.
    t_symbol *type = x->l_box1 ? patchline_outlettype(x) : x->l_box2 ? patchline_inlettype(x) : nullptr;
    patchline_extras_set(x, &t_patchline_extras::paintmethod,
                         paintmethod_of(type ? type : patchline_extras(x).defpaintmethod));
}

void patchline_addpaint(t_class *c)
{
    constexpr long readonly = ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER;
    class_addattr(
        c, attribute_new("paintcolor", gensym("float64"), readonly, as_method(get_paintcolor), as_method(refuse)));
    class_addattr(c, attribute_new("defpaintmethod", gensym("symbol"), 0, as_method(get_defpaintmethod),
                                   as_method(set_defpaintmethod)));
}

} // namespace vyl::patcher

using vyl::patcher::as_line;

void jpatchline_addpaintmethod(t_symbol *type, t_cordpainter painter, t_symbol *colorname, const t_jrgba *fixed)
{
    if (!type || !painter)
        return;
    vyl::patcher::paintmethods()[type] = {painter, colorname, fixed ? *fixed : t_jrgba{0, 0, 0, 1}};
}

void jpatchline_initpaintmethod(t_object *line)
{
    if (t_jpatchline *x = as_line(line))
        vyl::patcher::patchline_initpaintmethod(x);
}

t_cordpainter jpatchline_getpainter(t_object *line)
{
    t_jpatchline *x = as_line(line);
    const t_cordpaintmethod *m = x ? vyl::patcher::patchline_extras(x).paintmethod : nullptr;
    return m ? m->painter : nullptr;
}

t_jrgba jpatchline_getpaintcolor(t_object *line)
{
    t_jpatchline *x = as_line(line);
    return x ? vyl::patcher::main_color(x) : t_jrgba{0, 0, 0, 1};
}

void jpatchline_getpaintsettings(t_object *line, t_cordpaintsettings *settings)
{
    t_jpatchline *x = as_line(line);
    const t_jpatcher *p = x ? vyl::patcher::as_patcher(x->l_patcher) : nullptr;
    *settings = {p ? p->p_cordwidth : 3.0,  p ? p->p_outlinedcords : 0,
                 x ? x->l_editactive : 0,   x && x->l_box1 != nullptr,
                 x && x->l_box2 != nullptr, x ? vyl::patcher::patchline_extras(x).probephase : 0};
}

const t_cordpath *jpatchline_paintpath(t_object *line)
{
    t_jpatchline *x = as_line(line);
    if (!x)
        return nullptr;
    if (vyl::patcher::patchline_extras(x).path && vyl::patcher::path_is_stale(x))
        vyl::patcher::patchline_droppath(x);
    return jpatchline_getpath(line);
}

void *jpatchline_getpaintcache(t_object *line)
{
    t_jpatchline *x = as_line(line);
    const t_cordpathcache *c = x ? vyl::patcher::patchline_extras(x).path : nullptr;
    return c ? c->paintcache : nullptr;
}

void jpatchline_setpaintcache(t_object *line, void *cache, void (*freecache)(void *))
{
    t_jpatchline *x = as_line(line);
    t_cordpathcache *c = x ? vyl::patcher::patchline_extras(x).path : nullptr;
    if (!c) {
        if (cache && freecache)
            freecache(cache);
        return;
    }
    if (c->paintcache && c->paintcachefree)
        c->paintcachefree(c->paintcache);
    c->paintcache = cache;
    c->paintcachefree = freecache;
}
