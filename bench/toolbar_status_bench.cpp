// The status of every item of a toolbar, as a toolbar's update pass asks
// it walking the items in order: each item's command asks its target whether it is enabled and reads
// its check state.  Toolbars of 200 and 400 command items whose target
// answers "updatecommand"; the pass over 400 may cost at most 2.2 times
// the pass over 200 (each item costs the same, whatever the toolbar's
// length).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jtoolbar.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

struct Target {
    t_object ob;
};

t_object *target()
{
    static t_object *made = [] {
        t_class *c = class_new("toolbarbenchtarget", nullptr, nullptr, sizeof(Target), nullptr, 0);
        class_addmethod(c, as_method(+[](Target *, t_symbol *, t_atom_long *) -> void * {
                            return reinterpret_cast<void *>(1);
                        }),
                        "updatecommand", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        auto *x = static_cast<t_object *>(object_alloc(c));
        gensym("toolbarbench")->s_thing = x;
        return x;
    }();
    return made;
}

/* A toolbar of n commands of its own, made once. */
t_jtoolbar *toolbar_of(long n)
{
    startup_application();
    jmenu_init();
    const std::string name = "benchbar" + std::to_string(n);
    if (t_jtoolbar *made = jtoolbar_lookup(gensym(name.c_str())))
        return made;
    std::vector<t_atom> names(static_cast<size_t>(n));
    t_symbol *e = gensym("");
    for (long i = 0; i < n; ++i) {
        t_symbol *id = gensym((name + "_" + std::to_string(i)).c_str());
        jcommand_new(id, id, gensym("toolbarbench"), nullptr, e, e, e, e, 0, 0, nullptr, nullptr, nullptr, nullptr, e, e,
                     0, nullptr);
        atom_setsym(&names[static_cast<size_t>(i)], id);
    }
    return jtoolbar_new(gensym(name.c_str()), n, names.data());
}

void BM_ToolbarStatus(benchmark::State &state)
{
    t_jtoolbar *bar = toolbar_of(state.range(0));
    t_object *owner = target();
    struct Pass {
        t_object *owner;
        long enabled;
    };
    for (auto _ : state) {
        Pass pass = {owner, 0};
        jtoolbar_funall(bar, as_method(+[](t_jtoolbaritem *item, Pass *p) {
                            long on = 0, checked = 0;
                            jtoolbaritem_getstatus(item, p->owner, &checked, &on);
                            p->enabled += on;
                        }),
                        &pass);
        benchmark::DoNotOptimize(pass.enabled);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToolbarStatus)->Arg(200)->Arg(400);

} // namespace
