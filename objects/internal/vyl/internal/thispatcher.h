/*
 * The internal side of vyl/thispatcher.h: the box classes that control
 * patchers, "thispatcher" and "pcontrol".
 */
#ifndef VYL_INTERNAL_THISPATCHER_H
#define VYL_INTERNAL_THISPATCHER_H

#include "vyl/thispatcher.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void thispatcher_initclass(void);
void pcontrol_initclass(void);

VYL_EXTERN_C_END

#endif
