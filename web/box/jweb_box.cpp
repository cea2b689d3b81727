/*
 * The web view box "jweb" while no page engine draws into boxes: it keeps
 * the history of the addresses it is asked to "read" (going "back" and
 * "forward" through it), tells its clients "onloadend" at the next queue
 * pass after each read, keeps any other message as the page's last, and
 * paints its address over "web view: not available yet".
 */
#include <string>
#include <vector>

#include "vyl/atom.h"
#include "vyl/attribute.h"
#include "vyl/atom_format.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/internal/web_box.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_view.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/qelem.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

struct PageState {
    std::vector<std::string> history;
    size_t current = 0; // index into history; history.size() when empty
    std::string lastmessage;
};

struct t_jweb {
    t_jbox box;
    PageState *page;
    t_qelem *loaded;
};

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

void tell_loaded(t_jweb *x)
{
    object_notify(&x->box.b_ob, sym("onloadend"), nullptr);
}

void show(t_jweb *x)
{
    jbox_redraw(&x->box);
    qelem_set(x->loaded);
}

void jweb_read(t_jweb *x, t_symbol *address)
{
    PageState &p = *x->page;
    if (!p.history.empty())
        p.history.resize(p.current + 1); // a new address ends the forward list
    p.history.push_back(address ? address->s_name : "");
    p.current = p.history.size() - 1;
    show(x);
}

void jweb_back(t_jweb *x)
{
    if (x->page->history.empty() || x->page->current == 0)
        return;
    x->page->current--;
    show(x);
}

void jweb_forward(t_jweb *x)
{
    if (x->page->current + 1 >= x->page->history.size())
        return;
    x->page->current++;
    show(x);
}

void jweb_canback(t_jweb *x, char *flag)
{
    if (flag)
        *flag = !x->page->history.empty() && x->page->current > 0;
}

void jweb_canforward(t_jweb *x, char *flag)
{
    if (flag)
        *flag = x->page->current + 1 < x->page->history.size();
}

void jweb_nothing(t_jweb *)
{
}

/* Everything else is the page's: the last one is kept. */
void jweb_anything(t_jweb *x, t_symbol *s, long argc, t_atom *argv)
{
    long size = 0;
    char *text = nullptr;
    atom_gettext(argc, argv, &size, &text, 0);
    x->page->lastmessage = std::string(s ? s->s_name : "") + (text && *text ? " " : "") + (text ? text : "");
    if (text)
        sysmem_freeptr(text);
}

void jweb_paint(t_jweb *x, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r;
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, view, &r) != KERNEL_ERR_NONE)
        return;
    const t_jrgba background = {1, 1, 1, 1}, ink = {0.2, 0.2, 0.2, 1};
    jgraphics_set_source_jrgba(g, &background);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
    jgraphics_set_source_jrgba(g, &ink);
    jgraphics_select_font_face(g, "Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL);
    jgraphics_set_font_size(g, 12);
    jgraphics_move_to(g, 8, 20);
    jgraphics_show_text(g, jweb_address(&x->box.b_ob));
    jgraphics_move_to(g, 8, 40);
    jgraphics_show_text(g, "web view: not available yet");
}

void *jweb_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_jweb *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, BOXFLAG_NOBORDER, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->page = new PageState;
    x->loaded = qelem_new(x, as_method(tell_loaded));
    jbox_ready(&x->box);
    return x;
}

void jweb_free(t_jweb *x)
{
    if (x->loaded)
        qelem_free(x->loaded);
    delete x->page;
    jbox_free(&x->box);
}

} // namespace

const char *jweb_address(t_object *box)
{
    if (!box || object_classname(box) != sym("jweb"))
        return "";
    const PageState &p = *reinterpret_cast<t_jweb *>(box)->page;
    return p.current < p.history.size() ? p.history[p.current].c_str() : "";
}

const char *jweb_lastmessage(t_object *box)
{
    if (!box || object_classname(box) != sym("jweb"))
        return "";
    return reinterpret_cast<t_jweb *>(box)->page->lastmessage.c_str();
}

void cweb_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("jweb", as_method(jweb_new), as_method(jweb_free), sizeof(t_jweb), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_NOBORDER);
    class_addmethod(c, as_method(jweb_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_read), "read", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(jweb_back), "back", 0);
    class_addmethod(c, as_method(jweb_forward), "forward", 0);
    class_addmethod(c, as_method(jweb_canback), "canback", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_canforward), "canforward", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jweb_nothing), "findnextclicked", 0);
    class_addmethod(c, as_method(jweb_nothing), "findprevclicked", 0);
    class_addmethod(c, as_method(jweb_anything), "anything", ATOMTYPE_GIMME, 0);
    class_register(sym("box"), c);
    s_class = c;
}
