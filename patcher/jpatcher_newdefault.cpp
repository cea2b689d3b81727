/*
 * The new untitled patcher of File > New, made from the default template
 * when one is set, else empty: unlocked, named with the next
 * untitled window name, shown, and its load bangs run.  Without the
 * window layer's names (the showing hooks) it is named "Untitled".
 */
#include "jpatcher_vis.h"

#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/templates.h"

t_object *jpatcher_newdefault(void)
{
    auto *patcher = templates_loaddefault(_sym_(box));
    if (!patcher)
        patcher = static_cast<t_object *>(object_new_typed(_sym_(nobox), _sym_(jpatcher), 0, nullptr));
    if (!patcher)
        return nullptr;
    const auto &hooks = vyl::patcher::showing_hooks();
    object_attr_setsym(patcher, _sym_(name), hooks.nextuntitled ? hooks.nextuntitled() : gensym("Untitled"));
    object_attr_setlong(patcher, _sym_(locked), 0);
    object_method(patcher, _sym_(vis));
    jpatcher_loadbang(patcher);
    return patcher;
}
