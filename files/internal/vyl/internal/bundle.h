/*
 * The internal side of vyl/bundle.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_BUNDLE_H
#define VYL_INTERNAL_BUNDLE_H

#include "vyl/bundle.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _vylbundle t_vylbundle;

/* The application's bundle (never freed); clears flag. */
t_vylbundle *cocoa_utils_get_vyl_bundle(long *flag);
long BundleIsVyl(const t_vylbundle *bundle);
/* The bundle of the loaded image holding the address: the application's
   when an enclosing bundle is the application, else the innermost; null
   when the image lies in no bundle.  The caller frees a bundle that is not
   the application's with vylbundle_free. */
t_vylbundle *GetCurrentlyExecutingBundleOfFunction(const void *address);
t_vylbundle *GetCurrentlyExecutingBundle(void);
void vylbundle_free(t_vylbundle *bundle);
/* The bundle's folder and identifier ("" when it has none). */
const char *vylbundle_path(const t_vylbundle *bundle);
const char *vylbundle_identifier(const t_vylbundle *bundle);
long vyl_debug_is_debugger_attached(void);

VYL_EXTERN_C_END

#endif
