/*
 * Reading tour files (see vyl/internal/tour_file.h).  Colours are taken
 * only when all four numbers are there and the size only when exactly two
 * are; any other value keeps the default.
 */
#include "vyl/internal/tour_file.h"

#include <cstring>

#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/json_entries.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"

namespace vyl::learning {

namespace {

// Turns a tour's dictionary into a plain TourFile. tour_read finds and parses the file, hands the
// dictionary to tour_from_dictionary and then frees it, which is possible because the result holds
// copies of the texts and numbers. Reading reports no errors: a missing or unfit flag or number
// keeps its default, and a file that cannot be read gives a tour without stops.
bool is_number(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_LONG || atom_gettype(a) == ATOMTYPE_FLOAT;
}

/* The key's numbers when there are exactly `count` of them. */
template <size_t N>
bool numbers_of(t_dictionary *d, const char *key, std::array<double, N> &out)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != KERNEL_ERR_NONE || count != long(N) || !atoms)
        return false;
    // Reads into a copy first, so that a wrong atom, say the third of four, leaves the caller's
    // values whole instead of half replaced.
    std::array<double, N> read{};
    for (size_t i = 0; i < N; ++i) {
        if (!is_number(atoms + i))
            return false;
        read[i] = atom_getfloat(atoms + i);
    }
    out = read;
    return true;
}

void flag_of(t_dictionary *d, const char *key, bool &flag)
{
    t_atom_long value = 0;
    if (dictionary_getlong(d, gensym(key), &value) == KERNEL_ERR_NONE)
        flag = value != 0;
}

std::string string_of(t_dictionary *d, const char *key)
{
    // A std::string must not be built from a null pointer, so a missing text becomes the empty
    // string.
    const char *text = text_of(d, key);
    return text ? text : "";
}

TourStop stop_of(t_dictionary *d)
{
    TourStop stop;
    stop.id = string_of(d, "id");
    stop.patcher = string_of(d, "patcher");
    stop.subpatcher = string_of(d, "subpatcher");
    flag_of(d, "locked", stop.locked);
    flag_of(d, "lockedit", stop.lockedit);
    // The file says "opaque" and the stop keeps the opposite; without the key a stop is
    // transparent.
    bool opaque = false;
    flag_of(d, "opaque", opaque);
    stop.transparent = !opaque;
    return stop;
}

} // namespace

TourFile tour_from_dictionary(t_dictionary *d)
{
    TourFile tour;
    if (!d) {
        tour.locked = false;
        return tour;
    }
    tour.title = string_of(d, "title");
    flag_of(d, "locked", tour.locked);
    numbers_of(d, "overlaycolor", tour.overlay);
    numbers_of(d, "bgcolor", tour.background);
    std::array<double, 2> size{};
    // Both sides must be from 1 to 16384, or neither is taken. Fractions are dropped, so 640.9
    // becomes 640.
    if (numbers_of(d, "size", size) && size[0] >= 1 && size[1] >= 1 && size[0] <= 16384 && size[1] <= 16384) {
        tour.width = long(size[0]);
        tour.height = long(size[1]);
    }
    long count = 0;
    t_atom *atoms = nullptr;
    array_entry(d, "stops", &count, &atoms);
    tour.stops.reserve(size_t(count));
    // Entries that are not dictionaries are skipped, so a stop's index counts only the stops kept.
    for (long i = 0; i < count; ++i)
        if (t_dictionary *stop = dictionary_at(atoms + i))
            tour.stops.push_back(stop_of(stop));
    return tour;
}

TourFile tour_read(const char *name)
{
    char found[MAX_PATH_CHARS] = "";
    t_pathid path = 0;
    t_fourcc type = 0;
    t_dictionary *d = nullptr;
    // The length check leaves room for the closing zero in strcpy; a longer name is treated like a
    // file not found.
    if (name && std::strlen(name) < sizeof found) {
        std::strcpy(found, name);
        if (locatefile_extended(found, &path, &type, nullptr, 0) == 0)
            dictionary_read(found, static_cast<short>(path), &d);
    }
    TourFile tour = tour_from_dictionary(d);
    if (d)
        object_free(d);
    return tour;
}

} // namespace vyl::learning
