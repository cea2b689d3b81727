/*
 * Resampling of 8-bit, four-channel pixel buffers with separable
 * reconstruction filters: rows are filtered into floats, then columns, so
 * bytes are rounded once.  The caller owns both buffers.
 */
#ifndef VYL_BITWRAP_H
#define VYL_BITWRAP_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _bitwrap_image {
    unsigned char *data; /* the first byte of the top row */
    int32_t width;
    int32_t height;
    int32_t rowbytes;
    int32_t planecount;   /* bytes a pixel; only 4 */
    int32_t bitsperplane; /* 8; source and destination agree */
    int32_t reserved[3];  /* 0, never read */
} t_bitwrap_image;

/* A filter: the weight at a distance. */
typedef double (*t_bitwrap_filter)(double x);

VYL_EXPORT double bitwrap_filter_filter(double x);
VYL_EXPORT double bitwrap_box_filter(double x);
VYL_EXPORT double bitwrap_triangle_filter(double x);
VYL_EXPORT double bitwrap_bell_filter(double x);
VYL_EXPORT double bitwrap_bspline_filter(double x);
VYL_EXPORT double bitwrap_mitchell_filter(double x);
VYL_EXPORT double bitwrap_lanczos3_filter(double x);

/* The Mitchell filter, whatever the buffers. */
VYL_EXPORT t_bitwrap_filter bitwrap_filter_default(const t_bitwrap_image *src, const t_bitwrap_image *dst);
/* A built-in filter's support and sampled table (kept by the system); for
   another filter a new table over the caller's support, which the caller
   frees with sysmem_freeptr. */
VYL_EXPORT void bitwrap_filter_support(t_bitwrap_filter filter, double *support, double **table);
/* support x 16384 + 1 samples of the filter from 0 to the support, in a new
   block (sysmem_newptr); null when it cannot be had. */
VYL_EXPORT double *bitwrap_kernelgen(t_bitwrap_filter filter, double support);
/* Fills dst from src; 0, or -1 with dst untouched when the buffers do not
   qualify (plane counts other than 4, differing depths, a side below 2, no
   filter) or memory cannot be had. */
VYL_EXPORT long bitwrap_interp(const t_bitwrap_image *src, t_bitwrap_image *dst, t_bitwrap_filter filter,
                               double support);
/* Retired: posts an error and answers 1. */
VYL_EXPORT long bitwrap_wrap_gworld(void);

/* The sampled tables of the built-in filters: each is made when first
   asked for, or all at once here, and freed at shutdown. */
VYL_EXPORT void bitwrap_init(void);
VYL_EXPORT void bitwrap_quit(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(offsetof(t_bitwrap_image, width) == 8 && offsetof(t_bitwrap_image, rowbytes) == 16 &&
                  offsetof(t_bitwrap_image, bitsperplane) == 24 && sizeof(t_bitwrap_image) == 40,
              "buffer description: data, five 32-bit fields, three spare words");
#endif

#endif
