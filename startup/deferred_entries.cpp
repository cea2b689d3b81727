/*
 * Reading a patcher document's boxes and lines one at a time: a scan of
 * the text's structure (which builds nothing) finds the patcher
 * dictionary's "boxes" and "lines" arrays and each of their entries; the
 * rest of the document is parsed as its outline, and each entry when the
 * paste asks for it.  The scan only has to find where values begin and
 * end; what they hold is the parser's to judge, entry by entry.
 */
#include "deferred_entries.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <emmintrin.h>
#include <sys/mman.h>
#include <unistd.h>

#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/post.h"
#include "vyl/internal/translation.h"
#include "cord_entry.h"

namespace vyl::loader {

namespace {

/* A cursor over JSON text: strings end at an unescaped quote, containers
   at the bracket that closes them. */
struct Scanner {
    const char *text;
    long length;
    long at = 0;

    static unsigned bytes_equal(__m128i v, char c)
    {
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
    }
    /* The first place from `from` on whose byte is one sought (sixteen
       bytes at a time, then one by one near the end); length if none. */
    template <typename Wide, typename One>
    long next_of(long from, Wide &&wide, One &&one) const
    {
        for (; from + 16 <= length; from += 16)
            if (const unsigned found = wide(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text + from))))
                return from + __builtin_ctz(found);
        while (from < length && !one(text[from]))
            ++from;
        return from;
    }

    void blanks()
    {
        while (at < length && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool next_is(char c)
    {
        blanks();
        return at < length && text[at] == c;
    }
    bool take(char c)
    {
        if (!next_is(c))
            return false;
        ++at;
        return true;
    }
    bool string()
    {
        if (!take('"'))
            return false;
        for (;;) {
            at = next_of(
                at, [](__m128i v) { return bytes_equal(v, '"') | bytes_equal(v, '\\'); },
                [](char c) { return c == '"' || c == '\\'; });
            if (at >= length)
                return false;
            if (text[at++] == '"')
                return true;
            ++at;
        }
    }
    /* The bytes of a block that lie inside strings, for a block without a
       backslash: those with an odd number of quotes at or before them,
       counting the one that opened a string before the block. */
    static unsigned inside_strings(unsigned quotes, bool open)
    {
        unsigned inside = quotes;
        inside ^= inside << 1;
        inside ^= inside << 2;
        inside ^= inside << 4;
        inside ^= inside << 8;
        return (open ? ~inside : inside) & 0xFFFFu;
    }
    /* The closers of what is open, innermost last, below depth: the
       buffer only grows, and closing is a step down. */
    struct Open {
        std::string closers;
        size_t depth = 0;

        /* A bracket or brace outside strings; false when it closes what is
           not open.  The container is whole when nothing is open again. */
        bool nest(char c)
        {
            if (c == '{' || c == '[') {
                if (depth == closers.size())
                    closers.push_back(c);
                closers[depth++] = c == '{' ? '}' : ']';
                return true;
            }
            if (!depth || closers[depth - 1] != c)
                return false;
            --depth;
            return true;
        }
    };
    /* Past the container that opens at the cursor.  A block of sixteen
       bytes without a backslash is looked at only where it holds brackets
       or braces outside strings; a block with one, and the last few bytes,
       go byte by byte. */
    bool container()
    {
        Open open;
        bool in_string = false;
        while (at < length) {
            unsigned quotes = 0, marks = 0;
            bool plain = at + 16 <= length;
            if (plain) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
                /* Brackets and braces differ from each other in bit 5 only. */
                const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
                quotes = bytes_equal(v, '"');
                marks = bytes_equal(folded, '{') | bytes_equal(folded, '}');
                plain = bytes_equal(v, '\\') == 0;
            }
            if (!plain) {
                for (const long stop = std::min(at + 16, length); at < stop;) {
                    const char c = text[at++];
                    if (in_string) {
                        at += c == '\\';
                        in_string = c != '"';
                    } else if (c == '"') {
                        in_string = true;
                    } else if (c == '{' || c == '[' || c == '}' || c == ']') {
                        if (!open.nest(c))
                            return false;
                        if (!open.depth)
                            return true;
                    }
                }
                continue;
            }
            for (unsigned outside = marks & ~inside_strings(quotes, in_string); outside; outside &= outside - 1) {
                const long k = at + __builtin_ctz(outside);
                if (!open.nest(text[k]))
                    return false;
                if (!open.depth) {
                    at = k + 1;
                    return true;
                }
            }
            in_string ^= __builtin_popcount(quotes) & 1;
            at += 16;
        }
        return false;
    }
    static bool is_separator(char c)
    {
        return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }
    /* One value of any kind; a scalar runs to the next separator. */
    bool value()
    {
        blanks();
        if (at >= length)
            return false;
        if (text[at] == '"')
            return string();
        if (text[at] == '{' || text[at] == '[')
            return container();
        const long start = at;
        while (at < length && !is_separator(text[at]))
            ++at;
        return at > start;
    }
    /* An object whose one member, under key, is an object: that object's
       place, the cursor past the whole. */
    bool wrapper(std::string_view key, long *begin, long *end)
    {
        if (!take('{'))
            return false;
        blanks();
        const long start = at + 1;
        if (!string() || std::string_view(text + start, size_t(at - 1 - start)) != key || !take(':') ||
            !next_is('{'))
            return false;
        *begin = at;
        if (!container())
            return false;
        *end = at;
        return take('}');
    }
    /* Calls on(key) with the cursor before each member's value, for the
       object at the cursor; on consumes the value, or answers false to
       give up.  A key with an escape in it gives up too: only the parser
       can say which key it names. */
    template <typename Fn>
    bool members(Fn &&on)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        for (;;) {
            blanks();
            const long start = at + 1;
            if (!string())
                return false;
            std::string_view key(text + start, size_t(at - 1 - start));
            if (key.find('\\') != std::string_view::npos || !take(':') || !on(key))
                return false;
            if (take(','))
                continue;
            return take('}');
        }
    }
};

} // namespace

