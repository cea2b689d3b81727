/*
 * Signed text: a dictionary to signed, compressed text and back, with a key
 * the caller supplies.  The text is new memory (sysmem_freeptr); reading
 * gives no dictionary and an error when the tag does not match the key.
 */
#ifndef VYL_INTERNAL_SIGNEDTEXT_H
#define VYL_INTERNAL_SIGNEDTEXT_H

#include "vyl/dictionary.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_kernel_err jcrypto_dictionarytosignedtext(t_dictionary *d, const char *key, long keylength, char **text);
t_kernel_err jcrypto_signedtexttodictionary(const char *text, const char *key, long keylength, t_dictionary **d);

VYL_EXTERN_C_END

#endif
