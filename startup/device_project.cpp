/*
 * Unfreezing a frozen device, which the start-up gives the patcher model:
 * a device patcher with its own project is unfrozen into that project's
 * folder inside an event of the project, so the files it carried become
 * the project's own; one without a project into the folder the same rule
 * gives its device file ("NAME Project" in the default device-projects
 * folder, or beside the device file without a product folder), which a
 * small object answers "getprojectpath" with for the collective.
 */
#include "vyl/internal/device_project.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/class.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/project.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/attr_args.h"

namespace {

struct DeviceFolder {
    t_object ob;
    t_pathid folder;
};

t_class *s_class = nullptr;

void *getprojectpath(DeviceFolder *x)
{
    return reinterpret_cast<void *>(t_ptr_int(x->folder));
}

t_class *folder_class()
{
    if (!s_class) {
        s_class = class_new("deviceproject", nullptr, nullptr, sizeof(DeviceFolder), nullptr, 0);
        class_addmethod(s_class, as_method(getprojectpath), "getprojectpath", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), s_class);
    }
    return s_class;
}

t_xpcoll *as_collective(t_object *collective)
{
    return reinterpret_cast<t_xpcoll *>(collective);
}

long unfreeze_into_project(t_object *collective, t_object *patcher, t_object *project)
{
    long result = 0;
    {
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UNKNOWN, 0, 0, project);
        result = xpcoll_unfreezedevice(as_collective(collective), patcher, project);
    }
    object_method(project, gensym("parentpatcher_changed"));
    return result;
}

long unfreeze_device(t_object *collective, t_object *patcher)
{
    t_object *project = object_attr_getobj(patcher, gensym("project"));
    if (project && project_makedevicefolder(project))
        return unfreeze_into_project(collective, patcher, project);
    t_symbol *file = nullptr;
    t_atom_long vol = 0;
    object_obex_lookupsym(patcher, gensym("###pluginfilename###"), &file);
    object_obex_lookuplong(patcher, gensym("###pluginvol###"), &vol);
    const t_pathid folder = project_devicefolder_make(file, t_pathid(vol));
    if (!folder) {
        object_error(patcher, "%s: the device has no project folder and stays frozen", file ? file->s_name : "");
        return -1;
    }
    auto *stand_in = static_cast<DeviceFolder *>(object_alloc(folder_class()));
    if (!stand_in)
        return -1;
    stand_in->folder = folder;
    const long result = xpcoll_unfreezedevice(as_collective(collective), patcher, &stand_in->ob);
    object_free(stand_in);
    return result;
}

} // namespace

void device_project_install(void)
{
    jpatcher_set_unfreeze_hook(unfreeze_device);
}