bool DeferredEntries::locate(const char *text, long length, bool may_release)
{
    text_ = text;
    length_ = length;
    may_release_ = may_release;
    if (length > long(UINT32_MAX))
        return false;
    Scanner scan{text, length};
    bool patcher_seen = false;
    /* Each entry's place, and while every one is a wrapper, its inside's. */
    std::vector<EntrySpan> found[2], wrapped[2];
    bool all_wrapped[2] = {true, true};
    auto array = [&](int which) {
        if (inside_[which].begin >= 0 || !scan.take('['))
            return false;
        inside_[which].begin = scan.at;
        if (scan.next_is(']')) {
            inside_[which].end = scan.at++;
            return true;
        }
        for (;;) {
            scan.blanks();
            const long begin = scan.at;
            long inner_begin = 0, inner_end = 0;
            if (all_wrapped[which] && scan.wrapper(which ? "patchline" : "box", &inner_begin, &inner_end)) {
                wrapped[which].push_back({uint32_t(inner_begin), uint32_t(inner_end)});
            } else {
                all_wrapped[which] = false;
                std::vector<EntrySpan>().swap(wrapped[which]);
                scan.at = begin;
                if (!scan.value())
                    return false;
            }
            found[which].push_back({uint32_t(begin), uint32_t(scan.at)});
            if (scan.take(','))
                continue;
            if (!scan.next_is(']'))
                return false;
            inside_[which].end = scan.at++;
            return true;
        }
    };
    auto patcher_member = [&](std::string_view key) {
        if (key == "boxes" || key == "lines")
            return scan.next_is('[') && array(key == "lines");
        return scan.value();
    };
    const bool plain = scan.members([&](std::string_view key) {
        if (key != "patcher")
            return scan.value();
        if (patcher_seen || !scan.next_is('{'))
            return false;
        patcher_seen = true;
        return scan.members(patcher_member);
    });
    if (!plain || !patcher_seen || (inside_[0].begin < 0 && inside_[1].begin < 0))
        return false;
    for (int which = 0; which < 2; ++which) {
        unwrapped_[which] = all_wrapped[which] && !found[which].empty();
        if (!entries_[which].hold(unwrapped_[which] ? wrapped[which] : found[which]))
            return false;
    }
    return true;
}

