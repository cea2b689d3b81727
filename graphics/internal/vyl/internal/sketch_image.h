/*
 * The image buffer class "sketch_image" (made by name in the "nobox"
 * namespace and driven by messages) and its registration at start-up.
 */
#ifndef VYL_INTERNAL_SKETCH_IMAGE_H
#define VYL_INTERNAL_SKETCH_IMAGE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void sketch_image_init(void);

VYL_EXTERN_C_END

#endif
