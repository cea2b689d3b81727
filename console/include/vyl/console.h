/*
 * The console entry point and its store of rows.  Any thread may post; rows
 * are kept in posting order with their kind, object and time.
 */
#ifndef VYL_CONSOLE_H
#define VYL_CONSOLE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void object_poststring(t_object *x, long kind, long flags, const char *text);
VYL_EXPORT void object_consolepurge(t_object *x);

VYL_EXTERN_C_END

#ifdef __cplusplus
#include <string>
#include <vector>

namespace vyl::console {

struct Row {
    t_object *object;      /* the posting object, NULL once it is freed */
    t_symbol *refname;     /* the name shown before the text */
    t_symbol *classname;   /* the posting object's class, NULL without one */
    long kind;
    long flags;
    double time;           /* milliseconds of the monotonic clock */
    std::string text;
};

std::vector<Row> rows();   /* a copy of the stored rows, oldest first */
void clear();

} // namespace vyl::console
#endif

#endif
