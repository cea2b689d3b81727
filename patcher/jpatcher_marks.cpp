/*
 * Temporary marks: operations on "the given boxes" mark them with the
 * patcher's current mark bit, walk the patcher's lists once testing it,
 * and close their level.  Levels nest (each doubles the bit) up to 64; a
 * push beyond that is refused, and so is the pop that matches it, so the
 * bit never overflows and every level closes where it opened.  The mark
 * words live beside the boxes, in the patcher, so the box record keeps
 * its layout.  Built on the marks: the queries for the lines touching a
 * set of boxes, the boxes reachable from a set, and the line updates and
 * small services that go with them.
 */
#include <unordered_map>
#include <vector>

#include "jpatcher_lineindex.h"
#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

using vyl::patcher::as_line;
using vyl::patcher::as_patcher;

namespace vyl::patcher {
namespace {

using Marks = std::unordered_map<t_object *, uint64_t>;

// The bit of the 64th level. Shifting it once more would give 0, which stands for "no level open".
constexpr uint64_t k_last_bit = uint64_t(1) << 63;

// Makes the map on first use. Readers that should not create one test p_marks first. The field is
// untyped, so the cast here and the one in marks_free must name the same type.
Marks &marks_of(t_jpatcher *x)
{
    if (!x->p_marks)
        x->p_marks = new Marks;
    return *static_cast<Marks *>(x->p_marks);
}

// Looks a box up without adding an entry; a box with no entry reads as 0, the same as one whose
// bits were all cleared.
uint64_t word_of(t_jpatcher *x, t_object *box)
{
    if (!x->p_marks)
        return 0;
    auto found = marks_of(x).find(box);
    return found == marks_of(x).end() ? 0 : found->second;
}

// The index operator adds a zero word for a box not yet in the map, even when clearing. An entry
// therefore does not mean a mark; only non-zero bits do.
void set_bits(t_jpatcher *x, t_object *box, uint64_t bits, bool on)
{
    uint64_t &word = marks_of(x)[box];
    word = on ? word | bits : word & ~bits;
}

// Tests the current level's bit alone: a box marked only in an outer level does not count as
// marked in an inner one. With no level open the answer is false.
bool is_marked(t_jpatcher *x, t_object *box)
{
    return box && x->p_tempmark && (word_of(x, box) & x->p_tempmark);
}

using LineTest = bool (*)(t_jpatcher *x, t_object *line);

// A line runs from box1, its outlet end, to box2, its inlet end. Here either end is enough.
bool semi(t_jpatcher *x, t_object *line)
{
    return is_marked(x, jpatchline_get_box1(line)) || is_marked(x, jpatchline_get_box2(line));
}

bool fully(t_jpatcher *x, t_object *line)
{
    return is_marked(x, jpatchline_get_box1(line)) && is_marked(x, jpatchline_get_box2(line));
}

bool inlet_side(t_jpatcher *x, t_object *line)
{
    return is_marked(x, jpatchline_get_box2(line));
}

bool outlet_side(t_jpatcher *x, t_object *line)
{
    return is_marked(x, jpatchline_get_box1(line));
}

// Returns a copy of the list, so a loop over it is not disturbed when a call inside the loop
// changes the patcher's list. Only the pointers are copied, not the lines.
std::vector<t_object *> lines_in_order(t_jpatcher *x)
{
    return x->p_lines->items();
}

/* A new block of object atoms, one per object; no block for none. */
t_kernel_err object_atoms(const std::vector<t_object *> &objects, long *count, t_atom **atoms)
{
    *count = 0;
    *atoms = nullptr;
    // Nothing found is a success with a count of 0 and a null block, so callers must tell it from
    // a failure by the returned error code.
    if (objects.empty())
        return KERNEL_ERR_NONE;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<long>(objects.size() * sizeof(t_atom))));
    if (!*atoms)
        return KERNEL_ERR_OUT_OF_MEM;
    for (size_t k = 0; k < objects.size(); ++k)
        atom_setobj(*atoms + k, objects[k]);
    *count = static_cast<long>(objects.size());
    return KERNEL_ERR_NONE;
}

