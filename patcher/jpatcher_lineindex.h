/*
 * The lines of a patcher by the boxes they touch, so that finding,
 * re-sorting and freeing the lines of one box costs what that box has, not
 * what the patcher has.  The index mirrors the line list: a line enters
 * when it is linked and leaves when it is unlinked.
 */
#ifndef VYL_PATCHER_JPATCHER_LINEINDEX_H
#define VYL_PATCHER_JPATCHER_LINEINDEX_H

#include <vector>

#include "jpatcher_record.h"

namespace vyl::patcher {

void lineindex_make(t_jpatcher *x);
void lineindex_free(t_jpatcher *x);
void lineindex_add(t_jpatcher *x, t_object *line);
void lineindex_remove(t_jpatcher *x, t_object *line);
/* Room for the lines of as many boxes, made at once. */
void lineindex_expect(t_jpatcher *x, size_t boxes);
/* A copy of the lines with an end on the box, newest first. */
std::vector<t_object *> lines_of(t_jpatcher *x, t_object *box);
/* Whether the test holds for one of the lines with an end on the box,
   asked without a copy of them. */
bool any_line_of(t_jpatcher *x, t_object *box, bool (*test)(t_object *line, const void *context), const void *context);

} // namespace vyl::patcher

#endif
