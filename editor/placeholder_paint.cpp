/*
 * The look of the placeholder box "juibogus", which stands for a box whose
 * class is missing: a grey frame over diagonal stripes, with the missing
 * class's name in parentheses.
 */
#include <cstdio>
#include <mutex>


#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/object_reveal.h"

namespace {

std::once_flag s_started;

/* The placeholder's stripes; the named interface colour takes this over
   once interface colours exist. */
constexpr t_jrgba k_bogus_stripes = {0.93, 0.62, 0.62, 0.6};

t_symbol *system_font()
{
    char name[256];
    jfont_copy_juce_default_fontname(name, sizeof(name));
    return gensym(name);
}

t_rect rect_for_view(t_jbox *box, t_object *view)
{
    bool presentation = view && object_attr_getlong(view, gensym("presentation"));
    return presentation ? box->b_presentation_rect : box->b_patching_rect;
}

void placeholder_paint(t_object *box, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g)
        return;
    t_rect r = rect_for_view(reinterpret_cast<t_jbox *>(box), view);
    r.x = r.y = 0;
    const t_jrgba frame = {0.8, 0.8, 0.8, 1.0};
    jgraphics_set_source_jrgba(g, &frame);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_stroke(g);
    jgraphics_set_source_jrgba(g, &k_bogus_stripes);
    jgraphics_diagonal_line_fill(g, 5, 0, 0, r.width, r.height);
    t_symbol *realclass = jbox_get_realclass(box);
    char text[300];
    std::snprintf(text, sizeof(text), "(%s)",
                  realclass && realclass != _sym_(nothing) ? realclass->s_name : "juibogus");
    t_jrgba ink = {0.4, 0.4, 0.4, 1.0};
    jgraphics_textbox(g, text, &r, &ink, 9, system_font(), 0, 1, 0.1, 10, 24);
}

void give_placeholder_its_look()
{
    t_class *c = class_findbyname(_sym_(box), gensym("juibogus"));
    if (!c) {
        error("editor: the placeholder box class is not made yet");
        return;
    }
    class_replacemethod(c, as_method(placeholder_paint), "paint", ATOMTYPE_CANT, 0);
}

/* A double-click on an inlet or outlet box reveals the box that holds its
   patcher. */
void reveal_holding_box(t_object *box)
{
    object_show(1, &box, nullptr);
}

void start()
{
    editor_install_text_drawing();
    editor_install_cord_painting();
    give_placeholder_its_look();
    editor_install_iolet_box_painting();
    editor_install_object_box_painting();
    editor_install_box_context_menu();
    jinoutlet_setreveal(reveal_holding_box);
}

} // namespace

void editor_init(void)
{
    std::call_once(s_started, start);
}
