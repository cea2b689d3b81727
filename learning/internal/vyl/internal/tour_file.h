/*
 * A tour file read into its settings and stops: every key has its default,
 * so that a missing, unreadable or odd file still makes a tour (one with no
 * stops when there are none to read).
 */
#ifndef VYL_INTERNAL_TOUR_FILE_H
#define VYL_INTERNAL_TOUR_FILE_H

#include <array>
#include <string>
#include <vector>

#include "vyl/types.h"

struct dictionary;

namespace vyl::learning {

struct TourStop {
    std::string id, patcher, subpatcher;
    bool locked = true, lockedit = false, transparent = true;
};

struct TourFile {
    std::string title; // empty: the translated "Welcome"
    bool locked = true;
    std::array<double, 4> overlay{0, 0, 0, 0.4}, background{0.33, 0.33, 0.31, 1};
    long width = 800, height = 600;
    std::vector<TourStop> stops;
};

/* The tour of a file's dictionary (null: the defaults of a missing file). */
TourFile tour_from_dictionary(dictionary *d);
/* The tour of the file of that name on the search path. */
TourFile tour_read(const char *name);

} // namespace vyl::learning

#endif
