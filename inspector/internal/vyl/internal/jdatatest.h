/*
 * The data view's two demonstration boxes: "jdatatest", a fixed table of
 * two sections with one column of each kind of cell, and "fcb", an
 * editable grid of numbers with a list interface.
 */
#ifndef VYL_INTERNAL_JDATATEST_H
#define VYL_INTERNAL_JDATATEST_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers "jdatatest" and, through fcb_initclass, "fcb" (once). */
void jdatatest_initclass(void);
void fcb_initclass(void);

VYL_EXTERN_C_END

#endif
