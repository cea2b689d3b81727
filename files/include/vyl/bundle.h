/*
 * Bundles: the application's own, the bundle that holds a piece of loaded
 * code (a folder whose "Contents" holds the image), and whether a bundle
 * is the application (by its identifier, without regard to case).  Also
 * the few diagnostics calls plug-ins expect beside them.
 */
#ifndef VYL_BUNDLE_H
#define VYL_BUNDLE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _vylbundle t_vylbundle;

VYL_EXPORT void appbuilder_register(const char *name, void *data);
VYL_EXPORT void appbuilder_keyword(const char *name, void *data);

VYL_EXTERN_C_END

#endif
