/*
 * The lessons of every enabled package: gathered from their "lessons"
 * folders into one list in lesson order, with the cover images, and the
 * ids of the lessons the learner has already seen ("knownlessons" in the
 * simple preferences, written at quit).
 */
#ifndef VYL_INTERNAL_LESSONSTORE_H
#define VYL_INTERNAL_LESSONSTORE_H

#include <vector>

#include "vyl/internal/lesson.h"

VYL_EXTERN_C_BEGIN

/* Schedules a rescan of every package's lessons on the main thread. */
void lessonbrowser_harvestlessons(void);

VYL_EXTERN_C_END

namespace vyl::learning {

/* a comes before b: lessons without a sequence (-1) first, by title
   without regard to case, then by ascending sequence.  Strict. */
bool lesson_before(const t_lesson *a, const t_lesson *b);
/* Sorts in lesson order, equal lessons keeping their order. */
void lessons_sort(std::vector<t_lesson *> &lessons);

/* The gathered lessons, gathering them on first use. */
const std::vector<t_lesson *> &lessonstore_lessons();
/* Gathers the lessons of the folders (and their sub-folders) into the
   list, kept in lesson order. */
void lessonstore_gatherfrom(const std::vector<t_pathid> &folders);
/* True once the lessons were gathered (until the next rescan or quit). */
bool lessonstore_gathered();
/* The cover image of a gathered lesson (as the drawing hooks made it), or
   null. */
void *lessonstore_image(const t_lesson *x);
/* Frees the lessons (an open one once its work patcher goes), gathers
   again and tells the headmaster's clients; what the harvest defers. */
void lessonstore_rescan();
/* The known ids joined by those of every gathered lesson, stored in the
   simple preferences; what quitting does before it frees the lessons. */
void lessonstore_saveknown();
/* Frees the store (quit, and tests). */
void lessonstore_clear();

} // namespace vyl::learning

#endif
