/*
 * The internal side of vyl/jpatcher_error.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JPATCHER_ERROR_H
#define VYL_INTERNAL_JPATCHER_ERROR_H

#include "vyl/jpatcher_error.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Number of entries the patcher keeps. */
long jpatcher_count_obtrusiveerrors(t_object *patcher);

VYL_EXTERN_C_END

#ifdef __cplusplus
#include <string>

namespace vyl::patcher {

/* One entry as the window frame's message bar shows it. */
struct ObtrusiveError {
    t_object *object = nullptr; // the object it concerns, or null
    std::string message, linktext, hyperlink;
    t_symbol *dontshowid = nullptr;
};

/* The entry shown at that index (0 the first); false when there is none. */
bool get_obtrusive_error(t_object *patcher, long index, ObtrusiveError &out);

} // namespace vyl::patcher
#endif

#endif
