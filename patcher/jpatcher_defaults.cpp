/*
 * The patcher and the object defaults.  Every patcher is attached to the
 * global defaults store; a changed default (or the end of a transaction of
 * changes) reaches the patcher as a notification, and the patcher gives
 * the new default to itself and to each of its boxes of the class that
 * still hold the old one.  A patcher with a defaults store of its own (its
 * obex entry "defaults") that defines the default keeps out of changes
 * from any other store.
 */
#include "jpatcher_messages.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"

namespace vyl::patcher {
namespace {

t_object *own_store(t_jpatcher *x)
{
    t_object *store = nullptr;
    return object_obex_lookup(x, gensym("defaults"), &store) == KERNEL_ERR_NONE ? store : nullptr;
}

bool has_defaultname(t_object *x, t_symbol *attrname)
{
    return object_attr_attr_get(x, attrname, gensym("defaultname")) != nullptr;
}

bool takes_default(t_object *x, t_symbol *classname, t_symbol *attrname)
{
    return (!classname || object_classname(x) == classname) && (!attrname || has_defaultname(x, attrname));
}

void default_changed(t_jpatcher *x, t_object *sender, t_defaults_change *change)
{
    t_object *own = own_store(x);
    if (!change || (own && sender != own && defaults_class_attr_get(own, change->classname, change->attrname)))
        return;
    if (takes_default(&x->p_ob, change->classname, change->attrname)) {
        FollowingDefaults following;
        defaults_setdefaultvalue(&x->p_ob, change);
    }
    for (t_object *box : x->p_boxes->items())
        jpatcher_box_updatedefaultvalue(box, change);
}

void transaction_ended(t_jpatcher *x, t_object *sender)
{
    t_object *own = own_store(x);
    if (own && sender != own)
        return;
    {
        FollowingDefaults following;
        defaults_update_transaction_object_apply(sender, &x->p_ob);
    }
    for (t_object *box : x->p_boxes->items())
        defaults_update_transaction_object_apply(sender, box);
}

} // namespace

bool defaults_notify(t_jpatcher *x, t_symbol *msg, t_object *sender, void *data)
{
    if (msg == _sym_(defaultvaluechanged))
        default_changed(x, sender, static_cast<t_defaults_change *>(data));
    else if (msg == gensym("defaultupdatetransaction"))
        transaction_ended(x, sender);
    else
        return false;
    return true;
}

void defaults_attach(t_jpatcher *x)
{
    if (t_object *store = defaults_getinstance())
        object_attach_byptr(x, store);
}

void defaults_detach(t_jpatcher *x)
{
    if (t_object *store = gensym("defs")->s_thing)
        object_detach_byptr(x, store);
}

} // namespace vyl::patcher

void jpatcher_box_updatedefaultvalue(t_object *box, t_defaults_change *change)
{
    if (!box || !change)
        return;
    t_object *object = jbox_get_object(box);
    if (!object)
        object = box;
    if (vyl::patcher::takes_default(object, change->classname, change->attrname))
        defaults_setdefaultvalue(object, change);
}
