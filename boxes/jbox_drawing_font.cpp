/*
 * A box's font as a drawing font.  In a file of its own: only programs
 * that draw a box's text bring in the drawing library's fonts.
 */
#include "vyl/jbox.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_util.h"

t_jfont *jbox_createfont(t_object *box)
{
    if (!box)
        return nullptr;
    t_symbol *name = jbox_get_fontname(box);
    return jfont_create(name ? name->s_name : "", jbox_get_font_slant(box), jbox_get_font_weight(box),
                        jbox_get_fontsize(box));
}
