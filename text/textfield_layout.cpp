/*
 * The layout query of a text field: how many lines its text takes at a
 * width, the widest line, the text's height and the size the box needs.
 * Laying text out needs the fonts of the drawing layer, above this one, so
 * the measuring is reached through a hook that layer fills; without it a
 * field measures nothing (no lines) and boxes keep their size.
 */
#include "vyl/internal/textfield.h"

namespace {

t_textfield_measure s_measure = nullptr;

} // namespace

void textfield_set_measure_hook(t_textfield_measure measure)
{
    s_measure = measure;
}

long textfield_getlayoutinfo(t_object *field, long flags, double *width, double *height, long *numlines,
                             double *widestline, double *textheight)
{
    long lines = 0;
    double widest = 0, tall = 0;
    if (field && width && height && s_measure)
        lines = s_measure(field, textfield_gettext(field), flags, width, height, &widest, &tall);
    if (numlines)
        *numlines = lines;
    if (widestline)
        *widestline = widest;
    if (textheight)
        *textheight = tall;
    return lines;
}
