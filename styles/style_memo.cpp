/*
 * The style reads a view's paint remembers.  Painting a patcher reads the
 * same few style attributes of every box, and for a box that holds none of
 * them itself and names no style of its own the answer is its patcher's:
 * the walk through the patcher, its styles and the global style gives the
 * same value to every box of one class.  While a memo is open (a view
 * paints), such an answer is kept per parent, class and attribute, and
 * taken again only while the change count is where it was: every change
 * that can alter what a style read answers (a style's values, a set-locally
 * flag, a styled attribute set, a style named, stored or removed, a
 * parent style) moves the count.  Styles are read and written on the main
 * thread, so the memo is that thread's alone; closing the last memo forgets
 * everything kept.
 */
#include <array>
#include <atomic>
#include <cstdint>

#include "style_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/systhread.h"

namespace vyl::style {
namespace {

constexpr long k_kept_atoms = 4;

struct Answer {
    t_object *parent = nullptr;
    t_symbol *classname = nullptr;
    t_symbol *attribute = nullptr;
    t_symbol *requested = nullptr;
    uint64_t count = 0;
    long stored = 0;
    t_atom values[k_kept_atoms];
};

constexpr unsigned k_answer_bits = 6;

struct Memo {
    int depth = 0;
    std::array<Answer, size_t(1) << k_answer_bits> answers{};
};

std::atomic<uint64_t> s_changes{1};
Memo s_memo;

Answer &place_of(t_object *parent, t_symbol *classname, t_symbol *attribute)
{
    const uint64_t h = (reinterpret_cast<uintptr_t>(parent) ^ reinterpret_cast<uintptr_t>(classname) * 31 ^
                        reinterpret_cast<uintptr_t>(attribute)) *
                       0x9E3779B97F4A7C15ull;
    return s_memo.answers[h >> (64 - k_answer_bits)];
}

} // namespace

bool memo_open()
{
    return s_memo.depth > 0 && systhread_ismainthread();
}

void note_style_change()
{
    s_changes.fetch_add(1, std::memory_order_relaxed);
}

bool remembered_value(t_object *parent, t_symbol *classname, t_symbol *attribute, t_symbol *requested, long *count,
                      t_atom **atoms, t_kernel_err *err)
{
    if (!memo_open())
        return false;
    const Answer &kept = place_of(parent, classname, attribute);
    if (kept.parent != parent || kept.classname != classname || kept.attribute != attribute ||
        kept.requested != requested || kept.count != s_changes.load(std::memory_order_relaxed))
        return false;
    *err = give_atoms(count, atoms, kept.stored, kept.values);
    return true;
}

void remember_value(t_object *parent, t_symbol *classname, t_symbol *attribute, t_symbol *requested, long stored,
                    const t_atom *values)
{
    if (!memo_open() || stored <= 0 || stored > k_kept_atoms)
        return;
    Answer &kept = place_of(parent, classname, attribute);
    kept.parent = parent;
    kept.classname = classname;
    kept.attribute = attribute;
    kept.requested = requested;
    kept.count = s_changes.load(std::memory_order_relaxed);
    kept.stored = stored;
    for (long k = 0; k < stored; ++k)
        kept.values[k] = values[k];
}

} // namespace vyl::style

void style_memo_open(void)
{
    if (systhread_ismainthread())
        ++vyl::style::s_memo.depth;
}

void style_memo_close(void)
{
    using vyl::style::s_memo;
    if (!systhread_ismainthread() || s_memo.depth <= 0)
        return;
    if (--s_memo.depth == 0)
        s_memo.answers.fill({});
}

void style_note_change(void)
{
    vyl::style::note_style_change();
}
