/*
 * The font-panel client attributes and commands of a window class and the
 * window's font read and written through them.
 */
#include "vyl/internal/fontpanel_client.h"

#include "vyl/internal/fontpanel.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

/* An attribute the kernel may read but nobody sets. */
constexpr long kReadOnly = 2;

// Gets room for one atom in the caller's count and atoms. The getters below write their value only
// after this succeeds, because otherwise *atoms may not point at anything.
t_kernel_err answer(long *count, t_atom **atoms)
{
    char alloc = 0;
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    return atom_alloc(count, atoms, &alloc);
}

// The window names itself as its font target, so the panel reads and writes the font attributes of
// the window directly.
t_kernel_err fonttarget_get(t_object *x, t_object *, long *count, t_atom **atoms)
{
    t_kernel_err err = answer(count, atoms);
    if (err == KERNEL_ERR_NONE)
        atom_setobj(*atoms, x);
    return err;
}

// The constant 1 is what accepted_view in the panel object looks for; without it a window that is
// not a patcher view is refused as a client.
t_kernel_err isclientwindow_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    t_kernel_err err = answer(count, atoms);
    if (err == KERNEL_ERR_NONE)
        atom_setlong(*atoms, 1);
    return err;
}

} // namespace

void fontpanel_clientwindow_initclass(t_class *c)
{
    if (!c)
        return;
    // The getter computes the value from the window, so there is no setter and nothing is stored.
    class_addattr(c, attribute_new("fonttarget", gensym("object"), kReadOnly, as_method(fonttarget_get), nullptr));
    class_addattr(c, attribute_new("fontname", gensym("symbol"), 0, nullptr, nullptr));
    class_addattr(c, attribute_new("fontface", gensym("char"), 0, nullptr, nullptr));
    class_addattr(c, attribute_new("fontsize", gensym("float64"), 0, nullptr, nullptr));
    class_addattr(c, attribute_new("fontcolor", gensym("float64"), 0, nullptr, nullptr));
    class_addattr(c, attribute_new("fontpanel_isclientwindow", gensym("char"), kReadOnly, as_method(isclientwindow_get),
                                   nullptr));
    class_addattr(c, attribute_new("fontpanel_isfixedwidth", gensym("char"), 0, nullptr, nullptr));
    class_addmethod(c, as_method(fontpanel_clientwindow_show), "showfontpanel", 0);
    class_addmethod(c, as_method(fontpanel_clientwindow_hide), "hidefontpanel", 0);
}

void fontpanel_clientwindow_setfontinfo(t_object *window, t_symbol *name, char face, double size)
{
    if (!window)
        return;
    // A null name is stored as the empty symbol. The panel skips empty names, so it keeps showing
    // the previous font.
    object_attr_setsym(window, gensym("fontname"), name ? name : gensym(""));
    object_attr_setfloat(window, gensym("fontsize"), size);
    object_attr_setchar(window, gensym("fontface"), face);
    // Comes after all three values are written, so the panel reads the finished font once and not
    // a mixture of old and new.
    fontpanel_clientwindow_update(window);
}

// Each result pointer may be null to skip that value. A null window gives a null name, size 0 and
// face 0.
void fontpanel_clientwindow_getfontinfo(t_object *window, t_symbol **name, double *size, char *face)
{
    if (name)
        *name = window ? object_attr_getsym(window, gensym("fontname")) : nullptr;
    if (size)
        *size = window ? object_attr_getfloat(window, gensym("fontsize")) : 0;
    if (face)
        *face = window ? static_cast<char>(object_attr_getchar(window, gensym("fontface"))) : 0;
}
