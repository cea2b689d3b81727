/*
 * What the compressed-text files share: the zlib stream with its memory-
 * block base-64 text, kept behind plain types so that only one file sees
 * zlib.
 */
#ifndef VYL_DATA_COMPRESSION_INTERNAL_H
#define VYL_DATA_COMPRESSION_INTERNAL_H

#include <string>

namespace vyl::compression {

/* The bytes compressed as one zlib stream at level 9, written as the
   decimal byte count, a point and the 6-bit characters. */
std::string compress_to_text(const char *bytes, size_t length);

/* The reverse, into out; false for a malformed text, a damaged or
   truncated stream, or output beyond limit bytes. */
bool decompress_text(const std::string &text, std::string &out, size_t limit);

/* One zlib stream of the bytes at level 9, and the whole of one stream
   inflated: false for a damaged stream, one that ends before its end mark,
   or output beyond limit bytes. */
bool deflate_all(const char *bytes, size_t length, std::string &stream);
bool inflate_all(const std::string &stream, std::string &out, size_t limit);

/* A character of the encoded form: digits, letters, '.' and '+'. */
bool is_encoding_char(char c);

} // namespace vyl::compression

#endif
