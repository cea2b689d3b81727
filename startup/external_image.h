/*
 * The executable image of an external object bundle on this platform.  A
 * bundle is a folder "name.vyo" whose "Contents/Linux" folder holds the
 * shared library (named by "CFBundleExecutable" in "Contents/Info.plist",
 * else "name.so"); a plain shared library named "name.vyo" also loads, as
 * a bundle without properties.
 */
#ifndef VYL_STARTUP_EXTERNAL_IMAGE_H
#define VYL_STARTUP_EXTERNAL_IMAGE_H

#include <string>

namespace vyl::externals {

enum class Found {
    executable, /* `executable` names the image to load */
    no_bundle,  /* a folder that is not a bundle (no "Contents") */
    missing,    /* nothing at that path */
};

/* The image a bundle file or folder loads. */
Found executable_of(const std::string &bundle, std::string &executable);

/* The bundle's property list ("" for a plain library). */
std::string property_list_of(const std::string &bundle);

/* What keeps a file from loading as a shared library of this machine
   (empty, not ELF, another class or machine, not a shared object), or ""
   when its header is fine. */
std::string image_problem(const std::string &executable);

/* Opens the image for good (it is never closed), its symbols resolved at
   once against the application's; null with the reason in `why`. */
void *open_image(const std::string &executable, std::string &why);

/* An exported function or datum of an opened image, or null. */
void *image_symbol(void *image, const char *name);

} // namespace vyl::externals

#endif
