/*
 * Reading a saved cord's two ends straight from its text.  Only what the
 * JSON reader is known to read the same way is taken: blanks, the two
 * keys once each, in either order, box ids of printable ASCII without
 * escapes, and numbers of digits alone.  A box id that the reader would
 * make a number marker, a separator or an empty symbol of is left to it.
 */
#include "cord_entry.h"

#include <cstring>
#include <string_view>

#include "vyl/internal/symbol.h"

namespace vyl::loader {

namespace {

/* Past these, a box id or a number is left to the reader. */
constexpr size_t kLongestId = 255;
constexpr int kMostDigits = 18;

struct Cursor {
    const char *p;
    const char *end;

    void blanks()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool take(char c)
    {
        blanks();
        if (p >= end || *p != c)
            return false;
        ++p;
        return true;
    }
    /* A string of printable ASCII other than quote and backslash. */
    bool plain_string(std::string_view *text)
    {
        if (!take('"'))
            return false;
        const char *from = p;
        while (p < end && *p >= 0x20 && *p < 0x7F && *p != '"' && *p != '\\')
            ++p;
        if (p >= end || *p != '"')
            return false;
        *text = std::string_view(from, size_t(p - from));
        ++p;
        return true;
    }
    bool box_id(t_symbol **id)
    {
        std::string_view text;
        if (!plain_string(&text) || text.empty() || text.size() > kLongestId || text == ";" || text == "," ||
            (text[0] == '$' && text.size() > 1 && text[1] >= '1' && text[1] <= '9'))
            return false;
        char name[kLongestId + 1];
        std::memcpy(name, text.data(), text.size());
        name[text.size()] = '\0';
        *id = gensym(name);
        return true;
    }
    /* 0, or digits without a leading zero. */
    bool number(t_atom_long *n)
    {
        blanks();
        if (p >= end || *p < '0' || *p > '9')
            return false;
        t_atom_long value = 0;
        int digits = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) {
            if (digits == kMostDigits) // one digit more could overflow
                return false;
            value = value * 10 + (*p - '0');
        }
        if (digits > 1 && p[-digits] == '0')
            return false;
        *n = value;
        return true;
    }
    bool end_of(t_symbol **id, t_atom_long *n)
    {
        return take('[') && box_id(id) && take(',') && number(n) && take(']');
    }
};

} // namespace

bool read_cord_ends(const char *text, long length, t_jpatcher_cord_ends *ends)
{
    Cursor at{text, text + length};
    bool source = false, destination = false;
    if (!at.take('{'))
        return false;
    for (int member = 0; member < 2; ++member) {
        std::string_view key;
        if ((member && !at.take(',')) || !at.plain_string(&key) || !at.take(':'))
            return false;
        if (key == "source" && !source)
            source = at.end_of(&ends->source, &ends->outlet);
        else if (key == "destination" && !destination)
            destination = at.end_of(&ends->destination, &ends->inlet);
        else
            return false;
        if (!(member ? source && destination : source || destination))
            return false;
    }
    if (!at.take('}'))
        return false;
    at.blanks();
    return at.p == at.end;
}

} // namespace vyl::loader
