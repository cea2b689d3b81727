// What the file-type files share: copies of table rows found by suffix, and
// the start-up of the table and its sniffers.
#ifndef VYL_FILES_FILEFORMAT_INTERNAL_H
#define VYL_FILES_FILEFORMAT_INTERNAL_H

#include <string>
#include <utility>
#include <vector>

#include "vyl/fileformat.h"

namespace vyl::fileformat {

struct Row {
    t_symbol *suffix;
    t_fourcc type;
    long flags;
    t_symbol *description;
    short ambiguous;
};

/* False when the table was shut down; builds it on first use. */
bool table_ready();
/* The first row with the suffix (any case); false when none. */
bool first_row(const std::string &suffix, Row &out);
/* The types of every row with the suffix, in table order. */
std::vector<t_fourcc> types_of_suffix(const std::string &suffix);
bool type_has_suffix(t_fourcc type, const std::string &suffix);
/* Installs the built-in sniffers; called once when the table is built. */
void install_builtin_sniffers();
/* For tests: the (suffix, type) pairs registered under a kind. */
std::vector<std::pair<t_symbol *, t_fourcc>> kind_pairs(t_symbol *kind);

} // namespace vyl::fileformat

#endif
