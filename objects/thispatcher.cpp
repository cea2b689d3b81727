/*
 * "thispatcher": forwards every message it receives to the patcher that
 * holds it, on the main thread, and lends the patcher its two outlets for
 * the replies while the patcher handles one.  The instance being served
 * sits on a per-thread stack, so nested forwarding restores the outer one
 * and a patcher's reply on the main thread never finds the outlets of an
 * instance serving elsewhere.  A forwarded message may free the
 * forwarding instance ("script delete", closing its window): the instance
 * leaves every stack entry as it is freed, and nothing touches it after
 * the patcher has answered.  In old patcher text the newest instance is
 * "#Q", which receives its window state until "end".
 */
#include <vector>

#include "objects_internal.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/thispatcher.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

struct Thispatcher {
    t_object ob;
    t_object *patcher;
    t_outlet *left;  /* window information replies */
    t_outlet *right; /* path replies */
    short savewindow;
};

t_class *s_thispatcher_class = nullptr;

/* Innermost last; an entry of a freed instance is null. */
thread_local std::vector<Thispatcher *> t_serving;

t_symbol *pound_Q()
{
    static t_symbol *const s = gensym("#Q");
    return s;
}

Thispatcher *serving()
{
    return t_serving.empty() ? nullptr : t_serving.back();
}

void *thispatcher_new(void)
{
    auto *x = static_cast<Thispatcher *>(object_alloc(s_thispatcher_class));
    if (!x)
        return nullptr;
    x->patcher = _sym_(pound_P)->s_thing;
    x->right = outlet_new(x, nullptr);
    x->left = outlet_new(x, nullptr);
    x->savewindow = 0;
    pound_Q()->s_thing = &x->ob;
    return x;
}

void thispatcher_free(Thispatcher *x)
{
    if (pound_Q()->s_thing == &x->ob)
        pound_Q()->s_thing = nullptr;
    for (Thispatcher *&entry : t_serving)
        if (entry == x)
            entry = nullptr;
}

void forward_now(Thispatcher *x, t_symbol *s, short argc, t_atom *argv)
{
    t_object *patcher = x->patcher;
    if (!patcher)
        return;
    static t_symbol *const bgcolor = gensym("bgcolor");
    static t_symbol *const locked_bgcolor = gensym("locked_bgcolor");
    t_serving.push_back(x);
    typedmess(patcher, s == bgcolor ? locked_bgcolor : s, argc, argv);
    t_serving.pop_back();
}

/* Messages that close, replace or rebuild the patcher run after the
   current event, so the instance is not freed inside its own method; so
   does "window" from a patch, whose changes must wait for the window.
   Old patcher text sends "window" to "#Q" while it is read: that runs at
   once, on the instance it builds. */
bool must_queue(Thispatcher *x, t_symbol *s)
{
    static t_symbol *const window = gensym("window");
    static t_symbol *const replace = gensym("replace");
    if (s == window)
        return pound_Q()->s_thing != &x->ob;
    return s == _sym_(wclose) || s == replace || s == _sym_(patcher);
}

void thispatcher_anything(Thispatcher *x, t_symbol *s, long argc, t_atom *argv)
{
    if (must_queue(x, s))
        defer_low(x, as_method(forward_now), s, short(argc), argv);
    else
        defer_medium(x, as_method(forward_now), s, short(argc), argv);
}

void thispatcher_savewindow(Thispatcher *x, t_atom_long on)
{
    x->savewindow = short(on != 0);
}

void thispatcher_end(Thispatcher *)
{
    pound_Q()->s_thing = nullptr;
}

/* The patcher that shows the tabs: the top patcher when tabs live in its
   window, else the parent, else the patcher itself. */
t_object *tab_host(t_object *patcher)
{
    t_object *host = object_attr_getlong(patcher, gensym("showontab")) == 2 ? jpatcher_get_toppatcher(patcher)
                                                                            : jpatcher_get_parentpatcher(patcher);
    return host ? host : patcher;
}

void thispatcher_setactivetab(Thispatcher *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || !x->patcher)
        return;
    t_object *host = tab_host(x->patcher);
    t_object *tab = nullptr;
    if (atom_gettype(argv) == ATOMTYPE_LONG)
        tab = static_cast<t_object *>(object_method(host, gensym("gettabpatcherbyindex"),
                                                    reinterpret_cast<void *>(atom_getlong(argv))));
    else if (atom_gettype(argv) == ATOMTYPE_SYM)
        tab = static_cast<t_object *>(object_method(host, gensym("gettabpatcherbyname"), atom_getsym(argv)));
    if (t_object *view = tab ? jpatcher_get_firstview(tab) : nullptr)
        object_method(view, gensym("showtab"));
}

void thispatcher_save(Thispatcher *x, t_binbuf *b)
{
    binbuf_vinsert(b, "ss", _sym_(pound_N), gensym("thispatcher"));
    if (x->savewindow) {
        object_method(x->patcher, gensym("savewindow"), b, pound_Q());
        binbuf_vinsert(b, "ssl", pound_Q(), gensym("savewindow"), 1);
    }
    binbuf_vinsert(b, "ss", pound_Q(), gensym("end"));
}

void thispatcher_assist(Thispatcher *, void *, long io, long index, char *text)
{
    const char *what = io == 1 ? " Messages (write,dispose,etc.) to Send to Patcher"
                       : index == 0 ? " Output From window info Messages"
                                    : " Pathname If patcher Is a File";
    strncpy_zero(text, str_tr(what), vyl::objects::kAssistSize);
}

} // namespace

void *thispatcher_getoutlet1(void)
{
    Thispatcher *x = serving();
    return x ? x->left : nullptr;
}

void *thispatcher_getoutlet2(void)
{
    Thispatcher *x = serving();
    return x ? x->right : nullptr;
}

void thispatcher_initclass(void)
{
    t_class *c = class_new("thispatcher", as_method(thispatcher_new), as_method(thispatcher_free),
                           sizeof(Thispatcher), nullptr, 0);
    class_addmethod(c, as_method(thispatcher_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(thispatcher_savewindow), "savewindow", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(thispatcher_end), "end", 0);
    class_addmethod(c, as_method(thispatcher_setactivetab), "setactivetab", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(thispatcher_save), "save", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(thispatcher_assist), "assist", ATOMTYPE_CANT, 0);
    s_thispatcher_class = vyl::objects::register_box_class(c);
}
