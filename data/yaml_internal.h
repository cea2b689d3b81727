/*
 * What the YAML reader and writer agree on: the tag that marks a symbol a
 * plain scalar could not carry, and the deepest nesting either handles.
 */
#ifndef VYL_DATA_YAML_INTERNAL_H
#define VYL_DATA_YAML_INTERNAL_H

#include <string>

namespace vyl::yaml {

// Strings (string objects) are written quoted and symbols plain; a symbol
// that would not read back plain (it looks like a number, or needs quotes)
// carries this local tag instead.
inline constexpr const char *SYMBOL_TAG = "!symbol";

// Nesting deeper than this is refused, on both sides, so that neither a
// crafted file nor a self-referencing dictionary can exhaust the stack.
inline constexpr int MAX_DEPTH = 256;

// True when a plain scalar of this text reads back as a symbol (it is not
// a number, a boolean or null); the writer asks the reader's own rule.
bool plain_reads_as_symbol(const std::string &text);

} // namespace vyl::yaml

#endif
