/*
 * The box setters that store a value and tell the views: the redraw
 * request, the scripting name (the patcher's name table hears of it
 * through box events), the background, presentation and click flags, and
 * the font (measuring and re-lining it come with the text fields).
 */
#include <algorithm>
#include <string>

#include "jbox_internal.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jbox.h"

namespace {

void tell(t_jbox *b, const char *event)
{
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, gensym(event));
}

} // namespace

void jbox_redraw(t_jbox *b)
{
    if (!b)
        return;
    b->b_redrawmark = 2;
    jpatcher_spoolredraw(b->b_patcher);
}

t_kernel_err jbox_setname(t_jbox *b, t_symbol *name)
{
    if (!b)
        return KERNEL_ERR_INVALID_PTR;
    if (!name)
        name = _sym_(nothing);
    if (name == b->b_name)
        return KERNEL_ERR_NONE;
    if (b->b_name && b->b_name != _sym_(nothing))
        tell(b, "varname_unset");
    b->b_name = name;
    if (name != _sym_(nothing))
        tell(b, "varname_set");
    return KERNEL_ERR_NONE;
}

void jbox_setbackground(t_jbox *b, long on)
{
    if (!b)
        return;
    b->b_background = on ? 1 : 0;
    tell(b, "background");
}

void jbox_setignoreclick(t_jbox *b, long on)
{
    if (b)
        b->b_ignoreclick = on ? 1 : 0;
}

void jbox_setpresentation(t_jbox *b, long on)
{
    if (!b)
        return;
    b->b_presentation = on ? 1 : 0;
    tell(b, "presentation");
}

void jbox_updatefont(t_jbox *b, t_symbol *name, long face, long justification, double size)
{
    if (!b)
        return;
    b->b_fontname = name ? name : b->b_fontname;
    b->b_fontface = static_cast<char>(face);
    b->b_textjustification = static_cast<char>(justification);
    b->b_fontsize = size;
    jbox_redraw(b);
}

void jbox_setfontsize(t_jbox *b, double size)
{
    if (b && size > 0)
        jbox_updatefont(b, b->b_fontname, b->b_fontface, b->b_textjustification, size);
}

std::string vyl::boxes::text_of_atoms(t_atombuf *atoms)
{
    std::string text;
    t_handle h = atoms ? sysmem_newhandle(0) : nullptr;
    t_ptr_size length = 0;
    if (h && atombuf_totext(atoms, h, &length) == 0 && length > 0) {
        text.assign(*h, *h + length);
        text.resize(std::min(text.size(), text.find('\0')));
    }
    if (h)
        sysmem_freehandle(h);
    return text;
}

void jbox_updatetextfield_lock(t_jbox *b)
{
    if (!b || !b->b_textfield || !b->b_textatoms)
        return;
    std::string text = vyl::boxes::text_of_atoms(b->b_textatoms);
    object_method(b->b_textfield, gensym("settext"), text.c_str());
}

void jbox_orderbefore(t_jbox *b, t_object *other)
{
    if (b && other)
        jpatcher_reorderbox(b->b_patcher, &b->b_ob, other);
}

void jbox_bringtofront(t_jbox *b)
{
    if (b)
        jpatcher_reorderbox(b->b_patcher, &b->b_ob, nullptr);
}

void jbox_sendtoback(t_jbox *b)
{
    t_object *back = b ? jpatcher_get_firstobject(b->b_patcher) : nullptr;
    if (back && back != &b->b_ob)
        jpatcher_reorderbox(b->b_patcher, &b->b_ob, back);
}
