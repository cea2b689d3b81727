/*
 * Private pieces of the JSON writer's files: the text of floats.
 */
#ifndef VYL_DATA_JSON_WRITE_INTERNAL_H
#define VYL_DATA_JSON_WRITE_INTERNAL_H

#include <cstddef>

namespace vyl::json {

/* "%0.15f" of the largest double: sign, 309 digits, point, 15 decimals. */
constexpr size_t kFloatTextMax = 400;

/* Writes a finite float as the writer shows it into text, which has room
   for kFloatTextMax bytes; returns the end of the text (no NUL). */
char *float_text(double value, char *text);

} // namespace vyl::json

#endif
