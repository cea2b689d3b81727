/*
 * What the two rule sets of the message-text reader share: the walk over
 * the caller's bytes, the token being collected into the caller's buffer,
 * and the driver that skips blanks, hands out separators, lets a rule set
 * collect one token and classifies it.  Private to the reader.
 */
#ifndef VYL_DATA_READER_SCAN_H
#define VYL_DATA_READER_SCAN_H

#include <cstddef>
#include <string>

#include "vyl/readatom.h"

namespace vyl::reader {

constexpr size_t kTokenMax = READATOM_TOKEN_MAX;

/* The six blank bytes of message text. */
bool is_blank(unsigned char c);

/* A byte that ends a word outside quotes: a blank, or a NUL byte, which no
   symbol can hold and which therefore separates words like a blank. */
bool is_word_break(unsigned char c);

/* The text of one call and how far it has been consumed. */
struct Scan {
    const unsigned char *bytes;
    size_t length;
    size_t at;

    bool at_end() const { return at >= length; }
    unsigned char peek() const { return bytes[at]; }
};

/* The token in the caller's buffer.  Bytes beyond the limit are dropped,
   and so are NUL bytes, so the buffer always holds a clean C string.  An
   unbounded token (flag 8) never fills: it also keeps its whole text, of
   which the buffer holds the first bytes for classification. */
class Token {
public:
    explicit Token(char *buf, bool unbounded = false) : buf_(buf), unbounded_(unbounded) {}

    size_t length() const { return length_; }
    bool full() const { return !unbounded_ && length_ >= kTokenMax; }
    /* The whole text of an unbounded token, else null. */
    const char *whole() const { return unbounded_ ? whole_.c_str() : nullptr; }
    bool has_room(size_t bytes) const { return length_ + bytes <= kTokenMax; }
    void put(unsigned char c);
    void insert(size_t at, char c);
    const char *terminate();

private:
    char *buf_;
    size_t length_ = 0;
    bool unbounded_;
    std::string whole_;
};

/* Collects one token from the first byte that is neither blank nor a
   separator; returns true when a quoted stretch makes it a symbol
   whatever its text. */
using Collector = bool (*)(Scan &scan, Token &token, long flags);

bool is_separator(unsigned char c, long flags);

/* One call of a reader: the common frame around a rule set's collector. */
long read_one_atom(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom, long flags,
                   Collector collect);

/* Turns a finished token into an atom; returns 0 for an empty token.  With
   a whole text, what would be a symbol becomes a string object of it. */
long classify_token(const char *token, size_t length, bool quoted, bool opened_with_dollar, t_atom *atom,
                    const char *whole = nullptr);

} // namespace vyl::reader

#endif
