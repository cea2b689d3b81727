/*
 * A patcher document read in two steps, so that a large one never stands
 * whole as a parsed tree beside the patcher it becomes: the outline (the
 * document without the entries of its patcher's "boxes" and "lines") is
 * parsed first, and each entry, only located in the text, is parsed when
 * the paste comes to it and freed once it is made.  Where every entry of
 * an array is its one-key wrapper ("box" or "patchline") around a
 * dictionary, only that dictionary is parsed, and a cord that holds its
 * two ends alone is read from its text without one.  When the text is the
 * loader's own, the pages of it the paste has read are given back as it
 * goes, so that the text does not stand whole beside the finished patcher.
 */
#ifndef VYL_STARTUP_DEFERRED_ENTRIES_H
#define VYL_STARTUP_DEFERRED_ENTRIES_H

#include <cstdint>
#include <string>
#include <vector>

#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonreader.h"

namespace vyl::loader {

class DeferredEntries {
public:
    /* Locates the entries in the text, which must outlive this reader;
       false where the document's outline is not the plain one (no patcher
       dictionary, a key given twice, text that does not balance), which is
       then parsed whole.  With may_release, the text is the caller's to
       lose: what the entries read of it may be given back to the system. */
    bool locate(const char *text, long length, bool may_release = false);
    /* The text with both arrays emptied. */
    std::string outline() const;
    /* Hands the entries to the paste; the name is the one an unreadable
       entry is posted with. */
    const t_jpatcher_entry_source *source(t_jsonreader *reader, const char *name);
    /* Whether an entry could not be parsed: the document is not loaded. */
    bool failed() const
    {
        return failed_;
    }

private:
    struct Span {
        long begin, end;
    };
    /* An entry's place in the text: four bytes an end, since a document
       has an entry for every box and every line. */
    struct EntrySpan {
        uint32_t begin, end;
    };
    /* The places of one array's entries, in pages of their own, which go
       back to the system once the last entry was read: the paste is still
       making the patcher then, and its peak comes at the end. */
    class EntrySpans {
    public:
        EntrySpans() = default;
        EntrySpans(const EntrySpans &) = delete;
        EntrySpans &operator=(const EntrySpans &) = delete;
        ~EntrySpans()
        {
            release();
        }
        /* False when the pages cannot be had. */
        bool hold(const std::vector<EntrySpan> &found);
        void release();
        size_t size() const
        {
            return count_;
        }
        const EntrySpan &operator[](size_t k) const
        {
            return spans_[k];
        }

    private:
        EntrySpan *spans_ = nullptr;
        size_t count_ = 0;
    };
    /* The entries of "boxes" (0) and "lines" (1), and each array's inside. */
    EntrySpans entries_[2];
    Span inside_[2] = {{-1, -1}, {-1, -1}};
    const char *text_ = nullptr;
    long length_ = 0;
    /* The next entry of each array the paste may ask for: each is asked
       for once, in order. */
    size_t next_[2] = {0, 0};
    bool may_release_ = false;
    /* How far each array's text was given back. */
    long released_[2] = {0, 0};
    t_jsonreader *reader_ = nullptr;
    const char *name_ = "";
    bool failed_ = false;
    t_jpatcher_entry_source source_ = {};

    static long count(void *context, long lines);
    /* Whether the spans of the array are those of the dictionaries inside
       its entries' wrappers. */
    bool unwrapped_[2] = {false, false};

    static long entry(void *context, long lines, long k, t_jpatcher_entry *read);
    /* The whole entry around a wrapper's inside, as its scan found it. */
    Span entry_around(const EntrySpan &inside) const;
    long entry_begin(int which, size_t k) const;
    void post_entry_error(int which, const EntrySpan &span);
    void release_read_text(int which);
};

/* "error parsing patcher file NAME" and what the reader found wrong in
   the text. */
void post_parse_error(t_jsonreader *reader, const char *text, const char *name);

} // namespace vyl::loader

#endif
