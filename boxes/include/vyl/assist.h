/*
 * The assistance text of a box's inlet or outlet: the line the editor shows
 * while the pointer rests on it.
 */
#ifndef VYL_ASSIST_H
#define VYL_ASSIST_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { ASSIST_INLET = 1, ASSIST_OUTLET = 2 };
/* The text buffers of assistance hold this many bytes. */
enum { ASSIST_STRING_MAX = 512 };

VYL_EXTERN_C_END

#endif
