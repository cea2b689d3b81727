/*
 * The version of the plug-in interface that this kernel provides.
 */
#include "vyl/interface_version.h"

long vyl_interface_version(void)
{
    return VYL_INTERFACE_VERSION;
}
