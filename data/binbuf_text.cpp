/*
 * Message text into a binbuf.  Atoms are read in batches of 4,096 into a
 * local array and appended a batch at a time.  Text that is not UTF-8 is
 * taken for Mac Roman, the encoding of older documents: it is converted and
 * its curly single quotes, which older editors typed for quoting, become
 * straight double quotes.
 */
#include "vyl/internal/binbuf.h"

#include <cstring>
#include <memory>
#include <vector>

#include "binbuf_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/charset.h"
#include "vyl/charset_macroman.h"
#include "vyl/internal/readatom.h"
#include "vyl/internal/symbol.h"

namespace {

enum class Separators { AsAtoms, AsSymbols };

struct BlockFree {
    void operator()(char *p) const { sysmem_freeptr(p); }
};

bool continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

/* Bytes of the sequence a lead byte starts, 0 for a byte that leads none. */
long sequence_length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE1 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF1 && lead <= 0xF4)
        return 4;
    return 0;
}

/* Bytes of the whole multi-byte sequence at p, 0 when it is broken. */
long whole_sequence(const unsigned char *p, const unsigned char *end)
{
    long n = sequence_length(*p);
    if (n == 0 || p + n > end)
        return 0;
    for (long i = 1; i < n; ++i)
        if (!continuation(p[i]))
            return 0;
    return n;
}

/* The reader reads past NUL bytes, so every stretch between them must be
   UTF-8 for the text to be read as it is. */
bool utf8_throughout(const char *text, long length)
{
    const char *end = text + length;
    for (const char *p = text; p < end;) {
        const char *nul = static_cast<const char *>(std::memchr(p, 0, end - p));
        const char *stop = nul ? nul : end;
        if (!charset_isvalidutf8(p, stop - p, nullptr) && stop > p)
            return false;
        p = stop + 1;
    }
    return true;
}

bool is_curly_single_quote(const unsigned char *p)
{
    return p[0] == 0xE2 && p[1] == 0x80 && (p[2] == 0x98 || p[2] == 0x99);
}

void as_symbol(t_atom &a)
{
    if (a.a_type == ATOMTYPE_COMMA)
        atom_setsym(&a, gensym(","));
    else if (a.a_type == ATOMTYPE_SEMI)
        atom_setsym(&a, gensym(";"));
}

short read_text(t_binbuf *x, const char *text, long length, Separators separators)
{
    /* Reading calls nothing that reads text again, so one token buffer
       and one batch serve every call of a thread. */
    thread_local std::vector<char> token(READATOM_BUFFER);
    thread_local std::vector<t_atom> batch(BINBUF_BATCH);
    vyl::binbuf::set_readerror(0);
    long held = 0;
    t_ptr_int pos = 0;
    bool failed = false;
    while (!failed && readatom(token.data(), &text, &pos, length, &batch[held])) {
        if (separators == Separators::AsSymbols)
            as_symbol(batch[held]);
        if (++held == BINBUF_BATCH) {
            failed = binbuf_insq(x, held, batch.data(), 1, 1) != 0;
            held = 0;
        }
    }
    if (!failed && held)
        failed = binbuf_insq(x, held, batch.data(), 1, 1) != 0;
    if (failed || binbuf_readerror()) {
        binbuf_clear(x);
        return 1;
    }
    return 0;
}

short read_any_encoding(t_binbuf *x, char **text, long length, Separators separators)
{
    if (!x || !x->b_storage || !text || (!*text && length > 0) || length < 0)
        return 1;
    if (length == 0 || utf8_throughout(*text, length))
        return read_text(x, *text, length, separators);
    long converted_length = 0;
    std::unique_ptr<char, BlockFree> converted(charset_macromantoutf8(*text, length, &converted_length));
    if (!converted) {
        binbuf_clear(x);
        return 1;
    }
    long straightened = binbuf_smartquotestoquotes(converted.get(), converted_length);
    return read_text(x, converted.get(), straightened, separators);
}

} // namespace

extern "C" {

long binbuf_smartquotestoquotes(char *text, long length)
{
    if (!text || length <= 0)
        return 0;
    auto *in = reinterpret_cast<unsigned char *>(text);
    unsigned char *out = in;
    const unsigned char *end = in + length;
    while (in < end && *in) {
        long n = *in < 0x80 ? 1 : whole_sequence(in, end);
        if (n == 0)
            break;
        if (n == 3 && is_curly_single_quote(in)) {
            *out++ = '"';
        } else {
            std::memmove(out, in, n);
            out += n;
        }
        in += n;
    }
    /* A pass stopped early keeps the bytes it did not look at. */
    while (in < end && *in)
        *out++ = *in++;
    long newlength = static_cast<long>(out - reinterpret_cast<unsigned char *>(text));
    if (newlength < length)
        *out = 0;
    return newlength;
}

short binbuf_text(t_binbuf *x, char **text, long length)
{
    if (!x || !x->b_storage)
        return 1;
    binbuf_clear(x);
    return read_any_encoding(x, text, length, Separators::AsAtoms);
}

short binbuf_addtext(t_binbuf *x, char **text, long length)
{
    return read_any_encoding(x, text, length, Separators::AsSymbols);
}

} // extern "C"