/* One level: the given boxes marked, the matching lines collected. */
t_kernel_err query(t_object *patcher, long argc, t_object **boxes, long *count, t_atom **lines, LineTest test)
{
    // Both results are emptied before the patcher and boxes are checked, so each later error
    // return leaves a count of 0 and a null pointer.
    if (!count || !lines)
        return KERNEL_ERR_INVALID_PTR;
    *count = 0;
    *lines = nullptr;
    t_jpatcher *x = as_patcher(patcher);
    if (!x || (argc > 0 && !boxes))
        return KERNEL_ERR_INVALID_PTR;
    jpatcher_box_pushtemp(patcher);
    // A pop only shifts the bit back and leaves the marks in the words. A level opened later gets
    // the same bit again and would see those old marks, so they are cleared before the boxes are
    // marked.
    jpatcher_box_cleartemp(patcher);
    for (long k = 0; k < argc; ++k)
        jpatcher_box_settemp(patcher, boxes[k], 1);
    std::vector<t_object *> found;
    for (t_object *line : lines_in_order(x))
        if (test(x, line))
            found.push_back(line);
    // The level closes before the atoms are allocated, so running out of memory cannot leave it
    // open.
    jpatcher_box_poptemp(patcher);
    return object_atoms(found, count, lines);
}

std::vector<t_object *> boxes_in_order(t_jpatcher *x)
{
    return x->p_boxes->items();
}

} // namespace

// Marks are keyed by address. Without this, a new box made where a freed one lay would inherit its
// marks.
void marks_forget(t_jpatcher *x, t_object *box)
{
    if (x->p_marks)
        marks_of(x).erase(box);
}

// Releases the map and the listener list. Both pointers are set to null, so a second call finds
// nothing to free.
void marks_free(t_jpatcher *x)
{
    delete static_cast<Marks *>(x->p_marks);
    x->p_marks = nullptr;
    if (x->p_boxlisteners)
        object_free(x->p_boxlisteners);
    x->p_boxlisteners = nullptr;
}

} // namespace vyl::patcher

using namespace vyl::patcher;

// The bit goes 0, 1, 2, 4 and so on, reaching bit 63 at the 64th push. A 65th push leaves it there
// and only raises p_refusedpushes to 1. Old marks under the new bit are not cleared here.
void jpatcher_box_pushtemp(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    if (x->p_tempmark == k_last_bit) {
        ++x->p_refusedpushes;
        object_error(patcher, "jpatcher_box_pushtemp: more than 64 nested mark levels");
        return;
    }
    x->p_tempmark = x->p_tempmark ? x->p_tempmark << 1 : 1;
}

// Refused pushes are the innermost ones, so their pops are used up first and leave the bit alone.
// Otherwise the bit moves down one level, and from 1 it becomes 0, no level open.
void jpatcher_box_poptemp(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    if (x->p_refusedpushes > 0)
        --x->p_refusedpushes;
    else
        x->p_tempmark >>= 1;
}

// Returns 0 both when no level is open and when the object is not a patcher.
uint64_t jpatcher_box_currenttemp(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->p_tempmark : 0;
}

// The state carries the patcher, which holds the marks. Without a map there is nothing to clear,
// and testing for it avoids creating one.
void jbox_cleartemp(t_object *box, t_jpatcher_tempstate *state)
{
    t_jpatcher *x = state ? as_patcher(state->patcher) : nullptr;
    if (x && box && x->p_marks)
        set_bits(x, box, x->p_tempmark, false);
}

// Adds to the count already in the state and never resets it, so the caller sets the starting
// value.
void jbox_counttemp(t_object *box, t_jpatcher_tempstate *state)
{
    t_jpatcher *x = state ? as_patcher(state->patcher) : nullptr;
    if (x && is_marked(x, box))
        ++state->count;
}

void jpatcher_box_cleartemp(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_marks)
        return;
    // Removes the current level's bit alone. With the bit at 2, a word of 3 becomes 1, so the
    // outer level keeps its mark. With no level open the mask changes nothing.
    for (auto &entry : marks_of(x))
        entry.second &= ~x->p_tempmark;
}

void jpatcher_box_marktemp(t_object *patcher, long argc, t_atom *argv)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    // With a bit of 0 the marking below would have no effect, so the call is reported instead.
    // jpatcher_box_settemp ignores the same case silently.
    if (!x->p_tempmark) {
        bug("jpatcher_box_marktemp: not inside jpatcher_box_pushtemp!");
        return;
    }
    for (long k = 0; argv && k < argc; ++k)
        if (t_object *box = jpatcher_boxfromatom(patcher, argv + k))
            set_bits(x, box, x->p_tempmark, true);
}

void jpatcher_box_settemp(t_object *patcher, t_object *box, long on)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && box && x->p_tempmark)
        set_bits(x, box, x->p_tempmark, on != 0);
}

