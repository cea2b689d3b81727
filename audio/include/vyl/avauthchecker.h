/*
 * Media-capture permission: whether the user allowed capturing audio (or
 * another media type) and whether they were asked at all, a request for
 * it whose answer reaches an object on the main thread ("audiocaptureauth"
 * for audio, "videocaptureauth" for any other type, with 1 when granted
 * and 0 when not), and the warning shown when audio capture is not
 * allowed.  The media types are symbols; "audio" is audio capture.  On a
 * system without such a permission model every check answers 1 and a
 * request does nothing.
 */
#ifndef VYL_AVAUTHCHECKER_H
#define VYL_AVAUTHCHECKER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT long avauthchecker_hasaudioauthorization(void);
VYL_EXPORT long avauthchecker_hasauthorizationformediatype(t_symbol *mediatype);
VYL_EXPORT long avauthchecker_hasrequestedaudioauthorization(void);
VYL_EXPORT long avauthchecker_hasrequestedauthorizationformediatype(t_symbol *mediatype);
/* Asks for the permission; the answer goes to x (which may be NULL) unless
   x is freed first. */
VYL_EXPORT void avauthchecker_requestaudioauthorization(t_object *x);
VYL_EXPORT void avauthchecker_requestaccessformediatype(t_symbol *mediatype, t_object *x);
/* Shows "audio capture not authorized" as a banner of the Console window's
   patcher, which it opens first. */
VYL_EXPORT void avauthchecker_warnaudiocapturedenied(void);

VYL_EXTERN_C_END

#endif
