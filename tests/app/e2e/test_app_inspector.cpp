// What the test build adds for the inspector's scenario: an object box
// "tinspectorof" that, once its patcher has loaded, makes an inspector box
// of the box named "target" in the same patcher (the inspector's own maker
// names its inspectees; a file cannot) at 20 20, 360 by 240, showing the
// all tab.
#include "test_app_inspector.h"

#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jinspector.h"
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
};

t_object *inspector_target(t_object *patcher, t_symbol *name)
{
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        if (jbox_get_varname(b) == name)
            return b;
    return nullptr;
}

void make_inspector(InspectorOf *x)
{
    t_object *target = inspector_target(x->patcher, gensym("target"));
    if (!target)
        return;
    t_dictionary *extra = dictionary_new();
    t_atom rect[4];
    atom_setfloat(rect, 20);
    atom_setfloat(rect + 1, 20);
    atom_setfloat(rect + 2, 360);
    atom_setfloat(rect + 3, 240);
    dictionary_appendatoms(extra, gensym("patching_rect"), 4, rect);
    t_object *made = jinspector_makebox(x->patcher, 1, &target, extra);
    object_free(extra);
    if (made)
        jinspector_selectview(reinterpret_cast<t_jinspector *>(made), 3);
}

void inspectorof_loadbang(InspectorOf *x)
{
    x->patcher = nullptr;
    object_obex_lookup(x, gensym("#P"), &x->patcher);
    if (x->patcher)
        defer_low(x, as_method(make_inspector), nullptr, 0, nullptr);
}

void *inspectorof_new()
{
    return object_alloc(s_inspectorof);
}

} // namespace

void test_app_inspector_init()
{
    s_inspectorof = class_new("tinspectorof", as_method(inspectorof_new), nullptr, sizeof(InspectorOf), nullptr, 0);
    class_addmethod(s_inspectorof, as_method(inspectorof_loadbang), "loadbang", 0);
    class_register(gensym("box"), s_inspectorof);
}
