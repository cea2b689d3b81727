/*
 * The system timer's clock: monotonic milliseconds that timing code
 * (lock spin times, throttles, time stamps) reads from any thread.  An
 * outside audio engine may move its origin so that the timer keeps step
 * with the engine's own time.
 */
#ifndef VYL_SYSTIMER_H
#define VYL_SYSTIMER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT double systimer_gettime(void);

VYL_EXTERN_C_END

#endif
