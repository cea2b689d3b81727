/*
 * Private to the process layer: the argument vector of a launch, split from
 * the caller's argument text.
 */
#pragma once

#include <string>
#include <vector>

namespace vyl::files {

/* Entries of a launch's argument vector, the executable included. */
constexpr size_t kLaunchVectorEntries = 18;

/* Splits at spaces outside double quotes; a quoted run is one argument
   without its quotes, and "\ " in an unquoted argument is a space. */
std::vector<std::string> split_arguments(const char *text);

} // namespace vyl::files