long jpatcher_box_checktemp(t_object *patcher, t_object *box)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && is_marked(x, box) ? 1 : 0;
}

// Lines carry a single flag in their own record rather than a bit per level, so no push is needed
// and these marks do not nest. Atoms that hold no object, or whose object does not resolve to a
// line, are skipped.
void jpatcher_patchline_marktemp(t_object *patcher, long argc, t_atom *argv)
{
    for (long k = 0; argv && k < argc; ++k) {
        if (atom_gettype(argv + k) != ATOMTYPE_OBJ)
            continue;
        auto *named = static_cast<t_object *>(atom_getobj(argv + k));
        if (t_jpatchline *line = as_line(jpatcher_objectformoniker(patcher, named)))
            line->l_tempmark = 1;
    }
}

void jpatchline_cleartemp(t_object *line)
{
    if (t_jpatchline *l = as_line(line))
        l->l_tempmark = 0;
}

// Adds to the caller's count without resetting it.
void jpatchline_counttemp(t_object *line, long *count)
{
    t_jpatchline *l = as_line(line);
    if (l && count && l->l_tempmark)
        ++*count;
}

long jpatchline_checktemp(t_object *line)
{
    t_jpatchline *l = as_line(line);
    return l && l->l_tempmark ? 1 : 0;
}

// With boxes A and B given and lines A to B and B to C, both lines are found. Each appears once,
// since the query walks the lines and not the boxes.
t_kernel_err jpatcher_getsemiconnectedlines(t_object *patcher, long argc, t_object **boxes, long *count,
                                            t_atom **lines)
{
    return query(patcher, argc, boxes, count, lines, semi);
}

// With the same A and B, only the line A to B is found, because C is not among the boxes.
t_kernel_err jpatcher_getfullyconnectedlines(t_object *patcher, long argc, t_object **boxes, long *count,
                                             t_atom **lines)
{
    return query(patcher, argc, boxes, count, lines, fully);
}

// Finds lines that end at one of the boxes: for A and B, only A to B.
t_kernel_err jpatcher_getinletlines(t_object *patcher, long argc, t_object **boxes, long *count, t_atom **lines)
{
    return query(patcher, argc, boxes, count, lines, inlet_side);
}

// Finds lines that start at one of the boxes: for A and B, both A to B and B to C.
t_kernel_err jpatcher_getoutletlines(t_object *patcher, long argc, t_object **boxes, long *count, t_atom **lines)
{
    return query(patcher, argc, boxes, count, lines, outlet_side);
}

// A line from the box back to itself counts once in each direction. An invalid patcher or a null
// box gives counts of 0 and no error, and either result pointer may be null.
t_kernel_err jpatcher_getboxconnectioncounts(t_object *patcher, t_object *box, long *in, long *out)
{
    t_jpatcher *x = as_patcher(patcher);
    long ins = 0, outs = 0;
    if (x && box) {
        for (t_object *line : lines_of(x, box)) {
            ins += jpatchline_get_box2(line) == box ? 1 : 0;
            outs += jpatchline_get_box1(line) == box ? 1 : 0;
        }
    }
    if (in)
        *in = ins;
    if (out)
        *out = outs;
    return KERNEL_ERR_NONE;
}

// Follows lines from outlet to inlet and marks every box it newly reaches with bit 1, whatever
// level is open. The starting box is not marked unless a line leads back to it. The marks stay
// afterwards, and the return value counts this call's new marks alone, while p_markcount adds up
// over calls.
long jpatcher_markconnected(t_object *patcher, t_object *box)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !box)
        return 0;
    // An explicit stack: a chain of thousands of boxes must not exhaust
    // the call stack.
    std::vector<t_object *> pending{box};
    long marked = 0;
    while (!pending.empty()) {
        t_object *from = pending.back();
        pending.pop_back();
        for (t_object *line : lines_of(x, from)) {
            t_object *to = jpatchline_get_box2(line);
            // Lines arriving at the box are passed over. Any non-zero word means already visited,
            // which ends loops: from A, with lines A to B and B to A, B is marked, then A, then
            // the walk stops with a count of 2.
            if (jpatchline_get_box1(line) != from || !to || word_of(x, to))
                continue;
            set_bits(x, to, 1, true);
            ++x->p_markcount;
            ++marked;
            pending.push_back(to);
        }
    }
    return marked;
}

