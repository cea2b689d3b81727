/*
 * The 80-bit extended-precision float of sound-file headers (the AIFF
 * sample-rate field): ten bytes, big-endian, sign and 15-bit exponent with
 * bias 16,383, then the 64-bit significand with its integer bit explicit.
 */
#ifndef VYL_IEEE80_H
#define VYL_IEEE80_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void double_to_ieee_80(unsigned char *bytes, double value);

VYL_EXTERN_C_END

#endif
