/*
 * The current message-text reader, used by every caller unless the legacy
 * switch is on.  A backslash hides the next byte from the separator and
 * blank tests; double quotes group bytes, blanks and separators included,
 * and make the token a symbol.
 */
#include "reader_scan.h"
#include "vyl/internal/readatom.h"

namespace vyl::reader {
namespace {

/* Outside quotes a full token ends before the next byte, which begins the
   next token.  Inside quotes, and for an escaped byte, the token goes on
   to its natural end with the bytes beyond the limit dropped: splitting
   there would turn the rest of a quoted stretch inside out. */
bool collect_current(Scan &scan, Token &token, long flags)
{
    bool escaped = false;
    bool in_quotes = false;
    bool quoted = false;
    while (!scan.at_end()) {
        const unsigned char c = scan.peek();
        if (escaped) {
            token.put(c);
            escaped = false;
            ++scan.at;
            continue;
        }
        if (!in_quotes && (is_word_break(c) || is_separator(c, flags) || token.full()))
            break;
        ++scan.at;
        if (c == '\\') {
            escaped = true;
        } else if (c == '"') {
            in_quotes = !in_quotes;
            quoted = quoted || !in_quotes;
        } else {
            token.put(c);
        }
    }
    /* A quote left open runs to the end and marks nothing. */
    return quoted;
}

} // namespace
} // namespace vyl::reader

extern "C" long readatom_new_flags(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom,
                                   long flags)
{
    return vyl::reader::read_one_atom(buf, text, pos, length, atom, flags, vyl::reader::collect_current);
}
