/* An external that says it was built for plug-in interface 2.0. */
#include "vyl/vyl.h"

VYL_EXTERN_C_BEGIN
VYL_EXPORT extern const long vyl_external_api_version;
VYL_EXPORT const long vyl_external_api_version = 2L << 16;
VYL_EXTERN_C_END

VYL_EXPORT void ext_main(void *bundle)
{
    (void)bundle;
    object_post(NULL, "vyltest_newer: ext_main ran");
}
