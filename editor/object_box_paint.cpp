/*
 * The look of the object box: its background with two bars of the border
 * colour, top and bottom, as tall as the text's margins; a box whose object
 * could not be made shows the interface's "object_bogus_color" instead,
 * and its text dark over it.  The text field draws the text.
 */
#include "vyl/color_attributes.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jbox_paint.h"
#include "vyl/jgraphics.h"
#include "vyl/textfield.h"

namespace {

void fill(t_jgraphics *g, const t_jrgba &colour, double x, double y, double w, double h)
{
    jgraphics_set_source_jrgba(g, &colour);
    jgraphics_rectangle(g, x, y, w, h);
    jgraphics_fill(g);
}

void jnewobj_paint(t_object *box, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r = {0, 0, 0, 0};
    if (!g || jbox_get_rect_for_view(box, view, &r) != KERNEL_ERR_NONE)
        return;
    double left = 4, top = 4, right = 4, bottom = 4;
    if (t_object *field = jbox_get_textfield(box))
        textfield_get_textmargins(field, &left, &top, &right, &bottom);
    // The text sits in the margins' middle; the bars stay a unit short of them.
    if (top > 4)
        top -= 1;
    if (bottom > 4)
        bottom -= 1;
    t_jrgba background = {1, 1, 1, 1}, bars = {0.2, 0.2, 0.2, 1};
    if (reinterpret_cast<t_jbox *>(box)->b_bogus) {
        jcolor_getcolor(gensym("object_bogus_color"), &background, &bars);
    } else {
        object_attr_getjrgba(box, gensym("bgcolor"), &background);
        object_attr_getjrgba(box, gensym("color"), &bars);
    }
    fill(g, background, 0, 0, r.width, r.height);
    fill(g, bars, 0, 0, r.width, top);
    fill(g, bars, 0, r.height - bottom, r.width, bottom);
}

/* The text of a box whose object could not be made is dark on its pale
   fill, so that it reads (at well over 4.5 to 1); any other box's is its
   "textcolor". */
void jnewobj_gettextdisplaycolor(t_object *box, t_object *, t_jrgba *color)
{
    if (!color)
        return;
    if (reinterpret_cast<t_jbox *>(box)->b_bogus)
        *color = {0.2, 0.2, 0.2, 1};
    else
        object_attr_getjrgba(box, gensym("textcolor"), color);
}

} // namespace

void editor_install_object_box_painting(void)
{
    t_class *c = class_findbyname(_sym_(box), _sym_(newobj));
    if (!c) {
        error("editor: the object box class is not made yet");
        return;
    }
    class_replacemethod(c, as_method(jnewobj_paint), "paint", ATOMTYPE_CANT, 0);
    class_replacemethod(c, as_method(jnewobj_gettextdisplaycolor), "gettextdisplaycolor", ATOMTYPE_CANT, 0);
}
