/*
 * The rectangle bar box "rectbar": a bar of named, coloured rectangles.
 */
#ifndef VYL_INTERNAL_RECTBAR_H
#define VYL_INTERNAL_RECTBAR_H

void rectbar_initclass(void);

#endif
