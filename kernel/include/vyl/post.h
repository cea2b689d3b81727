/*
 * Posting to the console and writing to the system log.  Texts are cut at
 * 2,047 characters.
 */
#ifndef VYL_POST_H
#define VYL_POST_H

#include "vyl/types.h"

/* Declares printf-style calls, some taking an object first, plus a few that post ready text or an
   atom. */
VYL_EXTERN_C_BEGIN

enum { POST_KIND_POST = 0, POST_KIND_ERROR = 1, POST_KIND_WARNING = 2, POST_KIND_BUG = 3, POST_KIND_INFO = 4 };
/* Includes the terminating zero: 2,048 bytes hold 2,047 characters. */
enum { POST_TEXT_MAX = 2048 };

/* Positions count from 1: object_post has its format second and variable arguments from the third,
   hence (2, 3). */
#define VYL_PRINTF(f, a) __attribute__((format(printf, f, a)))

VYL_EXPORT void object_post(t_object *x, const char *fmt, ...) VYL_PRINTF(2, 3);
VYL_EXPORT void object_error(t_object *x, const char *fmt, ...) VYL_PRINTF(2, 3);
VYL_EXPORT void object_warn(t_object *x, const char *fmt, ...) VYL_PRINTF(2, 3);
VYL_EXPORT void object_bug(t_object *x, const char *fmt, ...) VYL_PRINTF(2, 3);
VYL_EXPORT void post(const char *fmt, ...) VYL_PRINTF(1, 2);
VYL_EXPORT void error(const char *fmt, ...) VYL_PRINTF(1, 2);
VYL_EXPORT void poststring(const char *text);
VYL_EXPORT void postatom(const t_atom *a);
VYL_EXPORT void xsetpost(void);
VYL_EXPORT void cpost(const char *fmt, ...) VYL_PRINTF(1, 2);

VYL_EXTERN_C_END

#endif
