/*
 * The user gesture in progress on this thread (a mouse press on a box,
 * say), so that what one gesture changes can be grouped.  One gesture at
 * a time per thread, known by its name.
 */
#ifndef VYL_INTERNAL_USERGESTURE_H
#define VYL_INTERNAL_USERGESTURE_H

#include "vyl/usergesture.h"

#endif
