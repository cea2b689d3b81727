/*
 * The internal side of vyl/jgraphics_qd.h: the start-up's registration of
 * the pen state's class.
 */
#ifndef VYL_INTERNAL_JGRAPHICS_QD_H
#define VYL_INTERNAL_JGRAPHICS_QD_H

#include "vyl/jgraphics_qd.h"

VYL_EXTERN_C_BEGIN

/* Registers the class "qd"; again: nothing. */
void qd_initclass(void);

VYL_EXTERN_C_END

#endif
