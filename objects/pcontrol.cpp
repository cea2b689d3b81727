/*
 * "pcontrol": controls the subpatchers connected to its outlet (open,
 * close, enable) and opens patcher files by name or a class's help.  Every
 * action runs on the main thread after the current event, in the order
 * the messages came.
 */
#include <vector>

#include "objects_internal.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/internal/thispatcher.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/pathobject.h"

namespace {

struct Pcontrol {
    t_object ob;
    t_outlet *outlet;
    t_object *patcher;
};

t_class *s_pcontrol_class = nullptr;

void *pcontrol_new(void)
{
    auto *x = static_cast<Pcontrol *>(object_alloc(s_pcontrol_class));
    if (!x)
        return nullptr;
    x->outlet = outlet_new(x, nullptr);
    x->patcher = _sym_(pound_P)->s_thing;
    return x;
}

/* The patchers whose inlets the outlet reaches: owners of a patcher's
   class; every other destination is left alone.  Walked here rather than
   through outlet_msg, which hands the atoms to the method as they are,
   while a patcher's "setrock" takes its two numbers as words. */
std::vector<t_object *> connected_patchers(Pcontrol *x)
{
    t_symbol *patcher_class = x->patcher ? object_classname(x->patcher) : gensym("jpatcher");
    std::vector<t_object *> out;
    for (t_dll *r = x->outlet->o_dll; r; r = r->d_next) {
        if (!r->d_x || object_class(r->d_x) != inlet_getclass())
            continue;
        t_object *owner = static_cast<t_inlet *>(r->d_x)->i_owner;
        if (owner && object_classname_compare(owner, patcher_class))
            out.push_back(owner);
    }
    return out;
}

void open_by_name(t_symbol *s, long argc, t_atom *argv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM || !g_objects_hooks.nameload)
        return;
    static t_symbol *const shroud = gensym("shroud");
    static t_symbol *const loadunique = gensym("loadunique");
    char name[MAX_PATH_CHARS];
    strncpy_zero(name, atom_getsym(argv)->s_name, MAX_PATH_CHARS);
    g_objects_hooks.nameload(name, short(argc - 1), argv + 1, short(s != shroud), s == loadunique ? 1 : 0);
}

void run(Pcontrol *x, t_symbol *s, short argc, t_atom *argv)
{
    if (s == _sym_(enable)) {
        t_atom_long value = argc > 0 ? atom_getlong(argv) : 0;
        t_atom_long deep = argc > 1 ? atom_getlong(argv + 1) : 0;
        for (t_object *patcher : connected_patchers(x))
            object_method(patcher, gensym("setrock"), reinterpret_cast<void *>(value), reinterpret_cast<void *>(deep));
    } else if (s == _sym_(open)) {
        for (t_object *patcher : connected_patchers(x))
            object_method(patcher, _sym_(dblclick));
    } else if (s == _sym_(close)) {
        for (t_object *patcher : connected_patchers(x))
            object_method(patcher, _sym_(wclose));
    } else if (s == _sym_(help)) {
        if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM)
            classname_openhelp(atom_getsym(argv)->s_name);
    } else {
        open_by_name(s, argc, argv);
    }
}

void pcontrol_queue(Pcontrol *x, t_symbol *s, long argc, t_atom *argv)
{
    defer_low(x, as_method(run), s, short(argc), argv);
}

void pcontrol_assist(Pcontrol *, void *, long io, long, char *text)
{
    strncpy_zero(text,
                 str_tr(io == 1 ? " Control Message to Send to Patcher Window"
                                : " Connect to Inlet of Patcher to be Controlled"),
                 vyl::objects::kAssistSize);
}

} // namespace

void pcontrol_initclass(void)
{
    t_class *c = class_new("pcontrol", as_method(pcontrol_new), nullptr, sizeof(Pcontrol), nullptr, 0);
    for (const char *selector : {"enable", "open", "close", "load", "shroud", "loadunique", "help"})
        class_addmethod(c, as_method(pcontrol_queue), selector, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pcontrol_assist), "assist", ATOMTYPE_CANT, 0);
    s_pcontrol_class = vyl::objects::register_box_class(c);
}
