/*
 * The per-box index of a patcher's lines (see jpatcher_lineindex.h).
 */
#include "jpatcher_lineindex.h"

#include <unordered_map>

#include "vyl/jpatchline.h"

namespace vyl::patcher {
namespace {

/* The lines of one box, oldest first.  Most boxes have a cord in and a
   cord out: two are kept without allocating. */
class BoxLines {
public:
    bool empty() const { return count_ == 0; }

    void add(t_object *line)
    {
        if (count_ < kInline)
            inline_[count_] = line;
        else
            more_.push_back(line);
        ++count_;
    }

    /* Drops every entry of the line, keeping the others in order. */
    void remove(t_object *line)
    {
        size_t kept = 0;
        for (size_t k = 0; k < count_; ++k)
            if (at(k) != line)
                at(kept++) = at(k);
        count_ = kept;
        more_.resize(kept > kInline ? kept - kInline : 0);
    }

    std::vector<t_object *> newest_first() const
    {
        std::vector<t_object *> lines;
        lines.reserve(count_);
        for (size_t k = count_; k-- > 0;)
            lines.push_back(at(k));
        return lines;
    }

private:
    static constexpr size_t kInline = 2;

    t_object *&at(size_t k) { return k < kInline ? inline_[k] : more_[k - kInline]; }
    t_object *at(size_t k) const { return k < kInline ? inline_[k] : more_[k - kInline]; }

    t_object *inline_[kInline] = {};
    std::vector<t_object *> more_;
    size_t count_ = 0;
};

using Index = std::unordered_map<t_object *, BoxLines>;

Index *index_of(t_jpatcher *x)
{
    return static_cast<Index *>(x->p_lineindex);
}

void drop(Index &index, t_object *box, t_object *line)
{
    auto found = index.find(box);
    if (found == index.end())
        return;
    found->second.remove(line);
    if (found->second.empty())
        index.erase(found);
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
    (*index)[a].add(line);
    if (b != a)
        (*index)[b].add(line);
}

void lineindex_remove(t_jpatcher *x, t_object *line)
{
    Index *index = index_of(x);
    if (!index)
        return;
    drop(*index, jpatchline_get_box1(line), line);
    drop(*index, jpatchline_get_box2(line), line);
}

std::vector<t_object *> lines_of(t_jpatcher *x, t_object *box)
{
    Index *index = index_of(x);
    if (!index)
        return {};
    auto found = index->find(box);
    if (found == index->end())
        return {};
    return found->second.newest_first();
}

} // namespace vyl::patcher
