/*
 * Box paths ("obj-3::obj-7", "obj-3.2::obj-7"): the path of a patcher,
 * taken from the box that holds it or from the box of the object that
 * owns it, and resolving a path back to a box from a patcher down.  And
 * finding a patcher's file again after it moved along the search path.
 */
#include <cstdio>
#include <cstring>

#include "jpatcher_names.h"
#include "vyl/internal/types.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/defer.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/symbol.h"

using vyl::patcher::as_patcher;

namespace {

constexpr size_t k_boxpath_size = 2048;
/* The folder number that stands for "no real folder". */
constexpr short k_no_folder = 32767;

t_object *box_of(t_object *object)
{
    t_object *box = nullptr;
    if (object)
        object_obex_lookup(object, _sym_(pound_B), &box);
    return box;
}

/* The patcher's queued reaction to its file having moved. */
void file_moved(t_object *patcher, t_symbol *, short, t_atom *)
{
    if (zgetfn(patcher, gensym("filechanged")))
        object_method(patcher, gensym("filechanged"));
}

} // namespace

t_symbol *jpatcher_get_boxpath(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return _sym_(nothing);
    if (x->p_box)
        return jbox_get_boxpath(x->p_box);
    t_object *owner = x->p_assoc;
    if (!owner)
        return _sym_(nothing);
    t_object *box = box_of(owner);
    if (!box)
        box = box_of(object_attr_getobj(owner, gensym("owner")));
    if (!box)
        return _sym_(nothing);
    t_symbol *path = jbox_get_boxpath(box);
    if (!zgetfn(owner, gensym("getindex")))
        return path;
    auto n = reinterpret_cast<intptr_t>(object_method(owner, gensym("getindex"), patcher));
    if (n < 0)
        return path;
    char text[k_boxpath_size];
    if (std::snprintf(text, sizeof text, "%s.%lld", path->s_name, static_cast<long long>(n)) >=
        static_cast<int>(sizeof text))
        return _sym_(nothing); // a cut path would name another box
    return gensym(text);
}

t_object *jpatcher_resolvebox_boxpath_symarray(t_object *patcher, t_symbol **parts)
{
    if (!as_patcher(patcher) || !parts || !parts[0])
        return nullptr;
    t_object *current = patcher;
    for (size_t k = 0;; ++k) {
        t_object *instance = nullptr;
        t_object *box = vyl::patcher::getboxfromid_ex(current, parts[k], &instance);
        if (!box || !parts[k + 1])
            return box;
        current = instance ? instance : jpatcher_subpatcherfrombox_withindex(box, 0);
        if (!current)
            return nullptr;
    }
}

t_object *jpatcher_resolvebox_boxpath(t_object *patcher, t_symbol *path)
{
    if (!as_patcher(patcher) || !path)
        return nullptr;
    if (t_object *box = jpatcher_getboxfromid(patcher, path))
        return box;
    t_symbol **parts = nullptr;
    vyl::patcher::split_path(path, &parts);
    t_object *box = parts ? jpatcher_resolvebox_boxpath_symarray(patcher, parts) : nullptr;
    sysmem_freeptr(parts);
    return box;
}

t_object *jpatcher_resolveobj_boxpath(t_object *patcher, t_symbol *path)
{
    t_object *box = jpatcher_resolvebox_boxpath(patcher, path);
    return box ? jbox_get_object(box) : nullptr;
}

long jpatcher_resolvepath(t_object *patcher, short folder)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_filename || x->p_filename == _sym_(nothing))
        return 0;
    char name[4096];
    if (std::snprintf(name, sizeof name, "%s", x->p_filename->s_name) >= static_cast<int>(sizeof name))
        return 0;
    t_pathid found = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &found, &type, nullptr, 0) != 0)
        return 0;
    jpatcher_filename(patcher, name, static_cast<short>(found));
    if (found == k_no_folder || found == folder)
        return 0;
    defer_low(patcher, as_method(file_moved), nullptr, 0, nullptr);
    return 1;
}
