/*
 * What the text layer asks of the layers above it: whether a box's layout
 * waits, telling a patcher's views about a box, and the fonts and text
 * layouts of the drawing interface, which the loader runs without.  The
 * start-up fills the box entries, the editor the drawing ones
 * (editor_init); while an entry is empty the field measures, draws and
 * notifies nothing, and a box's layout counts as not deferred.
 */
#ifndef VYL_INTERNAL_TEXT_HOOKS_H
#define VYL_INTERNAL_TEXT_HOOKS_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The drawing interface's own records, only passed through here. */
typedef struct _jfont t_jfont;
typedef struct _jgraphics t_jgraphics;
typedef struct _jtextlayout t_jtextlayout;

typedef struct _text_hooks {
    /* The box waits to lay itself out until its patcher is first shown. */
    char (*box_layout_deferred)(t_object *box);
    /* Tells the patcher's views about the box ("textchanged", an attribute). */
    void (*boxnotify)(t_object *patcher, t_object *box, t_symbol *event);

    /* A font of the family and size, bold and italic as asked; null when
       none can be made. */
    t_jfont *(*font_create)(const char *family, long bold, long italic, double size);
    void (*font_destroy)(t_jfont *font);
    long (*font_isequalto)(t_jfont *a, t_jfont *b);
    void (*font_set_underline)(t_jfont *font, char underline);
    void (*font_get_em_dimensions)(t_jfont *font, double *width, double *height);
    double (*font_lineheight)(t_jfont *font);
    void (*font_measuretext_wrapped)(t_jfont *font, const char *utf8, double wrapwidth, long includewhitespace,
                                     double *width, double *height, long *numlines);

    /* The view's current drawing context, null outside a paint. */
    t_jgraphics *(*view_graphics)(t_object *view);
    t_jtextlayout *(*textlayout_new)(t_jgraphics *g);
    void (*textlayout_set)(t_jtextlayout *layout, const char *utf8, t_jfont *font, double width, double height,
                           long justification, long flags);
    void (*textlayout_draw)(t_jtextlayout *layout, t_jgraphics *g, const t_jrgba *color);
    void (*textlayout_destroy)(t_jtextlayout *layout);
} t_text_hooks;

/* The one table; entries are set at start-up, before other threads run. */
extern t_text_hooks g_text_hooks;

VYL_EXTERN_C_END

#endif