bool DeferredEntries::EntrySpans::hold(const std::vector<EntrySpan> &found)
{
    release();
    count_ = 0;
    if (found.empty())
        return true;
    void *pages =
        mmap(nullptr, found.size() * sizeof(EntrySpan), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return false;
    spans_ = static_cast<EntrySpan *>(pages);
    std::copy(found.begin(), found.end(), spans_);
    count_ = found.size();
    return true;
}

/* The count stays: it is what the paste was told. */
void DeferredEntries::EntrySpans::release()
{
    if (spans_)
        munmap(spans_, count_ * sizeof(EntrySpan));
    spans_ = nullptr;
}

std::string DeferredEntries::outline() const
{
    std::vector<Span> cuts;
    for (const Span &inside : inside_)
        if (inside.begin >= 0)
            cuts.push_back(inside);
    std::sort(cuts.begin(), cuts.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
    std::string kept;
    long from = 0;
    for (const Span &cut : cuts) {
        kept.append(text_ + from, size_t(cut.begin - from));
        from = cut.end;
    }
    kept.append(text_ + from, size_t(length_ - from));
    return kept;
}

const t_jpatcher_entry_source *DeferredEntries::source(t_jsonreader *reader, const char *name)
{
    reader_ = reader;
    name_ = name ? name : "";
    source_ = {this, &DeferredEntries::count, &DeferredEntries::entry};
    return &source_;
}

long DeferredEntries::count(void *context, long lines)
{
    return long(static_cast<DeferredEntries *>(context)->entries_[lines ? 1 : 0].size());
}

long DeferredEntries::entry(void *context, long lines, long k, t_jpatcher_entry *read)
{
    auto *self = static_cast<DeferredEntries *>(context);
    *read = {};
    const int which = lines ? 1 : 0;
    if (k < 0 || size_t(k) < self->next_[which] || size_t(k) >= self->entries_[which].size()) {
        // The text of an entry already read may be gone.
        error("%s: patcher entry %ld asked for out of order", self->name_, k);
        self->failed_ = true;
        return -1;
    }
    self->next_[which] = size_t(k) + 1;
    const EntrySpan span = self->entries_[which][size_t(k)];
    if (self->next_[which] == self->entries_[which].size())
        self->entries_[which].release();
    const char *text = self->text_ + span.begin;
    const long length = long(span.end - span.begin);
    read->unwrapped = self->unwrapped_[which];
    if (read->unwrapped && lines && read_cord_ends(text, length, &read->ends)) {
        read->has_ends = 1;
        self->release_read_text(which);
        return 0;
    }
    t_atom parsed;
    atom_setobj(&parsed, nullptr);
    if (jsonreader_parse_len(self->reader_, text, length, &parsed) != KERNEL_ERR_NONE) {
        json_freeatoms(1, &parsed);
        self->post_entry_error(which, span);
        self->failed_ = true;
        return -1;
    }
    if (atomisdictionary(&parsed))
        read->made = static_cast<t_dictionary *>(atom_getobj(&parsed));
    else
        json_freeatoms(1, &parsed);
    self->release_read_text(which);
    return 0;
}

/* Found by the steps its scan took: blanks, the colon, the key's quotes,
   blanks and the brace before; blanks and the brace after. */
DeferredEntries::Span DeferredEntries::entry_around(const EntrySpan &inside) const
{
    auto back_over_blanks = [this](long at) {
        while (at > 0 && (text_[at - 1] == ' ' || text_[at - 1] == '\t' || text_[at - 1] == '\n' ||
                          text_[at - 1] == '\r'))
            --at;
        return at;
    };
    long begin = back_over_blanks(long(inside.begin)) - 1; // the colon
    begin = back_over_blanks(begin) - 1;                    // the key's closing quote
    while (begin > 0 && text_[begin - 1] != '"')
        --begin;
    begin = back_over_blanks(begin - 1) - 1; // the opening brace
    long end = long(inside.end);
    while (end < length_ && text_[end] != '}')
        ++end;
    return {std::max(begin, 0L), std::min(end + 1, length_)};
}

long DeferredEntries::entry_begin(int which, size_t k) const
{
    const EntrySpan &span = entries_[which][k];
    return unwrapped_[which] ? entry_around(span).begin : long(span.begin);
}

/* A wrapper's inside that does not parse is reported as its whole entry,
   which the reader then reads and judges as when entries were read whole. */
void DeferredEntries::post_entry_error(int which, const EntrySpan &span)
{
    Span whole = {long(span.begin), long(span.end)};
    if (unwrapped_[which]) {
        whole = entry_around(span);
        t_atom parsed;
        atom_setobj(&parsed, nullptr);
        jsonreader_parse_len(reader_, text_ + whole.begin, whole.end - whole.begin, &parsed);
        json_freeatoms(1, &parsed);
    }
    post_parse_error(reader_, text_ + whole.begin, name_);
}

/* Gives back the whole pages of an array's text that the paste has read
   past, sixty-four kilobytes or more at a time: what stays is at most that
   much more than the entries still to be read, whichever array comes
   first in the text, and a file of megabytes takes a few dozen calls.  The
   block stays the owner's and reads as zeros there, which nobody reads
   again. */
void DeferredEntries::release_read_text(int which)
{
    constexpr long kAtLeast = 64 << 10;
    if (!may_release_)
        return;
    const EntrySpans &entries = entries_[which];
    const long from = std::max(released_[which], inside_[which].begin);
    const bool more = next_[which] < entries.size();
    // A wrapper's inside lies a few bytes into its entry, whose own start
    // is looked for only when enough text lies before it.
    long keep = more ? long(entries[next_[which]].begin) : inside_[which].end;
    if (keep - from < kAtLeast || (more && (keep = entry_begin(which, next_[which])) - from < kAtLeast))
        return;
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(text_ + from) + page - 1) & ~(page - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(text_ + keep) & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
    released_[which] = keep;
}

void post_parse_error(t_jsonreader *reader, const char *text, const char *name)
{
    char why[512] = {};
    jsonreader_errorstring_sized(reader, text, why, sizeof why);
    char said[512];
    snprintf_tr(said, sizeof said, "error parsing patcher file %s", name ? name : "");
    error("%s", said);
    error("%s", why);
}

} // namespace vyl::loader
