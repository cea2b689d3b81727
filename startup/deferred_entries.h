/*
 * A patcher document read in two steps, so that a large one never stands
 * whole as a parsed tree beside the patcher it becomes: the outline (the
 * document without the entries of its patcher's "boxes" and "lines") is
 * parsed first, and each entry, only located in the text, is parsed when
 * the paste comes to it and freed once it is made.
 */
#ifndef VYL_STARTUP_DEFERRED_ENTRIES_H
#define VYL_STARTUP_DEFERRED_ENTRIES_H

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
       then parsed whole. */
    bool locate(const char *text, long length);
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
    /* The entries of "boxes" (0) and "lines" (1), and each array's inside. */
    std::vector<Span> entries_[2];
    Span inside_[2] = {{-1, -1}, {-1, -1}};
    const char *text_ = nullptr;
    long length_ = 0;
    t_jsonreader *reader_ = nullptr;
    const char *name_ = "";
    bool failed_ = false;
    t_jpatcher_entry_source source_ = {};

    static long count(void *context, long lines);
    static long entry(void *context, long lines, long k, struct dictionary **made);
};

/* "error parsing patcher file NAME" and what the reader found wrong in
   the text. */
void post_parse_error(t_jsonreader *reader, const char *text, const char *name);

} // namespace vyl::loader

#endif
