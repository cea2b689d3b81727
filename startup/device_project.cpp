/*
 * Where a frozen device is unfrozen while there are no project documents:
 * its project folder, "NAME Project" (the device file's name without
 * ".avyd"), in the default device-projects folder "Vyl for Sorn Devices"
 * of the user's product folder, or beside the device file when there is
 * no product folder.  A small object answers "getprojectpath" with that
 * folder for the collective's unfreeze; the start-up gives the patcher
 * model the unfreeze through its hook.
 */
#include <string>

#include "vyl/internal/device_project.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/path_folder.h"
#include "vyl/special_folders.h"

namespace {

struct DeviceProject {
    t_object ob;
    t_pathid folder;
};

t_class *s_class = nullptr;

void *getprojectpath(DeviceProject *x)
{
    return reinterpret_cast<void *>(t_ptr_int(x->folder));
}

t_class *project_class()
{
    if (!s_class) {
        s_class = class_new("deviceproject", nullptr, nullptr, sizeof(DeviceProject), nullptr, 0);
        class_addmethod(s_class, as_method(getprojectpath), "getprojectpath", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), s_class);
    }
    return s_class;
}

/* The folder of that name in the parent, made when missing; 0 when it
   cannot be had. */
t_pathid folder_in(t_pathid parent, const std::string &name)
{
    t_pathid folder = 0;
    if (!parent || name.empty())
        return 0;
    if (path_getpath(parent, name.c_str(), &folder) == 0 || path_createfolder(parent, name.c_str(), &folder) == 0)
        return folder;
    return 0;
}

std::string project_folder_name(t_symbol *file)
{
    std::string name = file ? file->s_name : "";
    const std::string suffix = ".avyd";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name.empty() ? "" : name + " Project";
}

long unfreeze_device(t_object *collective, t_object *patcher)
{
    t_symbol *file = nullptr;
    t_atom_long vol = 0;
    object_obex_lookupsym(patcher, gensym("###pluginfilename###"), &file);
    object_obex_lookuplong(patcher, gensym("###pluginvol###"), &vol);
    const t_pathid folder = device_project_folder(file, t_pathid(vol));
    if (!folder) {
        object_error(patcher, "%s: the device has no project folder and stays frozen", file ? file->s_name : "");
        return -1;
    }
    auto *project = static_cast<DeviceProject *>(object_alloc(project_class()));
    if (!project)
        return -1;
    project->folder = folder;
    const long result = xpcoll_unfreezedevice(reinterpret_cast<t_xpcoll *>(collective), patcher, &project->ob);
    object_free(project);
    return result;
}

} // namespace

t_pathid device_project_folder(t_symbol *file, t_pathid beside)
{
    const std::string name = project_folder_name(file);
    const t_pathid product = path_uservylfolder();
    const t_pathid devices = product ? folder_in(product, "Vyl for Sorn Devices") : beside;
    return folder_in(devices, name);
}

void device_project_install(void)
{
    jpatcher_set_unfreeze_hook(unfreeze_device);
}
