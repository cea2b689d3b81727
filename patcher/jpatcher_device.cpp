/*
 * The device patcher's own step at the end of its construction: a frozen
 * device (a device file whose patcher came out of a collective) is
 * unfrozen once its load is over, its files written out where they can be
 * edited, through the start-up's unfreeze of a device; and the message
 * "resolveconflicts", which opens the projects' window of the conflicts
 * between the device's files and the disk.
 */
#include "jpatcher_messages.h"
#include "vyl/defer.h"
#include "vyl/internal/class.h"
#include "vyl/internal/device_load.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

long (*s_unfreeze)(t_object *collective, t_object *patcher) = nullptr;
void (*s_resolveconflicts)(t_object *patcher) = nullptr;

void msg_resolveconflicts(t_jpatcher *x)
{
    if (s_resolveconflicts)
        s_resolveconflicts(&x->p_ob);
}

void unfreeze_later(t_object *patcher, t_symbol *, short, t_atom *)
{
    jpatcher_unfreeze(patcher);
}

} // namespace

namespace vyl::patcher {

void device_constructed(t_jpatcher *x)
{
    t_atom_long frozen = 0;
    if (!fileutils_get_avyd_info() || !fileutils_is_lowload_avyd(&x->p_ob) || !x->p_collective ||
        object_obex_lookuplong(&x->p_ob, gensym("frozen"), &frozen) != KERNEL_ERR_NONE || !frozen)
        return;
    defer_low(&x->p_ob, as_method(unfreeze_later), nullptr, 0, nullptr);
}

void device_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_resolveconflicts), "resolveconflicts", 0);
}

} // namespace vyl::patcher

long jpatcher_unfreeze(t_object *patcher)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    if (!x || !x->p_collective || !s_unfreeze)
        return -1;
    return s_unfreeze(x->p_collective, patcher);
}

void jpatcher_set_unfreeze_hook(long (*unfreeze)(t_object *collective, t_object *patcher))
{
    s_unfreeze = unfreeze;
}

void jpatcher_set_resolveconflicts_hook(void (*show)(t_object *patcher))
{
    s_resolveconflicts = show;
}
