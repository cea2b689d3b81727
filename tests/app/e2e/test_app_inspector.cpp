// What the test build adds for the inspector's scenarios: an object box
// "tinspectorof NAME X Y [SEARCH]" that, once its patcher has loaded,
// makes an inspector box of the boxes of the same patcher whose scripting
// names begin with NAME (the inspector's own maker names its inspectees;
// a file cannot), at X Y, 360 by 120, editing them as boxes (undoable in
// their patcher), on the all tab narrowed by SEARCH when given; and an
// object box "tdrawerinspector NAME" that, once its patcher is shown,
// selects those boxes in its view and chooses the sidebar's "Inspector"
// tab, as the sidebar's tab bar will, in a sidebar 320 pixels wide; and
// "tdrawertab TAB", which chooses the sidebar's tab of that name with
// nothing selected.
#include "test_app_inspector.h"

#include <cstring>
#include <vector>

#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/attr_args.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/patcherview.h"
#include "vyl/translation.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace {

t_class *s_inspectorof = nullptr;

struct InspectorOf {
    t_object ob;
    t_object *patcher;
    t_symbol *prefix, *search;
    t_symbol *tab; // the sidebar's tab to choose
    double x, y;
};

std::vector<t_object *> inspector_targets(t_object *patcher, t_symbol *prefix)
{
    std::vector<t_object *> found;
    const size_t length = std::strlen(prefix->s_name);
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        if (jbox_get_varname(b) && std::strncmp(jbox_get_varname(b)->s_name, prefix->s_name, length) == 0 && length)
            found.push_back(b);
    return found;
}

void make_inspector(InspectorOf *x)
{
    std::vector<t_object *> targets = inspector_targets(x->patcher, x->prefix);
    if (targets.empty())
        return;
    t_dictionary *extra = dictionary_new();
    t_atom rect[4];
    atom_setfloat(rect, x->x);
    atom_setfloat(rect + 1, x->y);
    atom_setfloat(rect + 2, 360);
    atom_setfloat(rect + 3, 120);
    dictionary_appendatoms(extra, gensym("patching_rect"), 4, rect);
    dictionary_appendlong(extra, gensym("boxtarget"), 1);
    t_object *made = jinspector_makebox(x->patcher, long(targets.size()), targets.data(), extra);
    object_free(extra);
    auto *inspector = reinterpret_cast<t_jinspector *>(made);
    if (!inspector)
        return;
    inspector->searchtext = x->search;
    jinspector_selectview(inspector, 3);
}

void inspectorof_loadbang(InspectorOf *x)
{
    x->patcher = nullptr;
    object_obex_lookup(x, gensym("#P"), &x->patcher);
    if (x->patcher)
        defer_low(x, as_method(make_inspector), nullptr, 0, nullptr);
}

void *inspectorof_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<InspectorOf *>(object_alloc(s_inspectorof));
    x->prefix = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : gensym("target");
    x->x = argc > 1 ? atom_getfloat(argv + 1) : 20;
    x->y = argc > 2 ? atom_getfloat(argv + 2) : 20;
    x->search = argc > 3 && atom_gettype(argv + 3) == ATOMTYPE_SYM ? atom_getsym(argv + 3) : gensym("");
    return x;
}

/* ---- The sidebar's Inspector tab ---- */

t_class *s_drawerinspector = nullptr;

void open_drawer(InspectorOf *x)
{
    t_object *view = x->patcher ? jpatcher_get_firstview(x->patcher) : nullptr;
    if (!view)
        return;
    std::vector<t_object *> targets = inspector_targets(x->patcher, x->prefix);
    std::vector<t_atom> atoms(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        atom_setobj(&atoms[i], targets[i]);
    object_attr_setvalueof(view, gensym("selectedboxes"), long(atoms.size()), atoms.data());
    // The sidebar as wide as a person left it.
    t_object *drawer = object_attr_getobj(view, gensym("drawercontroller"));
    object_attr_setlong(drawer, gensym("drawerwidth"), 320);
    drawercontroller_clicked(drawer, x->tab);
}

void drawerinspector_loadbang(InspectorOf *x)
{
    x->patcher = nullptr;
    object_obex_lookup(x, gensym("#P"), &x->patcher);
    if (x->patcher)
        defer_low(x, as_method(open_drawer), nullptr, 0, nullptr);
}

void *drawerinspector_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<InspectorOf *>(object_alloc(s_drawerinspector));
    x->prefix = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : gensym("target");
    x->tab = gensym_tr("Inspector");
    return x;
}

t_class *s_drawertab = nullptr;

void *drawertab_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<InspectorOf *>(object_alloc(s_drawertab));
    x->prefix = gensym("");
    x->tab = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? symbol_tr(atom_getsym(argv)) : gensym_tr("Inspector");
    return x;
}

} // namespace

void test_app_inspector_init()
{
    s_inspectorof = class_new("tinspectorof", as_method(inspectorof_new), nullptr, sizeof(InspectorOf), nullptr,
                              ATOMTYPE_GIMME, 0);
    class_addmethod(s_inspectorof, as_method(inspectorof_loadbang), "loadbang", 0);
    class_register(gensym("box"), s_inspectorof);
    s_drawerinspector = class_new("tdrawerinspector", as_method(drawerinspector_new), nullptr, sizeof(InspectorOf),
                                  nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(s_drawerinspector, as_method(drawerinspector_loadbang), "loadbang", 0);
    class_register(gensym("box"), s_drawerinspector);
    s_drawertab = class_new("tdrawertab", as_method(drawertab_new), nullptr, sizeof(InspectorOf), nullptr,
                            ATOMTYPE_GIMME, 0);
    class_addmethod(s_drawertab, as_method(drawerinspector_loadbang), "loadbang", 0);
    class_register(gensym("box"), s_drawertab);
}
