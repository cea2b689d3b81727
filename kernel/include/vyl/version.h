/*
 * The version of the plug-in interface, as major.minor.  The minor grows
 * when the interface gains names; the major when a name or a record changes
 * so that an external built before no longer works.  An external records
 * the version it was built against with VYL_EXTERNAL_API, once, at file
 * scope; the loader refuses one of another major, or of a newer minor than
 * the running kernel's (vyl_api_version()), because a name it calls may
 * not resolve.
 */
#ifndef VYL_VERSION_H
#define VYL_VERSION_H

#include "vyl/types.h"

#define VYL_API_VERSION_MAJOR 1
#define VYL_API_VERSION_MINOR 1
/* Major and minor in one number, as vyl_api_version() answers it. */
#define VYL_API_VERSION ((VYL_API_VERSION_MAJOR << 16) | VYL_API_VERSION_MINOR)

/* The name under which an external records its version. */
#define VYL_EXTERNAL_API_SYMBOL "vyl_external_api_version"

#ifdef __cplusplus
/* C++ gives a namespace-scope const internal linkage unless it is declared
   extern: one declaration with C linkage says both. */
#define VYL_EXTERNAL_API extern "C" VYL_EXPORT const long vyl_external_api_version = VYL_API_VERSION;
#else
#define VYL_EXTERNAL_API                                                                                             \
    VYL_EXPORT extern const long vyl_external_api_version;                                                           \
    VYL_EXPORT const long vyl_external_api_version = VYL_API_VERSION;
#endif

VYL_EXTERN_C_BEGIN

/* The interface version of the running kernel (VYL_API_VERSION's form). */
VYL_EXPORT long vyl_api_version(void);

VYL_EXTERN_C_END

#endif
