/*
 * The version of the plug-in interface that this kernel provides.
 */
#include "vyl/version.h"

long vyl_api_version(void)
{
    return VYL_API_VERSION;
}
