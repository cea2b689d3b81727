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

/* The application's bundle (never freed); clears flag. */
VYL_EXPORT t_vylbundle *cocoa_utils_get_vyl_bundle(long *flag);
VYL_EXPORT long BundleIsVyl(const t_vylbundle *bundle);
/* The bundle of the loaded image holding the address: the application's
   when an enclosing bundle is the application, else the innermost; null
   when the image lies in no bundle.  The caller frees a bundle that is not
   the application's with vylbundle_free. */
VYL_EXPORT t_vylbundle *GetCurrentlyExecutingBundleOfFunction(const void *address);
VYL_EXPORT t_vylbundle *GetCurrentlyExecutingBundle(void);
VYL_EXPORT void vylbundle_free(t_vylbundle *bundle);
/* The bundle's folder and identifier ("" when it has none). */
VYL_EXPORT const char *vylbundle_path(const t_vylbundle *bundle);
VYL_EXPORT const char *vylbundle_identifier(const t_vylbundle *bundle);

VYL_EXPORT long vyl_debug_is_debugger_attached(void);
VYL_EXPORT void appbuilder_register(const char *name, void *data);
VYL_EXPORT void appbuilder_keyword(const char *name, void *data);

VYL_EXTERN_C_END

#endif
