/*
 * Box painting helpers: the view's drawing context, which a component
 * painting on behalf of an object sets around the object's paint call, and
 * the text drawn to fit a box, as placeholder boxes show their missing
 * class's name.
 */
#include "vyl/internal/jbox_paint.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "vyl/jgraphics.h"
#include "vyl/internal/symbol.h"

namespace {

/* The views painting now with their contexts: paints nest only a few
   deep (a box that shows a patcher), so a short list serves.  Main thread
   only, as painting is. */
std::vector<std::pair<t_object *, t_jgraphics *>> &painting()
{
    static std::vector<std::pair<t_object *, t_jgraphics *>> views;
    return views;
}

std::vector<std::pair<t_object *, t_jgraphics *>>::iterator painting_of(t_object *view)
{
    auto &views = painting();
    return std::find_if(views.begin(), views.end(), [view](const auto &entry) { return entry.first == view; });
}

/* The largest size from `most` down to `least` whose text fits, or 0. */
double fitting_size(t_jgraphics *g, const char *text, double width, double height, double least, double most)
{
    for (double size = most; size >= least && size >= 1; size -= 1) {
        double w = 0, h = 0;
        jgraphics_set_font_size(g, size);
        jgraphics_text_measure(g, text, &w, &h);
        if (w < width && h < height)
            return size;
    }
    return 0;
}

} // namespace

t_kernel_err patcherview_set_jgraphics(t_object *view, t_jgraphics *g)
{
    if (!view)
        return KERNEL_ERR_GENERIC;
    auto found = painting_of(view);
    if (found != painting().end()) {
        if (g)
            found->second = g;
        else
            painting().erase(found);
    } else if (g) {
        painting().emplace_back(view, g);
    }
    return KERNEL_ERR_NONE;
}

t_jgraphics *patcherview_get_jgraphics(t_object *view)
{
    auto found = view ? painting_of(view) : painting().end();
    return found == painting().end() ? nullptr : found->second;
}

void jgraphics_textbox(t_jgraphics *g, char *text, t_rect *rect, t_jrgba *color, long justification,
                       t_symbol *fontname, long slant, long weight, double inset, double minsize, double maxsize)
{
    if (!g || !text || !rect || !color || !fontname)
        return;
    auto face_slant = static_cast<t_jgraphics_font_slant>(slant);
    auto face_weight = static_cast<t_jgraphics_font_weight>(weight);
    jgraphics_select_font_face(g, fontname->s_name, face_slant, face_weight);
    if (maxsize < minsize)
        return;
    double width = rect->width - inset * rect->width;
    double height = rect->height - inset * rect->height;
    double size = fitting_size(g, text, width, height, minsize, maxsize);
    if (size <= 0)
        return;
    std::unique_ptr<t_jfont, void (*)(t_jfont *)> font(jfont_create(fontname->s_name, face_slant, face_weight, size),
                                                       jfont_destroy);
    std::unique_ptr<t_jtextlayout, void (*)(t_jtextlayout *)> layout(jtextlayout_create(), jtextlayout_destroy);
    if (!font || !layout)
        return;
    jtextlayout_set(layout.get(), text, font.get(), rect->x + inset * rect->width, rect->y + inset * rect->height,
                    width, height, static_cast<t_jgraphics_text_justification>(justification),
                    JGRAPHICS_TEXTLAYOUT_USEELLIPSIS);
    jtextlayout_settextcolor(layout.get(), color);
    jtextlayout_draw(layout.get(), g);
}
