/*
 * The internal side of vyl/attr_args.h.  The libraries share nothing of
 * this family beyond the plug-in interface: applying dictionaries to
 * attributes is the values layer's (vyl/internal/attr_dictionary.h).
 */
#ifndef VYL_INTERNAL_ATTR_ARGS_H
#define VYL_INTERNAL_ATTR_ARGS_H

#include "vyl/attr_args.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXTERN_C_END

#endif
