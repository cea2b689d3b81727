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

#include <emmintrin.h>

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
        // Saved cords are mostly written without blanks.
        if (p < end && static_cast<unsigned char>(*p) > ' ')
            return;
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    /* The first byte from p on that ends a plain string: a quote, a
       backslash or a byte outside printable ASCII; end when none does.
       Sixteen bytes at a time while that many are left. */
    const char *plain_end() const
    {
        const char *q = p;
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(0x20), span = _mm_set1_epi8(0x7E - 0x20);
        for (; q + 16 <= end; q += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
            // Printable bytes are those no further than the span above a space.
            const __m128i above = _mm_sub_epi8(v, space);
            const __m128i printable = _mm_cmpeq_epi8(_mm_min_epu8(above, span), above);
            const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash));
            const unsigned stops = (unsigned(_mm_movemask_epi8(marks)) | ~unsigned(_mm_movemask_epi8(printable))) & 0xFFFFu;
            if (stops)
                return q + __builtin_ctz(stops);
        }
        while (q < end && *q >= 0x20 && *q < 0x7F && *q != '"' && *q != '\\')
            ++q;
        return q;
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
        p = plain_end();
        if (p >= end || *p != '"')
            return false;
        *text = std::string_view(from, size_t(p - from));
        ++p;
        return true;
    }
    bool box_id(t_symbol **id)
    {
        std::string_view text;
        if (!plain_string(&text) || text.empty() || text.size() > kLongestId ||
            (text.size() == 1 && (text[0] == ';' || text[0] == ',')) ||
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
