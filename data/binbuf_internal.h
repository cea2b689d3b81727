// What the binbuf, atom-block, evaluation and binary-file code share: the
// compact storage rules, the retyping of given atoms, the thread's
// read-error flag and the message-text writer.
#ifndef VYL_DATA_BINBUF_INTERNAL_H
#define VYL_DATA_BINBUF_INTERNAL_H

#include <cstring>
#include <string>

#include "vyl/binbuf.h"

namespace vyl::binbuf {

constexpr long kValueSize = 8;

/* Separators take a type byte only; every other atom takes a value too. */
constexpr bool carries_value(long type)
{
    return type != ATOMTYPE_SEMI && type != ATOMTYPE_COMMA;
}

/* The compact storage read in place: its type bytes, its value area and
   the number of value bytes in use. */
struct Storage {
    const unsigned char *types;
    const char *values;
    long count;
    long valuebytes;
};

Storage view(const t_binbuf *x);

/* Reads the atom at (typeindex, valueoffset) and advances both; false at
   the end or when the positions do not fit the storage. */
bool read_atom(const Storage &s, long &typeindex, long &valueoffset, t_atom &out);

/* The retyping of binbuf_set, binbuf_append and atombuf_set. */
void retype(t_atom *a);
/* The retyping of binbuf_insert ('#' argument forms). */
void retype_pound(t_atom *a);

void set_readerror(char value);

/* Message text as the system writes it: blanks between atoms, none before
   separators or after a semicolon, a carriage return after each semicolon. */
class TextWriter {
public:
    explicit TextWriter(long quoting) : quoting_(quoting) {}
    void append(const t_atom &a);
    const std::string &text() const { return text_; }

private:
    void append_escaped(t_symbol *s, bool quote);
    long quoting_;
    bool first_ = true;
    bool after_semicolon_ = false;
    std::string text_;
};

/* Puts the text in the handle, sized exactly; false when it cannot grow. */
bool store_text(t_handle dst, const std::string &text);

} // namespace vyl::binbuf

#endif
