/*
 * The per-box index of a patcher's lines (see jpatcher_lineindex.h).
 */
#include "jpatcher_lineindex.h"

#include <algorithm>
#include <cstdint>

#include "vyl/internal/open_table.h"
#include "vyl/jpatchline.h"

namespace vyl::patcher {
namespace {

/* The lines of one box, oldest first.  Most boxes have a cord in and a
   cord out: two are kept without allocating, and the entry stays at three
   words in the table (an index entry for every box of a large document).
   The second word holds the second line, or, once a third comes, the
   lines after the first in a vector of their own, its address marked by
   its low bit. */
class BoxLines {
public:
    BoxLines() = default;
    BoxLines(BoxLines &&other) noexcept : first_(other.first_), rest_(other.rest_) { other.forget(); }
    BoxLines &operator=(BoxLines &&other) noexcept
    {
        if (this != &other) {
            delete more();
            first_ = other.first_;
            rest_ = other.rest_;
            other.forget();
        }
        return *this;
    }
    BoxLines(const BoxLines &) = delete;
    BoxLines &operator=(const BoxLines &) = delete;
    ~BoxLines() { delete more(); }

    bool empty() const { return !first_; }

    void add(t_object *line)
    {
        if (!first_)
            first_ = line;
        else if (!rest_)
            rest_ = reinterpret_cast<uintptr_t>(line);
        else if (std::vector<t_object *> *lines = more())
            lines->push_back(line);
        else
            rest_ = reinterpret_cast<uintptr_t>(new std::vector<t_object *>{second(), line}) | kMoreMark;
    }

    /* Drops every entry of the line, keeping the others in order. */
    void remove(t_object *line)
    {
        std::vector<t_object *> kept = oldest_first();
        kept.erase(std::remove(kept.begin(), kept.end(), line), kept.end());
        *this = BoxLines();
        for (t_object *l : kept)
            add(l);
    }

    /* Whether the test holds for one of the lines, in no set order. */
    bool any(bool (*test)(t_object *line, const void *context), const void *context) const
    {
        if (!first_)
            return false;
        if (test(first_, context))
            return true;
        if (const std::vector<t_object *> *rest = more()) {
            for (t_object *line : *rest)
                if (test(line, context))
                    return true;
            return false;
        }
        return rest_ && test(second(), context);
    }

    std::vector<t_object *> newest_first() const
    {
        std::vector<t_object *> lines = oldest_first();
        std::reverse(lines.begin(), lines.end());
        return lines;
    }

private:
    static constexpr uintptr_t kMoreMark = 1;

    std::vector<t_object *> *more() const
    {
        return rest_ & kMoreMark ? reinterpret_cast<std::vector<t_object *> *>(rest_ & ~kMoreMark) : nullptr;
    }
    t_object *second() const { return reinterpret_cast<t_object *>(rest_); }
    void forget()
    {
        first_ = nullptr;
        rest_ = 0;
    }

    std::vector<t_object *> oldest_first() const
    {
        std::vector<t_object *> lines;
        if (!first_)
            return lines;
        const std::vector<t_object *> *rest = more();
        lines.reserve(1 + (rest ? rest->size() : 1));
        lines.push_back(first_);
        if (rest)
            lines.insert(lines.end(), rest->begin(), rest->end());
        else if (rest_)
            lines.push_back(second());
        return lines;
    }

    /* Filled in order: a null first line means no lines. */
    t_object *first_ = nullptr;
    uintptr_t rest_ = 0;
};

/* Reading a document links a line for every saved cord: an open table
   adds a box's entry without a node of its own.  A line with a missing end
   is found under a null box like under any other; the table takes no null
   key, so those lines are kept beside it. */
struct BoxEntry {
    t_object *key;
    BoxLines lines;
};
static_assert(sizeof(BoxEntry) == 3 * sizeof(void *), "an index entry is three words");

struct Index {
    vyl::OpenTable<BoxEntry> boxes;
    BoxLines unattached;
};

Index *index_of(t_jpatcher *x)
{
    return static_cast<Index *>(x->p_lineindex);
}

BoxLines *lines_at(Index &index, t_object *box)
{
    if (!box)
        return &index.unattached;
    BoxEntry *found = index.boxes.find(box);
    return found ? &found->lines : nullptr;
}

void add(Index &index, t_object *box, t_object *line)
{
    bool added = false;
    BoxLines &lines = box ? index.boxes.insert(box, &added).lines : index.unattached;
    lines.add(line);
}

void drop(Index &index, t_object *box, t_object *line)
{
    BoxLines *lines = lines_at(index, box);
    if (!lines)
        return;
    lines->remove(line);
    if (box && lines->empty())
        index.boxes.erase(box);
}

} // namespace

void lineindex_make(t_jpatcher *x)
{
    x->p_lineindex = new Index();
}

void lineindex_free(t_jpatcher *x)
{
    delete index_of(x);
    x->p_lineindex = nullptr;
}

void lineindex_add(t_jpatcher *x, t_object *line)
{
    Index *index = index_of(x);
    if (!index)
        return;
    t_object *a = jpatchline_get_box1(line), *b = jpatchline_get_box2(line);
    add(*index, a, line);
    if (b != a)
        add(*index, b, line);
}

void lineindex_remove(t_jpatcher *x, t_object *line)
{
    Index *index = index_of(x);
    if (!index)
        return;
    drop(*index, jpatchline_get_box1(line), line);
    drop(*index, jpatchline_get_box2(line), line);
}

void lineindex_expect(t_jpatcher *x, size_t boxes)
{
    if (Index *index = index_of(x))
        index->boxes.reserve(boxes);
}

bool any_line_of(t_jpatcher *x, t_object *box, bool (*test)(t_object *line, const void *context), const void *context)
{
    Index *index = index_of(x);
    const BoxLines *lines = index ? lines_at(*index, box) : nullptr;
    return lines && lines->any(test, context);
}

std::vector<t_object *> lines_of(t_jpatcher *x, t_object *box)
{
    Index *index = index_of(x);
    if (!index)
        return {};
    const BoxLines *lines = lines_at(*index, box);
    return lines ? lines->newest_first() : std::vector<t_object *>{};
}

} // namespace vyl::patcher
