/*
 * External object bundles: the entry points old plug-ins still link
 * against, and the image interface of an earlier media layer, each kept
 * so that an old plug-in loads; every one of those answers that it is
 * unsupported.
 */
#ifndef VYL_EXTERNAL_H
#define VYL_EXTERNAL_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* An old plug-in entry point: does nothing. */
VYL_EXPORT void Install(void);
/* Posts "force_install: no longer supported"; 0. */
VYL_EXPORT long force_install(void);

/* The earlier media layer's image interface: each posts "<name>:
   unsupported in this version" and answers as shown. */
VYL_EXPORT long qtimage_open(char *filename, short path, void **image, void *extra); /* -1 */
VYL_EXPORT long qtimage_getrect(void *image, void *rect);                           /* -1 */
VYL_EXPORT void *qti_extra_new(void);                                                /* null */
VYL_EXPORT void qti_extra_free(void *extra);
VYL_EXPORT long qti_extra_matrix_get(void *extra, void *matrix);     /* -1 */
VYL_EXPORT long qti_extra_matrix_set(void *extra, void *matrix);     /* -1 */
VYL_EXPORT long qti_extra_pixelformat_get(void *extra, long *format); /* -1 */
VYL_EXPORT long qti_extra_pixelformat_set(void *extra, long format);  /* -1 */
VYL_EXPORT long qti_extra_rect_get(void *extra, void *rect);          /* -1 */
VYL_EXPORT long qti_extra_rect_set(void *extra, void *rect);          /* -1 */
VYL_EXPORT long qti_extra_scalemode_get(void *extra, long *mode);     /* -1 */
VYL_EXPORT long qti_extra_scalemode_set(void *extra, long mode);      /* -1 */
VYL_EXPORT long qti_extra_time_get(void *extra, double *time);        /* -1 */
VYL_EXPORT long qti_extra_time_set(void *extra, double time);         /* -1 */
VYL_EXPORT long qti_extra_flags_get(void *extra, long *flags);        /* 0 */
VYL_EXPORT long qti_extra_flags_set(void *extra, long flags);         /* 0 */
VYL_EXPORT long handle2tempfile(void *handle, char *filename, short *path); /* -1 */

VYL_EXTERN_C_END

#endif
