/*
 * The replies of a patcher to a message forwarded by a "thispatcher"
 * object: while the patcher handles it, these name the forwarding
 * object's outlets (window information on the left, path names on the
 * right).  Per thread; NULL outside a forwarded message.
 */
#ifndef VYL_THISPATCHER_H
#define VYL_THISPATCHER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void *thispatcher_getoutlet1(void);
VYL_EXPORT void *thispatcher_getoutlet2(void);

VYL_EXTERN_C_END

#endif