t_kernel_err jpatcher_findconnected(t_object *patcher, long argc, t_object **boxes, long *count, t_atom **found)
{
    if (!count || !found)
        return KERNEL_ERR_INVALID_PTR;
    *count = 0;
    *found = nullptr;
    t_jpatcher *x = as_patcher(patcher);
    if (!x || (argc > 0 && !boxes))
        return KERNEL_ERR_INVALID_PTR;
    // Clears the words of all levels, since a leftover bit of any level would make the walk take a
    // box for visited. A caller with a level open therefore loses its marks.
    if (x->p_marks)
        marks_of(x).clear();
    x->p_markcount = 0;
    // All starting boxes are marked before the first walk. With A to B to C and starts A and B,
    // the walk from A stops at B, and B's own walk then reaches C. Boxes of another patcher are
    // ignored.
    for (long k = 0; k < argc; ++k)
        if (boxes[k] && jbox_get_patcher(boxes[k]) == patcher)
            set_bits(x, boxes[k], 1, true);
    for (long k = 0; k < argc; ++k)
        if (boxes[k] && jbox_get_patcher(boxes[k]) == patcher)
            jpatcher_markconnected(patcher, boxes[k]);
    // The result includes the starting boxes and follows the patcher's box order, not the order in
    // which they were reached.
    std::vector<t_object *> reached;
    for (t_object *box : boxes_in_order(x))
        if (word_of(x, box))
            reached.push_back(box);
    marks_of(x).clear();
    return object_atoms(reached, count, found);
}

// The last argument passed on says whether the box is at the line's inlet end; for a line from the
// box to itself it is true.
void jpatchline_updateifconnected_func(t_object *line, t_object *box)
{
    t_jpatchline *l = as_line(line);
    t_jpatcher *x = l ? as_patcher(l->l_patcher) : nullptr;
    if (x && box && (l->l_box1 == box || l->l_box2 == box))
        update_line(x, line, l->l_box2 == box);
}

// The same update, with the current level's marks in place of one box, so it has an effect only
// between a push and its pop.
void jpatchline_updateifboxmarked_func(t_object *line)
{
    t_jpatchline *l = as_line(line);
    t_jpatcher *x = l ? as_patcher(l->l_patcher) : nullptr;
    if (x && (is_marked(x, l->l_box1) || is_marked(x, l->l_box2)))
        update_line(x, line, is_marked(x, l->l_box2));
}

void jpatcher_updatelines(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    for (t_object *line : lines_in_order(x))
        jpatcher_linenotify(patcher, line, gensym("linechanged"));
}

// The line may be gone on return, so a caller walking a list must have fetched its next entry
// beforehand.
void jpatcher_freeifconnected_func(t_object *line, t_object *box)
{
    if (box && line && (jpatchline_get_box1(line) == box || jpatchline_get_box2(line) == box))
        object_free(line);
}

void jpatcher_freelineifattached(t_object *line, t_object *object)
{
    if (line && object && jpatchline_uses(line, object))
        object_free(line);
}

// The list is made for the first listener, and a listener already in it is not added again.
void jpatcher_addboxlistener(t_object *patcher, t_object *listener)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !listener)
        return;
    if (!x->p_boxlisteners) {
        x->p_boxlisteners = linklist_new();
        linklist_flags(x->p_boxlisteners, OBJ_FLAG_REF);
    }
    if (linklist_objptr2index(x->p_boxlisteners, listener) < 0)
        linklist_append(x->p_boxlisteners, listener);
}

// Null when there are no listeners, since the list is freed with its last entry. A pointer
// obtained here must not be kept across a removal.
t_linklist *jpatcher_get_boxlisteners(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->p_boxlisteners : nullptr;
}

void jpatcher_removeboxlistener(t_object *patcher, t_object *listener)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_boxlisteners)
        return;
    linklist_chuckobject(x->p_boxlisteners, listener);
    if (linklist_getsize(x->p_boxlisteners) == 0) {
        object_free(x->p_boxlisteners);
        x->p_boxlisteners = nullptr;
    }
}

// Climbs from the box holding this patcher to the box holding that box's patcher, and so on,
// comparing class names. With nearestonly set, the first holder alone decides. A patcher that no
// box holds gives 0.
long jpatcher_containedwithin(t_object *patcher, t_symbol *classname, long nearestonly)
{
    t_object *box = jpatcher_get_box(patcher);
    // Nesting is short; the bound guards a holder chain looped by hand.
    for (int depth = 0; box && depth < 4096; ++depth) {
        if (object_classname(box) == classname)
            return 1;
        if (nearestonly)
            return 0;
        box = jpatcher_get_box(jbox_get_patcher(box));
    }
    return 0;
}
