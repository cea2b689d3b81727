/*
 * Bundles on this platform.  The application's bundle is its folder with
 * the compiled-in identifier, and holds the application's own executable.
 * Other bundles are folders whose "Contents" folder holds the loaded
 * image, named by the "CFBundleIdentifier" entry of their property list,
 * "Contents/Info.plist".
 */
#include "vyl/internal/bundle.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>

#include <memory>
#include <string>

#include "path_internal.h"
#include "vyl/internal/property_list.h"
#include "vyl/internal/special_folders.h"

struct _vylbundle {
    std::string path;
    std::string identifier;
};

namespace {

/* The bundle's "CFBundleIdentifier", "" when it has none. */
std::string identifier_of(const std::string &bundle)
{
    vyl::files::PropertyList list;
    std::string error;
    if (!vyl::files::read_property_list(bundle + "/Contents/Info.plist", list, error))
        return "";
    auto found = list.texts.find("CFBundleIdentifier");
    return found == list.texts.end() ? "" : found->second;
}

t_vylbundle *application_bundle()
{
    static t_vylbundle bundle{vyl::files::application_folder(), VYL_BUNDLE_IDENTIFIER};
    return &bundle;
}

} // namespace

bool vyl::files::is_vyl_application(const std::string &folder)
{
    return strcasecmp(identifier_of(folder).c_str(), VYL_BUNDLE_IDENTIFIER) == 0;
}

extern "C" {

t_vylbundle *cocoa_utils_get_vyl_bundle(long *flag)
{
    if (flag)
        *flag = 0;
    return application_bundle();
}

long BundleIsVyl(const t_vylbundle *bundle)
{
    return bundle && strcasecmp(bundle->identifier.c_str(), VYL_BUNDLE_IDENTIFIER) == 0 ? 1 : 0;
}

t_vylbundle *GetCurrentlyExecutingBundleOfFunction(const void *address)
{
    Dl_info info;
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return nullptr;
    char real[4096];
    const std::string image = realpath(info.dli_fname, real) ? real : info.dli_fname;
    if (image == vyl::files::application_file())
        return application_bundle();
    const std::string marker = "/Contents/";
    size_t cut = image.rfind(marker);
    if (cut == std::string::npos)
        return nullptr;
    auto innermost = std::make_unique<t_vylbundle>(t_vylbundle{image.substr(0, cut), ""});
    innermost->identifier = identifier_of(innermost->path);
    if (!vyl::files::is_folder(innermost->path))
        return nullptr;
    for (size_t at = cut; at != std::string::npos && at > 0; at = image.rfind(marker, at - 1)) {
        t_vylbundle outer{image.substr(0, at), ""};
        outer.identifier = identifier_of(outer.path);
        if (BundleIsVyl(&outer))
            return application_bundle();
    }
    return innermost.release();
}

t_vylbundle *GetCurrentlyExecutingBundle(void)
{
    return GetCurrentlyExecutingBundleOfFunction(reinterpret_cast<const void *>(&GetCurrentlyExecutingBundle));
}

void vylbundle_free(t_vylbundle *bundle)
{
    if (bundle != application_bundle())
        delete bundle;
}

const char *vylbundle_path(const t_vylbundle *bundle)
{
    return bundle ? bundle->path.c_str() : "";
}

const char *vylbundle_identifier(const t_vylbundle *bundle)
{
    return bundle ? bundle->identifier.c_str() : "";
}

long vyl_debug_is_debugger_attached(void)
{
    return 0;
}

void appbuilder_register(const char *, void *) {}

void appbuilder_keyword(const char *, void *) {}

} // extern "C"
