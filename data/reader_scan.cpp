/*
 * The frame shared by the current and the legacy message-text reader:
 * argument checks, blank skipping, separator atoms, and the bounded token
 * buffer.  The rule sets differ only in how they collect a token.
 */
#include "reader_scan.h"

#include <array>
#include <cstring>

namespace vyl::reader {
namespace {

enum : unsigned char { kBlank = 1, kBreak = 2 };

constexpr std::array<unsigned char, 256> make_byte_table()
{
    std::array<unsigned char, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        table[c] = kBlank | kBreak;
    table[0] = kBreak;
    return table;
}

constexpr std::array<unsigned char, 256> kByteTable = make_byte_table();

/* Checks the caller's arguments and places the scan at the reading
   position; false when there is nothing that can be read. */
bool open_scan(const char **text, const t_ptr_int *pos, t_ptr_int length, Scan &scan)
{
    if (!text || !*text || !pos || length <= 0 || *pos < 0 || *pos >= length)
        return false;
    scan = Scan{reinterpret_cast<const unsigned char *>(*text), static_cast<size_t>(length),
                static_cast<size_t>(*pos)};
    return true;
}

void skip_word_breaks(Scan &scan)
{
    while (!scan.at_end() && is_word_break(scan.peek()))
        ++scan.at;
}

long store_separator(unsigned char c, char *buf, t_atom *atom)
{
    /* The value field is left as it was: separators carry none. */
    atom->a_type = c == ';' ? ATOMTYPE_SEMI : ATOMTYPE_COMMA;
    buf[0] = static_cast<char>(c);
    buf[1] = '\0';
    return 1;
}

} // namespace

bool is_blank(unsigned char c)
{
    return kByteTable[c] & kBlank;
}

bool is_word_break(unsigned char c)
{
    return kByteTable[c] & kBreak;
}

bool is_separator(unsigned char c, long flags)
{
    return (c == ';' && !(flags & READATOM_SEMI_PLAIN)) || (c == ',' && !(flags & READATOM_COMMA_PLAIN));
}

void Token::put(unsigned char c)
{
    if (c == '\0')
        return;
    if (unbounded_)
        whole_ += static_cast<char>(c);
    if (length_ < kTokenMax)
        buf_[length_++] = static_cast<char>(c);
}

void Token::insert(size_t at, char c)
{
    if (full() || at > length_)
        return;
    std::memmove(buf_ + at + 1, buf_ + at, length_ - at);
    buf_[at] = c;
    ++length_;
}

const char *Token::terminate()
{
    buf_[length_] = '\0';
    return buf_;
}

long read_one_atom(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom, long flags,
                   Collector collect)
{
    if (!buf || !atom)
        return 0;
    buf[0] = '\0';
    Scan scan{};
    if (!open_scan(text, pos, length, scan))
        return 0;
    for (;;) {
        skip_word_breaks(scan);
        if (scan.at_end())
            break;
        const unsigned char first = scan.peek();
        if (is_separator(first, flags)) {
            *pos = static_cast<t_ptr_int>(scan.at + 1);
            return store_separator(first, buf, atom);
        }
        Token token(buf, (flags & READATOM_STRINGS) != 0);
        const bool quoted = collect(scan, token, flags);
        const char *word = token.terminate();
        /* A token made only of dropped NUL bytes is no end of the text:
           read on. */
        if (token.length() == 0 && !quoted && !scan.at_end())
            continue;
        *pos = static_cast<t_ptr_int>(scan.at);
        return classify_token(word, token.length(), quoted, first == '$', atom, token.whole());
    }
    *pos = static_cast<t_ptr_int>(scan.at);
    return 0;
}

} // namespace vyl::reader
