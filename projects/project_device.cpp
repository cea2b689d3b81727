/*
 * Device projects: the project a device patcher (".avyd", for the host
 * audio program) carries inside its document.  The patcher owns it and
 * is its one embedded item; its folder, when it has one, is named after
 * the device.
 */
#include "project_internal.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

t_object *owner_entry(t_project *x, const char *key)
{
    t_object *value = nullptr;
    return x->owner && object_obex_lookup(x->owner, gensym(key), &value) == KERNEL_ERR_NONE ? value : nullptr;
}

void *getplugdevice(t_project *x, t_object **out)
{
    if (out)
        *out = owner_entry(x, "##plugdevice##");
    return nullptr;
}

void *setavydtype(t_project *x, void *code)
{
    x->avydtype = static_cast<uint32_t>(reinterpret_cast<t_ptr_int>(code));
    project_changed(x);
    return nullptr;
}

void *getavydtype(t_project *x)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->avydtype));
}

void *buildtohandle(t_project *)
{
    return nullptr;
}

} // namespace

long project_is_device(t_project *x)
{
    if (!x || !x->owner)
        return 0;
    t_object *device = owner_entry(x, "##plugdevice##");
    if (device && object_classname(device) == gensym("sornowner"))
        return 1;
    t_hashtab *table = object_obex_get(x->owner);
    t_object *ignored = nullptr;
    return table && hashtab_lookup(table, gensym("##avyd##"), &ignored) == KERNEL_ERR_NONE ? 1 : 0;
}

long project_is_frozendevice(t_project *x, t_object **collective)
{
    t_object *from = project_is_device(x) ? object_attr_getobj(x->owner, gensym("collective")) : nullptr;
    if (collective)
        *collective = from;
    return from ? 1 : 0;
}

void project_setowner(t_project *x, t_object *patcher)
{
    x->owner = patcher;
    x->ownervol = patcher ? static_cast<t_pathid>(object_attr_getlong(patcher, gensym("vol"))) : 0;
}

void project_embed_in_existing_patcher(t_project *x, t_object *patcher)
{
    if (!x || !patcher)
        return;
    if (object_attr_getobj(patcher, gensym("project")) != &x->ob)
        object_method(patcher, gensym("embedproject"), x);
    t_dataspec *item = project_init_dataspec(x->name, gensym("patcher"), 1, 1, 1, PROJECT_DEVICEFOLDER);
    if (!item)
        return;
    item->embedded = item->patcher = patcher;
    ++x->opencount;
    if (project_add_dataspec(x, item) != 0) {
        --x->opencount;
        delete item;
    }
}

void project_device_addmessages(t_class *c)
{
    class_addmethod(c, as_method(getplugdevice), "getplugdevice", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(setavydtype), "setavydtype", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getavydtype), "getavydtype", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(buildtohandle), "buildtohandle", ATOMTYPE_CANT, 0);
}

extern "C" t_object *project_newfromdevicepatcher(t_symbol *name, t_object *patcher)
{
    t_object *made = project_new(name, PROJECT_DEVICEFOLDER, PROJECT_FLAG_NOOPEN);
    t_project *x = project_of(made);
    if (!x)
        return nullptr;
    x->hideprojectwindow = 1;
    project_setowner(x, patcher);
    project_embed_in_existing_patcher(x, patcher);
    return made;
}
