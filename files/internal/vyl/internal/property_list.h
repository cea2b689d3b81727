/*
 * Bundle property lists ("Contents/Info.plist"): the XML form of a
 * dictionary whose values are texts, numbers or dictionaries of such.
 * Bundles are described by a few of its keys (the identifier, the
 * executable's name, the version) and by one dictionary of their own
 * properties; values of other kinds (arrays, dates, data) are passed over.
 */
#ifndef VYL_INTERNAL_PROPERTY_LIST_H
#define VYL_INTERNAL_PROPERTY_LIST_H

#include <map>
#include <string>

namespace vyl::files {

struct PropertyList {
    /* The top dictionary's text values (numbers and booleans as written). */
    std::map<std::string, std::string> texts;
    /* Its dictionaries, each by its key, with their text values. */
    std::map<std::string, std::map<std::string, std::string>> dictionaries;
};

/* Reads a property list from XML text; false (and why, in `error`) when the
   text is not a well-formed list with a dictionary at its top. */
bool parse_property_list(const char *text, size_t length, PropertyList &out, std::string &error);
/* The same of a file; false also when it cannot be read. */
bool read_property_list(const std::string &file, PropertyList &out, std::string &error);

} // namespace vyl::files

#endif
