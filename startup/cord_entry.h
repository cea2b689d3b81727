/*
 * The common saved cord read where it lies: a "patchline" dictionary that
 * holds its "source" and "destination" alone, each a box id and an outlet
 * or inlet number written plainly, gives its two ends without a
 * dictionary, two arrays and two strings made for it only to be freed
 * once the cord is made.
 */
#ifndef VYL_STARTUP_CORD_ENTRY_H
#define VYL_STARTUP_CORD_ENTRY_H

#include "vyl/internal/jpatcher.h"

namespace vyl::loader {

/* The ends of the "patchline" dictionary whose text this is; false for
   any other text (another key, an escape, a number that is not a plain
   non-negative integer, a box id the JSON reader would not make the same
   symbol of), which is then the JSON reader's to read and judge. */
bool read_cord_ends(const char *text, long length, t_jpatcher_cord_ends *ends);

} // namespace vyl::loader

#endif
