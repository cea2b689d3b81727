/*
 * A box's path: the ids of the boxes that hold it, from the top-level
 * patcher down, joined by "::" and ended by the box's own id.  A level
 * whose patcher is an instance of a multi-instance object adds ".N".
 * Saved parameter mappings, snapshots and the workspace name boxes this
 * way, so the path must survive saving and reading.
 */
#include <string>
#include <vector>

#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

/* Nesting is short; the bound guards a holder chain looped by hand. */
constexpr int k_max_levels = 4096;

struct Holder {
    t_object *box = nullptr;
    long instance = 0; /* 0: none */
};

t_object *box_of(t_object *object)
{
    t_object *box = nullptr;
    if (object)
        object_obex_lookup(object, _sym_(pound_B), &box);
    return box;
}

/* The box that holds the patcher, with the instance number when the
   patcher is one instance of its owner. */
Holder holder_of(t_object *patcher)
{
    Holder h;
    t_object *owner = nullptr;
    object_method(patcher, gensym("getassoc"), &owner);
    if (owner && zgetfn(owner, gensym("getindex"))) {
        auto n = reinterpret_cast<intptr_t>(object_method(owner, gensym("getindex"), patcher));
        h.instance = n > 0 ? static_cast<long>(n) : 0;
        h.box = box_of(owner);
    } else if (owner) {
        h.box = box_of(object_attr_getobj(owner, gensym("owner")));
    }
    if (!h.box)
        h.box = jpatcher_get_box(patcher);
    return h;
}

} // namespace

t_symbol *jbox_get_boxpath(t_object *box)
{
    t_symbol *id = jbox_get_id(box);
    if (!id)
        return _sym_(nothing);
    std::vector<std::string> levels;
    t_object *patcher = jbox_get_patcher(box);
    for (int depth = 0; patcher && depth < k_max_levels; ++depth) {
        Holder h = holder_of(patcher);
        t_symbol *holder_id = jbox_get_id(h.box);
        if (!h.box || !holder_id || holder_id == _sym_(nothing))
            break;
        std::string part = holder_id->s_name;
        if (h.instance)
            part += "." + std::to_string(h.instance);
        levels.push_back(part);
        patcher = jbox_get_patcher(h.box);
    }
    std::string path;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        path += *level + "::";
    return gensym((path + id->s_name).c_str());
}
