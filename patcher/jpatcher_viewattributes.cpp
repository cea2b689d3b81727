/*
 * The patcher's window attributes whose setters tell the views: scroll
 * bars, the toolbar and its id, opening in presentation, and whether its
 * cords are drawn as outlines.  A setter
 * given no value refuses (-1) and changes nothing.
 */
#include "jpatcher_messages.h"
#include "jpatchline_record.h"
#include "vyl/internal/types.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {
namespace {

/* The initial "statusbarvisible": the status bar follows the toolbar. */
constexpr char k_statusbar_unset = 2;

t_kernel_err set_flag(char &field, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    field = atom_getlong(atoms) ? 1 : 0;
    return KERNEL_ERR_NONE;
}

t_kernel_err set_enablehscroll(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    t_kernel_err err = set_flag(x->p_enablehscroll, count, atoms);
    if (!err)
        jpatcher_patchernotify(&x->p_ob, gensym("enablehscroll"));
    return err;
}

t_kernel_err set_enablevscroll(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    t_kernel_err err = set_flag(x->p_enablevscroll, count, atoms);
    if (!err)
        jpatcher_patchernotify(&x->p_ob, gensym("enablevscroll"));
    return err;
}

t_kernel_err set_toolbarvisible(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    t_kernel_err err = set_flag(x->p_toolbarvisible, count, atoms);
    if (!err)
        jpatcher_patchernotify(&x->p_ob, gensym("toolbarvisible"));
    return err;
}

/* Cords drawn as outlines, or as plain strokes of one pixel: every cord
   lays out its path again (its pixel offset follows the choice) and is
   drawn anew. */
t_kernel_err set_outlinedcords(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    const char before = x->p_outlinedcords;
    t_kernel_err err = set_flag(x->p_outlinedcords, count, atoms);
    if (err || before == x->p_outlinedcords)
        return err;
    for (t_object *line : x->p_lines->items()) {
        patchline_droppath(as_line(line));
        jpatcher_linenotify(&x->p_ob, line, gensym("linechanged"));
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err set_toolbarid(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    t_symbol *id = atom_getsym(atoms);
    if (id == x->p_toolbarid)
        return KERNEL_ERR_NONE;
    x->p_toolbarid = id;
    // Toolbar definitions come with the window layer; until then only the
    // empty id is known to show no status bar.
    if (id == _sym_(nothing) && x->p_statusbarvisible == k_statusbar_unset)
        x->p_statusbarvisible = 0;
    jpatcher_patchernotify(&x->p_ob, gensym("toolbarid"));
    return KERNEL_ERR_NONE;
}

t_kernel_err set_openinpresentation(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_NONE;
    x->p_openinpresentation = atom_getlong(atoms) ? 1 : 0;
    jpatcher_patchernotify(&x->p_ob, gensym("redraw"));
    return KERNEL_ERR_NONE;
}

} // namespace

void viewattributes_add(t_class *c)
{
    set_setter(c, "enablehscroll", as_method(set_enablehscroll));
    set_setter(c, "enablevscroll", as_method(set_enablevscroll));
    set_setter(c, "toolbarvisible", as_method(set_toolbarvisible));
    set_setter(c, "toolbarid", as_method(set_toolbarid));
    set_setter(c, "outlinedcords", as_method(set_outlinedcords));
    set_setter(c, "openinpresentation", as_method(set_openinpresentation));
}

} // namespace vyl::patcher
