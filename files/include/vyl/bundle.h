/*
 * Bundles: the application builder's registration calls plug-ins make.
 * The bundles themselves (the application's own, the one that holds a
 * piece of loaded code) are the libraries' business (vyl/internal/bundle.h).
 */
#ifndef VYL_BUNDLE_H
#define VYL_BUNDLE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void appbuilder_register(const char *name, void *data);
VYL_EXPORT void appbuilder_keyword(const char *name, void *data);

VYL_EXTERN_C_END

#endif
