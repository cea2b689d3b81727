/*
 * The flat accessors of text fields (vyl/textfield.h): each goes through
 * the field's attribute of the same name, so its setter and notification
 * run as when a patch sets it.
 */
#include "vyl/internal/textfield.h"

#include "vyl/attr_geometry.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/symbol.h"

namespace {

// The symbol is looked up on the first call and kept in a function-local static, so the getter and
// setter of justification share one lookup. The other accessors take their names from the common
// symbols.
t_symbol *sym_justification()
{
    static t_symbol *const s = gensym("justification");
    return s;
}

} // namespace

// The error of the attribute read goes back to the caller unchanged, so the colour is to be used
// only when KERNEL_ERR_NONE comes back.
t_kernel_err textfield_get_textcolor(t_object *field, t_jrgba *color)
{
    return object_attr_getcolor(field, _sym_(textcolor), color);
}

t_kernel_err textfield_set_textcolor(t_object *field, t_jrgba *color)
{
    return object_attr_setcolor(field, _sym_(textcolor), color);
}

t_kernel_err textfield_get_bgcolor(t_object *field, t_jrgba *color)
{
    return object_attr_getcolor(field, _sym_(bgcolor), color);
}

t_kernel_err textfield_set_bgcolor(t_object *field, t_jrgba *color)
{
    return object_attr_setcolor(field, _sym_(bgcolor), color);
}

// The margins travel as a rectangle whose width and height hold the right and bottom margins
// themselves, not extents. Any of the four outputs may be null and is then skipped.
t_kernel_err textfield_get_textmargins(t_object *field, double *left, double *top, double *right, double *bottom)
{
    t_rect margins;
    t_kernel_err err = object_attr_get_rect(field, _sym_(textmargins), &margins);
    // On failure the outputs keep what the caller had in them, and the rectangle, which has no
    // initial value, is not read.
    if (err != KERNEL_ERR_NONE)
        return err;
    // The two arrays pair by index. Margins of 4, 2, 6 and 3 arrive as x 4, y 2, width 6, height
    // 3, so right receives 6, not 4 + 6.
    double *out[4] = {left, top, right, bottom};
    const double values[4] = {margins.x, margins.y, margins.width, margins.height};
    for (int k = 0; k < 4; ++k)
        if (out[k])
            *out[k] = values[k];
    return KERNEL_ERR_NONE;
}

// The order must match the one the getter unpacks: left and top go in as x and y, right and bottom
// as width and height.
t_kernel_err textfield_set_textmargins(t_object *field, double left, double top, double right, double bottom)
{
    return object_attr_set_xywh(field, _sym_(textmargins), left, top, right, bottom);
}

// Like the other char getters here, it returns the bare value, so a failed read cannot be told
// from a real setting.
char textfield_get_editonclick(t_object *field)
{
    return object_attr_getchar(field, _sym_(editonclick));
}

t_kernel_err textfield_set_editonclick(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(editonclick), value);
}

char textfield_get_selectallonedit(t_object *field)
{
    return object_attr_getchar(field, _sym_(selectallonedit));
}

t_kernel_err textfield_set_selectallonedit(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(selectallonedit), value);
}

char textfield_get_noactivate(t_object *field)
{
    return object_attr_getchar(field, _sym_(noactivate));
}

// textfield_notify tells the views of this change but keeps the measurement, since the text does
// not move.
t_kernel_err textfield_set_noactivate(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(noactivate), value);
}

char textfield_get_readonly(t_object *field)
{
    return object_attr_getchar(field, _sym_(readonly));
}

t_kernel_err textfield_set_readonly(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(readonly), value);
}

char textfield_get_wordwrap(t_object *field)
{
    return object_attr_getchar(field, _sym_(wordwrap));
}

// On a ready field textfield_notify drops the measurement for this attribute, because the width
// the text is wrapped at depends on it.
t_kernel_err textfield_set_wordwrap(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(wordwrap), value);
}

char textfield_get_useellipsis(t_object *field)
{
    return object_attr_getchar(field, _sym_(useellipsis));
}

// When painting, a nonzero value takes precedence over word wrap: layout_flags tests it first.
t_kernel_err textfield_set_useellipsis(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(useellipsis), value);
}

char textfield_get_autoscroll(t_object *field)
{
    return object_attr_getchar(field, _sym_(autoscroll));
}

t_kernel_err textfield_set_autoscroll(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(autoscroll), value);
}

char textfield_get_wantsreturn(t_object *field)
{
    return object_attr_getchar(field, _sym_(wantsreturn));
}

t_kernel_err textfield_set_wantsreturn(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(wantsreturn), value);
}

char textfield_get_wantstab(t_object *field)
{
    return object_attr_getchar(field, _sym_(wantstab));
}

t_kernel_err textfield_set_wantstab(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(wantstab), value);
}

char textfield_get_underline(t_object *field)
{
    return object_attr_getchar(field, _sym_(underline));
}

// The underline is part of the key that a field's font is made from, so the next layout query
// makes a new font even though textfield_notify does not drop the measurement.
t_kernel_err textfield_set_underline(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(underline), value);
}

char textfield_get_justification(t_object *field)
{
    return object_attr_getchar(field, sym_justification());
}

t_kernel_err textfield_set_justification(t_object *field, char value)
{
    return object_attr_setchar(field, sym_justification(), value);
}

char textfield_get_autofixwidth(t_object *field)
{
    return object_attr_getchar(field, _sym_(autofixwidth));
}

// The value matters only while the field is being edited and the preference of the same name is
// on; growth_while_typing checks all three.
t_kernel_err textfield_set_autofixwidth(t_object *field, char value)
{
    return object_attr_setchar(field, _sym_(autofixwidth), value);
}

// A null attribute value becomes the common symbol "nothing", so callers get a symbol they can
// read without a null check, provided that symbol exists.
t_symbol *textfield_get_emptytext(t_object *field)
{
    t_symbol *s = object_attr_getsym(field, _sym_(emptytext));
    return s ? s : _sym_(nothing);
}

// The null fallback belongs to the getter alone; here the symbol is handed to the attribute as
// given.
t_kernel_err textfield_set_emptytext(t_object *field, t_symbol *text)
{
    return object_attr_setsym(field, _sym_(emptytext), text);
}
