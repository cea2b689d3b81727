/*
 * The legacy message-text reader, for older patcher files.  It knows no
 * flags, lets ';' and ',' end a token even inside quotes, and keeps the
 * quote marks of a quoted stretch that holds no blank, so such a stretch
 * reads as a symbol with its marks rather than as a number.
 */
#include "reader_scan.h"
#include "vyl/internal/readatom.h"

namespace vyl::reader {
namespace {

/* The quoted stretch being read, if any. */
struct Stretch {
    bool open = false;
    size_t token_at = 0; /* where its opening mark would go back in */
    size_t text_at = 0;  /* the opening mark's place in the text */
    bool held_blank = false;
};

void close_stretch(Stretch &stretch, Token &token, bool &marks_kept)
{
    /* Both marks go back only when both fit under the limit. */
    if (!stretch.held_blank && token.has_room(2)) {
        token.insert(stretch.token_at, '"');
        token.put('"');
        marks_kept = true;
    }
    stretch.open = false;
}

/* Old files rely on it: a quote right before a separator reads as one
   blank. */
void end_at_separator(const Scan &scan, const Stretch &stretch, bool marks_kept, Token &token)
{
    if (stretch.open && !marks_kept && stretch.text_at + 1 == scan.at)
        token.put(' ');
}

/* The limit applies before every byte that is not escaped, in quotes too;
   an escaped byte always follows a backslash that passed that test, so it
   still fits. */
bool collect_legacy(Scan &scan, Token &token, long)
{
    bool escaped = false;
    bool marks_kept = false;
    Stretch stretch;
    while (!scan.at_end()) {
        const unsigned char c = scan.peek();
        if (escaped) {
            token.put(c);
            stretch.held_blank = stretch.held_blank || (stretch.open && is_blank(c));
            escaped = false;
            ++scan.at;
            continue;
        }
        if (token.full())
            break;
        if (is_separator(c, 0)) {
            end_at_separator(scan, stretch, marks_kept, token);
            break;
        }
        if (!stretch.open && is_word_break(c))
            break;
        ++scan.at;
        if (c == '\\') {
            escaped = true;
        } else if (c == '"' && stretch.open) {
            close_stretch(stretch, token, marks_kept);
        } else if (c == '"') {
            stretch = Stretch{true, token.length(), scan.at - 1, false};
        } else {
            token.put(c);
            stretch.held_blank = stretch.held_blank || (stretch.open && is_blank(c));
        }
    }
    /* Quoted stretches never force a symbol here: their marks do. */
    return false;
}

} // namespace
} // namespace vyl::reader

extern "C" long readatom_old(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom)
{
    return vyl::reader::read_one_atom(buf, text, pos, length, atom, 0, vyl::reader::collect_legacy);
}
