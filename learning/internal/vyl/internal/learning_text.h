/*
 * Texts cut to a number of bytes at a character boundary (UTF-8), as the
 * documentation's fixed buffers keep them.
 */
#ifndef VYL_INTERNAL_LEARNING_TEXT_H
#define VYL_INTERNAL_LEARNING_TEXT_H

#include <cstddef>
#include <string>

namespace vyl::learning {

/* The text cut to at most `limit` bytes, ending at a character boundary. */
std::string cut_text(const std::string &text, size_t limit);
/* Appends as much of `more` as fits within `limit` bytes in all. */
void append_bounded(std::string &text, const std::string &more, size_t limit);

} // namespace vyl::learning

#endif
