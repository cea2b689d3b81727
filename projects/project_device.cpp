/*
 * Device projects: the project a device patcher (".avyd", for the host
 * audio program) carries inside its document.  The patcher owns it and
 * is its one embedded item; its folder, when it has one, is named after
 * the device.  A project with one top-level patcher exports as a device.
 */
#include <string>
#include <utility>

#include "project_internal.h"
#include "vyl/dialogpaths.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/post.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

// Ties a project to the device patcher that owns it, and exports an ordinary project as such a
// device. What the project knows of its device is read from entries and attributes of the owner,
// so project_setowner has to come before any question about being a device. Both constructors make
// a project in the device folder, set the owner and embed the patcher as an item. Export loads the
// single top-level patcher, builds a device project around it, copies settings, search path and
// contents across, and has the patcher save itself.
t_object *owner_entry(t_project *x, const char *key)
{
    t_object *value = nullptr;
    return x->owner && object_obex_lookup(x->owner, gensym(key), &value) == KERNEL_ERR_NONE ? value : nullptr;
}

void *getplugdevice(t_project *x, t_object **out)
{
    // The answer goes out through the pointer, null when there is no owner or no entry; the return
    // value is always null and tells nothing.
    if (out)
        *out = owner_entry(x, "##plugdevice##");
    return nullptr;
}

void *setavydtype(t_project *x, void *code)
{
    // The code arrives widened to a pointer and is cut back to 32 bits. 0 counts as no type chosen
    // when exporting.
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

long count_toplevel(t_project *, t_dataspec *item, t_catref *, void *arg)
{
    // The pair holds the count and the last top-level item met, so the item means something only
    // when the count is exactly 1.
    if (item->toplevel) {
        auto &found = *static_cast<std::pair<long, t_dataspec *> *>(arg);
        ++found.first;
        found.second = item;
    }
    return 0;
}

/* The one top-level item, or null when there are none or several. */
t_dataspec *only_toplevel(t_project *x)
{
    std::pair<long, t_dataspec *> found{0, nullptr};
    project_iterate_specs(x, count_toplevel, &found);
    return found.first == 1 ? found.second : nullptr;
}

void *exportavydenable(t_project *x)
{
    t_dataspec *item = only_toplevel(x);
    // Stricter than the count alone: an embedded item is already the patcher of a device, so
    // export is not offered for it.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(item && !item->embedded ? 1 : 0));
}

void *exportavyd(t_project *x)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(project_do_exportavyd(x)));
}

} // namespace

long project_is_device(t_project *x)
{
    if (!x || !x->owner)
        return 0;
    t_object *device = owner_entry(x, "##plugdevice##");
    // Either of two signs is enough: a plug device of class "sornowner" on the owner, or an
    // "##avyd##" entry in its table. For the second only the entry's presence matters, so its
    // value is ignored.
    if (device && object_classname(device) == gensym("sornowner"))
        return 1;
    t_hashtab *table = object_obex_get(x->owner);
    t_object *ignored = nullptr;
    return table && hashtab_lookup(table, gensym("##avyd##"), &ignored) == KERNEL_ERR_NONE ? 1 : 0;
}

long project_is_frozendevice(t_project *x, t_object **collective)
{
    // The owner is read only after project_is_device has answered yes, which guarantees that there
    // is one. The caller's pointer is written in either case, with null when the project is no
    // device or has no collective.
    t_object *from = project_is_device(x) ? object_attr_getobj(x->owner, gensym("collective")) : nullptr;
    if (collective)
        *collective = from;
    return from ? 1 : 0;
}

void project_setowner(t_project *x, t_object *patcher)
{
    x->owner = patcher;
    // The patcher's "vol" is copied once, here; it does not follow later changes. Passing null
    // clears both fields.
    x->ownervol = patcher ? static_cast<t_pathid>(object_attr_getlong(patcher, gensym("vol"))) : 0;
}

void project_embed_in_existing_patcher(t_project *x, t_object *patcher)
{
    if (!x || !patcher)
        return;
    // A patcher that already holds this project is not told again.
    if (object_attr_getobj(patcher, gensym("project")) != &x->ob)
        object_method(patcher, gensym("embedproject"), x);
    t_dataspec *item = project_init_dataspec(x->name, gensym("patcher"), 1, 1, 1, PROJECT_DEVICEFOLDER);
    if (!item)
        return;
    // The same patcher fills both fields: patcher says it is open, embedded that it has no file of
    // its own to move. Consolidation tests embedded to leave it open and in place.
    item->embedded = item->patcher = patcher;
    ++x->opencount;
    if (project_add_dataspec(x, item) != 0) {
        // The item was counted as open before it was added, so a refusal has to undo the count,
        // and the item, which the project did not take, is deleted here.
        --x->opencount;
        delete item;
    }
}

/* Exports the project as a device: its one top-level patcher, saved as a
   device file carrying the rest of the project. */
