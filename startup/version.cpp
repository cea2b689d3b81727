/*
 * The application's version, one text for everything that tells it: the
 * version text of the system log and the support information, the program
 * version number the kernel answers (saved in documents as "appversion"),
 * and the factory externals' version check.
 */
#include <cstdio>

#include "startup_internal.h"
#include "vyl/internal/external.h"
#include "vyl/internal/proxy.h"

#ifndef VYL_APP_VERSION
#error "the build names the application's version"
#endif

namespace {

/* The program version number's form: each part in its bits, combined as
   documents and old plug-ins read it. */
long pack(const char *text)
{
    int major = 0, minor = 0, patch = 0;
    std::sscanf(text, "%d.%d.%d", &major, &minor, &patch);
    return ((major << 8) | (minor << 4) | patch) & 0xffff;
}

} // namespace

const char *vyl_versionstring(void)
{
    return VYL_APP_VERSION;
}

long vyl_versionpacked(void)
{
    return pack(VYL_APP_VERSION);
}

const char *startup_versiontext()
{
    return "Version " VYL_APP_VERSION " (64-bit linux)";
}

void get_vylversion(bool standalone)
{
    long version = vyl_versionpacked();
    if (version == 0)
        version = 0x81B;
    vylversion_set(standalone ? version + 0x4000 : version);
}
