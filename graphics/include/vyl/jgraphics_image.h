/*
 * Image surfaces beyond creating and releasing them: surfaces named after
 * files, loading from files, bytes, base64 text and bundle resources,
 * writing PNG and JPEG, pixel access and pixel locks, scrolling, drawing a
 * surface into a context, and surfaces over pixels the caller owns.
 */
#ifndef VYL_JGRAPHICS_IMAGE_H
#define VYL_JGRAPHICS_IMAGE_H

#include "vyl/jgraphics_types.h"
#include "vyl/pathobject.h"

VYL_EXTERN_C_BEGIN

/* Called with its argument when a surface over the caller's pixels ends. */
typedef void (*t_jsurface_release)(void *arg);

/* The surface of a file, shared: the same file name and path id give the
   same surface with one more reference. */
VYL_EXPORT t_jsurface *jgraphics_image_surface_create_referenced(const char *name, t_pathid path);
/* A new surface read from an image file; every one has alpha.  0 on failure. */
VYL_EXPORT t_jsurface *jgraphics_image_surface_create_from_file(const char *name, t_pathid path);
VYL_EXPORT t_jsurface *jgraphics_image_surface_create_from_filedata(const void *data, unsigned long size);
/* Text that decodes as base64 but not as an image gives the built-in
   512 x 512 stand-in image. */
VYL_EXPORT t_jsurface *jgraphics_image_surface_create_from_base64(const char *text, unsigned long length);
/* The resource "name.png", else "name.jpg", of a bundle. */
VYL_EXPORT t_jsurface *jgraphics_image_surface_create_from_resource(const void *bundle, const char *name);
VYL_EXPORT t_jsurface *jgraphics_image_surface_create_for_data(unsigned char *data, t_jgraphics_format format,
                                                               int width, int height, int stride,
                                                               t_jsurface_release release, void *arg);
/* The same, after premultiplying ARGB pixels in place. */
VYL_EXPORT t_jsurface *jgraphics_image_surface_create_for_data_premult(unsigned char *data,
                                                                       t_jgraphics_format format, int width,
                                                                       int height, int stride,
                                                                       t_jsurface_release release, void *arg);
/* The image flag of the file-type table for the name. */
VYL_EXPORT long jgraphics_image_file_supported(const char *name);
/* Reads the first resource of the bundle with the name and one of the
   types (symbols), else with the name alone, into a new block; always 0:
   callers test the outputs, which they clear first. */
VYL_EXPORT long jgraphics_get_resource_data(const void *bundle, const char *name, long count, t_atom *types,
                                            void **data, unsigned long *size);

/* 0 on success, -1 on failure; a failed write keeps the old file. */
VYL_EXPORT long jgraphics_image_surface_writepng(t_jsurface *s, const char *name, t_pathid path, long dpi);
VYL_EXPORT long jgraphics_image_surface_writejpeg(t_jsurface *s, const char *name, t_pathid path);
/* Type 0 PNG, 1 JPEG; the bytes in a new block (sysmem_newptr). */
VYL_EXPORT void jgraphics_write_image_surface_to_filedata(t_jsurface *s, long type, void **data,
                                                          unsigned long *size);
VYL_EXPORT void jgraphics_write_image_surface_to_base64(t_jsurface *s, long type, char **text,
                                                        unsigned long *size);

VYL_EXPORT int jgraphics_image_surface_get_width(t_jsurface *s);
VYL_EXPORT int jgraphics_image_surface_get_height(t_jsurface *s);
VYL_EXPORT void jgraphics_image_surface_set_pixel(t_jsurface *s, int x, int y, t_jrgba color);
VYL_EXPORT void jgraphics_image_surface_get_pixel(t_jsurface *s, int x, int y, t_jrgba *color);
VYL_EXPORT void jgraphics_image_surface_clear(t_jsurface *s, int x, int y, int width, int height);
/* Moves the area by (dx, dy); *exposed, when given, receives a new path of
   the part of the area left uncovered. */
VYL_EXPORT void jgraphics_image_surface_scroll(t_jsurface *s, int x, int y, int width, int height, int dx,
                                               int dy, t_jpath **exposed);
/* The address of pixel (x, y) of the area clipped to the image (null when
   nothing of it lies inside); one lock per surface, released by the next
   lock or the unlock.  A read-write lock's changes show after the unlock. */
VYL_EXPORT unsigned char *jgraphics_image_surface_lockpixels(t_jsurface *s, int x, int y, int width,
                                                             int height, int *linestride, int *pixelstride);
VYL_EXPORT const unsigned char *jgraphics_image_surface_lockpixels_readonly(t_jsurface *s, int x, int y,
                                                                            int width, int height,
                                                                            int *linestride, int *pixelstride);
VYL_EXPORT void jgraphics_image_surface_unlockpixels(t_jsurface *s, unsigned char *data);
VYL_EXPORT void jgraphics_image_surface_unlockpixels_readonly(t_jsurface *s, const unsigned char *data);
VYL_EXPORT void jgraphics_surface_set_device_offset(t_jsurface *s, double x, double y);
VYL_EXPORT void jgraphics_surface_get_device_offset(t_jsurface *s, double *x, double *y);

/* Draws the source rectangle of the surface scaled into the destination,
   with the current colour's alpha as opacity. */
VYL_EXPORT void jgraphics_image_surface_draw(t_jgraphics *g, t_jsurface *s, t_rect src, t_rect dst);
VYL_EXPORT void jgraphics_image_surface_draw_fast(t_jgraphics *g, t_jsurface *s);

VYL_EXTERN_C_END

#endif
