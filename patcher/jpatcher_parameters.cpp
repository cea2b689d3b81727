/*
 * The patcher's side of parameters: which patcher holds the parameter hub
 * of a tree and which outside host device it runs in, and handing a
 * document's "parameters" and "parameter_map" to the parameter library on
 * paste and taking them back on save.  The parameter library sits above
 * the patcher and fills the hooks at start-up; without it both keys are
 * carried through unread.
 */

#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_kinds.h"

namespace vyl::patcher {
namespace {

t_jpatcher_parameter_hooks s_hooks = {};

t_object *plugdevice_of(t_object *patcher)
{
    t_object *device = nullptr;
    object_obex_lookup(patcher, gensym("##plugdevice##"), &device);
    return device;
}

/* The patcher's numbered arguments ("#1", "#2" ...) in every entry. */
void replace_arguments(t_jpatcher *x, t_dictionary *d)
{
    long argc = 0;
    t_atom *argv = nullptr;
    if (object_attr_getvalueof(&x->p_ob, gensym("arguments"), &argc, &argv) != KERNEL_ERR_NONE || argc <= 0) {
        sysmem_freeptr(argv);
        return;
    }
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    // An argument that is not there leaves its marker, so that no text is lost.
    for (long k = 0; k < count; ++k) {
        long was = 0;
        t_atom *before = nullptr;
        dictionary_replaceargs(d, keys[k], argc, argv, '#', 1, &was, &before);
        sysmem_freeptr(before);
    }
    if (keys)
        dictionary_freekeys(d, count, keys);
    sysmem_freeptr(argv);
}

bool reads_parameters(t_jpatcher *x)
{
    return s_hooks.get_hub_for_patcher && jpatcher_get_hubholder(&x->p_ob) == &x->p_ob;
}

} // namespace

bool parameters_keeps(t_jpatcher *x, t_symbol *key)
{
    return (key == gensym("parameters") || key == gensym("parameter_map")) && reads_parameters(x);
}

void parameters_paste(t_jpatcher *x, t_dictionary *d)
{

    if (!reads_parameters(x))
        return;
    t_object *parameters = nullptr;
    if (dictionary_hasentry(d, gensym("parameters"))) {
        if (dictionary_getdictionary(d, gensym("parameters"), &parameters) != KERNEL_ERR_NONE || !parameters) {
            object_error(&x->p_ob, "\"parameters\" is not a dictionary: left out");
            parameters = nullptr;
        }
    }
    if (parameters) {
        t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(parameters));
        replace_arguments(x, copy);
        if (t_object *hub = s_hooks.get_hub_for_patcher(&x->p_ob, 1))
            object_method(hub, gensym("restorefromdictionary"), copy);
        object_free(copy);
    }
    // Mappings name parameters by their long names, which the document
    // keeps even where no "parameters" came with it.
    if (s_hooks.map_fromdictionary_direct && dictionary_hasentry(d, gensym("parameter_map")))
        s_hooks.map_fromdictionary_direct(&x->p_ob, d, 0);
}

void parameters_write(t_jpatcher *x, t_dictionary *d)
{
    if (!s_hooks.get_hub_for_patcher)
        return;
    // The hub the patcher holds itself: also one it made while it was read
    // on its own, before it came to sit inside another tree.
    t_object *hub = nullptr;
    if (object_obex_lookup(&x->p_ob, gensym("_parameter_hub"), &hub) == KERNEL_ERR_NONE && hub)
        object_method(hub, gensym("appendtodictionary"), d);
    if (s_hooks.map_appendtodictionary && jpatcher_get_toppatcher(&x->p_ob) == &x->p_ob)
        s_hooks.map_appendtodictionary(&x->p_ob, d);
}

const t_jpatcher_parameter_hooks &parameter_hooks()
{
    return s_hooks;
}

} // namespace vyl::patcher

void jpatcher_set_parameter_hooks(const t_jpatcher_parameter_hooks *hooks)
{
    vyl::patcher::s_hooks = hooks ? *hooks : t_jpatcher_parameter_hooks{};
}

t_object *jpatcher_get_hubholder(t_object *patcher)
{
    using namespace vyl::patcher;
    if (!as_patcher(patcher))
        return nullptr;
    // The first patcher up the chain with a plug device; without one the
    // top-level patcher holds the hub.
    t_object *at = patcher;
    t_object *device = plugdevice_of(at);
    for (int depth = 0; !device && depth < 4096; ++depth) {
        t_object *parent = jpatcher_getparentpatcher(at);
        if (!parent || parent == at)
            return at;
        at = parent;
        device = plugdevice_of(at);
    }
    // The outermost patcher of that device.
    for (int depth = 0; depth < 4096; ++depth) {
        t_object *parent = jpatcher_getparentpatcher(at);
        if (!parent || parent == at || plugdevice_of(parent) != device)
            break;
        at = parent;
    }
    return at;
}

void jpatcher_get_plugdevice(t_object *patcher, t_object **device)
{
    if (!device)
        return;
    t_object *holder = jpatcher_get_hubholder(patcher);
    *device = holder ? vyl::patcher::plugdevice_of(holder) : nullptr;
}

t_object *jpatcher_gethub(t_object *patcher)
{
    const auto &hooks = vyl::patcher::s_hooks;
    return hooks.get_hub_for_patcher && vyl::patcher::as_patcher(patcher) ? hooks.get_hub_for_patcher(patcher, 0) : nullptr;
}

long jpatcher_is_in_vyltilde(t_object *patcher)
{
    t_object *device = nullptr;
    jpatcher_get_plugdevice(patcher, &device);
    return device && object_classname(device) == gensym("vyltilde_plugdevice");
}

long jpatcher_is_in_sorn(t_object *patcher)
{
    t_object *device = nullptr;
    jpatcher_get_plugdevice(patcher, &device);
    t_symbol *kind = device ? object_classname(device) : nullptr;
    return kind == gensym("sornowner") || kind == gensym("vfs_device") ? 1 : 0;
}

const t_jpatcher_parameter_hooks *jpatcher_get_parameter_hooks(void)
{
    return &vyl::patcher::s_hooks;
}