long project_do_exportavyd(t_project *x)
{
    t_dataspec *top = x ? only_toplevel(x) : nullptr;
    if (!top) {
        object_error(x ? &x->ob : nullptr, "Project needs to have exactly one top-level patcher.");
        return -1;
    }
    // The fallback type goes only to the exported device; the project's own avydtype stays 0, so
    // the warning comes again at the next export.
    uint32_t kind = x->avydtype;
    if (!kind) {
        object_warn(&x->ob, "No Vyl for Sorn device type specified in the Project Inspector, exporting as Audio Effect");
        kind = k_device_audio;
    }
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    long side = top->local;
    t_object *patcher = nullptr;
    if (!top->embedded && g_projects_hooks.fileload && project_locate_dataspec(x, top, name, &folder, &side) == 0)
        patcher = g_projects_hooks.fileload(name, folder, vyl_fourcc("JSON"));
    // Reached with null for an embedded item, without a load hook, or when the file is not found
    // or not loaded. As a dismissed dialog also returns 0, that result does not prove that a file
    // was written.
    if (!patcher)
        return 0;
    std::string chosen = std::string(x->name->s_name) + ".avyd";
    char file[MAX_PATH_CHARS];
    strncpy_zero(file, chosen.c_str(), MAX_PATH_CHARS);
    short destination = 0;
    uint32_t type = vyl_fourcc("avyd");
    dialog_setkey(vyl_fourcc("avyd"));
    if (!g_files_hooks.dialog_savefile ||
        g_files_hooks.dialog_savefile(file, &destination, &type, &type, 1, 0, chosen.c_str(),
                                      "Export as Vyl for Sorn Device...", nullptr, 1) != 0) {
        // The patcher was loaded just for this export, so every way out from here on must free it.
        object_free(patcher);
        return 0;
    }
    t_dictionary *contents = project_serialize_contents(x, 1);
    t_dictionary *searchpath = project_serialize_searchpath(x);
    // The device takes the name chosen in the dialog, not the project's, and gets the loaded
    // patcher as its embedded item before anything else is added.
    t_project *device = project_of(project_newfromdevicepatcher(gensym(file), patcher));
    if (device) {
        device->path = x->path;
        device->avydtype = kind;
        device->browsertext = x->browsertext;
        device->readonly = x->readonly;
        device->devpathtype = x->devpathtype;
        device->devpath = x->devpath;
        object_obex_chuck(patcher, gensym("##avyd##"));
        // The order matters: the saved search path, then the device's own entry, then the cache
        // built from both, so that the lookup data is ready when the contents are read in.
        project_deserialize_searchpath(device, searchpath);
        project_searchpath_addself(device);
        project_pathcache_rebuild(device);
        project_deserialize_contents(device, contents);
    }
    // Both dictionaries were made for this export and are freed even when no device project came
    // about.
    object_free(contents);
    object_free(searchpath);
    // Set before "saveto", so that the patcher is already flagged as frozen while it writes
    // itself.
    object_obex_storelong(patcher, gensym("frozen"), 1);
    const void *failed = object_method(patcher, gensym("saveto"), nullptr, file,
                                       reinterpret_cast<void *>(static_cast<t_ptr_int>(destination)));
    // Freed only after saving, whatever the outcome; failed is merely tested for null afterwards,
    // and a non-null answer becomes -1.
    object_free(patcher);
    return failed ? -1 : 0;
}

void project_device_addmessages(t_class *c)
{
    // "setavydtype" and "getavydtype" pass the type as a number in a pointer, so callers must cast
    // and not dereference it.
    class_addmethod(c, as_method(getplugdevice), "getplugdevice", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(setavydtype), "setavydtype", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getavydtype), "getavydtype", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(buildtohandle), "buildtohandle", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(exportavyd), "exportavyd_internal", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(exportavydenable), "exportavydenable_internal", ATOMTYPE_CANT, 0);
}

extern "C" t_object *project_newfrompatcherdictionary(t_object *patcher, t_dictionary *d)
{
    // The device's name is read from the patcher's "##devicename##" entry; without a patcher or
    // with an empty name no project is made.
    t_symbol *name = nullptr;
    if (!patcher || object_obex_lookupsym(patcher, gensym("##devicename##"), &name) != KERNEL_ERR_NONE || !name ||
        !name->s_name[0]) {
        object_warn(nullptr, "device project: device patcher has no name!");
        return nullptr;
    }
    t_object *made = project_new(name, PROJECT_DEVICEFOLDER, PROJECT_FLAG_NOOPEN);
    t_project *x = project_of(made);
    if (!x)
        return nullptr;
    project_setowner(x, patcher);
    project_embed_in_existing_patcher(x, patcher);
    // The owner and embedded item are in place before saved data is read. Without a dictionary the
    // project holds just its patcher.
    if (d)
        project_deserialize(made, d);
    project_schedule_view_update(x);
    // Opening the items is scheduled, not done here, so the caller gets the project back first.
    project_schedule_openactions(x);
    return made;
}

extern "C" t_object *project_newfromdevicepatcher(t_symbol *name, t_object *patcher)
{
    t_object *made = project_new(name, PROJECT_DEVICEFOLDER, PROJECT_FLAG_NOOPEN);
    t_project *x = project_of(made);
    if (!x)
        return nullptr;
    // Unlike the constructor above, this one hides the project window, reads no saved data and
    // schedules nothing; project_do_exportavyd fills the project in itself.
    x->hideprojectwindow = 1;
    project_setowner(x, patcher);
    project_embed_in_existing_patcher(x, patcher);
    return made;
}
