/*
 * The preset box's link to a "pattrstorage" box of its patcher, named by
 * its scripting name: while the link is in force the box keeps no slots of
 * its own, forwards store, recall, clear, read and write to that object and
 * shows the slots it reports.  A linked box that ends leaves the name set;
 * a box made again under that name is linked at the next use.
 */
#include "preset_box.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/defer.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/patcherview.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/types.h"
#include "vyl/dictionary.h"

namespace vyl::preset {
namespace {

t_object *named_box(Preset *x, t_symbol *name)
{
    t_object *patcher = jbox_get_patcher(&x->box.b_ob);
    return patcher && name && name != gensym("") ? jpatcher_resolvebox(patcher, name, nullptr) : nullptr;
}

/* Marks the slots the linked object reports as stored. */
void mark_used_slots(Preset *x)
{
    using UsedSlots = t_kernel_err (*)(t_object *, long *, t_atom_long **);
    method m = zgetfn(x->linked, gensym("usedslotlist"));
    if (!m)
        return;
    long count = 0;
    t_atom_long *slots = nullptr;
    if (reinterpret_cast<UsedSlots>(reinterpret_cast<void *>(m))(x->linked, &count, &slots) == KERNEL_ERR_NONE &&
        slots)
        for (long i = 0; i < count; ++i)
            if (Slot *slot = slots[i] > 0 ? expand_to(x, slots[i]) : nullptr)
                slot->stored = 1;
    sysmem_freeptr(slots);
}

bool link_to(Preset *x, t_symbol *name)
{
    t_object *box = named_box(x, name);
    if (!box)
        return false;
    object_attach_byptr_register(x, box, gensym("box"));
    x->pattrstorage = name;
    x->linked = jbox_get_object(box);
    mark_used_slots(x);
    return true;
}

} // namespace

bool link_in_force(Preset *x)
{
    if (!x->pattrstorage || x->pattrstorage == gensym(""))
        return false;
    return x->linked || link_to(x, x->pattrstorage);
}

void unlink(Preset *x)
{
    if (!x->pattrstorage || x->pattrstorage == gensym(""))
        return;
    if (t_object *box = named_box(x, x->pattrstorage))
        object_detach_byptr(x, box);
    x->pattrstorage = gensym("");
    x->linked = nullptr;
    clear(x, -1);
}

void set_link_name(Preset *x, t_symbol *name)
{
    if (name != gensym("") && jbox_get_patcher(&x->box.b_ob)) {
        unlink(x);
        link_to(x, name);
    } else if (name == gensym("")) {
        unlink(x);
    }
    object_notify(x, gensym("attr_modified"), object_attr_get(&x->box.b_ob, gensym("pattrstorage")));
    jbox_redraw(&x->box);
}

bool link_heard(Preset *x, t_symbol *message, void *sender)
{
    if (!x->linked || !x->pattrstorage || x->pattrstorage == gensym(""))
        return false;
    t_object *box = named_box(x, x->pattrstorage);
    const bool from_link = sender == box || (box && jbox_get_object(box) == sender) || sender == x->linked;
    if (!from_link)
        return false;
    if (message == gensym("slot_modified")) {
        t_symbol *name = x->pattrstorage;
        unlink(x);
        link_to(x, name);
    } else if (message == gensym("free")) {
        object_detach_byptr(x, sender);
        x->linked = nullptr;
    }
    return true;
}

} // namespace vyl::preset
