/*
 * The device patcher's own step at the end of its construction: it shows
 * its device file's name, and a frozen device (a device file whose
 * patcher came out of a collective) is unfrozen once its load is over,
 * its files written out where they can be edited, through the start-up's
 * unfreeze of a device; and the message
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
    if (!fileutils_get_avyd_info() || !fileutils_is_lowload_avyd(&x->p_ob))
        return;
    // The window shows the device file's name, not a title its document
    // carried; a frozen device's collective names its main entry after the
    // file, which the patcher's own lookups then find.
    x->p_title = gensym("");
    t_symbol *file = nullptr;
    if (x->p_collective && object_obex_lookupsym(&x->p_ob, gensym("###pluginfilename###"), &file) == KERNEL_ERR_NONE &&
        file)
        object_method(x->p_collective, gensym("renameentry"), nullptr, file);
    t_atom_long frozen = 0;
    if (x->p_collective && object_obex_lookuplong(&x->p_ob, gensym("frozen"), &frozen) == KERNEL_ERR_NONE && frozen)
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
