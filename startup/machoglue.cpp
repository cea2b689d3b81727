/*
 * The plug-in interface binding: a library outside the application,
 * "libVylAPI.so", may keep the address of each kernel function of the
 * interface, for plug-ins that call through it.  At early start-up it is
 * opened (from "lib/vyl" of the installation, then "/usr/lib/vyl"), told
 * the binding version with "abi_set", and handed each kernel function by
 * its setter "fset_<name>" (an exported one, or one of the few it gets
 * without an export); at shutdown it is closed.  Without the library
 * nothing happens and nothing is said.
 */
#include <dlfcn.h>

#include <string>
#include <vector>

#include "binding_names.h"
#include "machoglue.h"
#include "vyl/internal/bundle.h"

namespace {

void *s_library = nullptr;

void *open_library(const std::vector<std::string> &folders)
{
    for (const std::string &folder : folders)
        if (void *library = dlopen((folder + "/libVylAPI.so").c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
    return nullptr;
}

void bind_group(const vyl::binding::Group &group)
{
    for (size_t k = 0; k < group.count; ++k) {
        const std::string setter_name = std::string("fset_") + group.names[k];
        if (setter_name.size() >= 256)
            continue;
        auto setter = reinterpret_cast<void (*)(void *)>(dlsym(s_library, setter_name.c_str()));
        void *function = nullptr;
        if (setter && !(function = dlsym(RTLD_DEFAULT, group.names[k])))
            function = vyl::binding::unexported_function(group.names[k]);
        if (setter && function)
            setter(function);
    }
}

} // namespace

void machoglue_init_from(const std::vector<std::string> &folders)
{
    if (s_library || !(s_library = open_library(folders)))
        return;
    if (auto abi_set = reinterpret_cast<void (*)(int)>(dlsym(s_library, "abi_set")))
        abi_set(1);
    for (const vyl::binding::Group &group : vyl::binding::kGroups)
        bind_group(group);
}

std::string installation_library_folder()
{
    // The installation's prefix is the folder above the executable's.
    std::string folder = vylbundle_path(cocoa_utils_get_vyl_bundle(nullptr));
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos || slash == 0 ? "" : folder.substr(0, slash) + "/lib/vyl";
}

void machoglue_init()
{
    const std::string own = installation_library_folder();
    std::vector<std::string> folders;
    if (!own.empty())
        folders.push_back(own);
    folders.push_back("/usr/lib/vyl");
    machoglue_init_from(folders);
}

void machoglue_close()
{
    if (s_library)
        dlclose(s_library);
    s_library = nullptr;
}
