/*
 * The JSON writer's lanes that load the records of the next elements of a
 * long array ahead of the writer (see Lookahead in json_write_internal.h).
 * A lane's walk keeps a stack of records already handed to the
 * prefetcher; each step reads one of them, hands on the records it points
 * to and stacks them.
 */
#include "json_write_internal.h"

#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/string_object.h"

namespace vyl::json {

namespace {

/* Elements walked ahead of the writer's, and lane steps between two items
   the writer writes. */
constexpr t_atom_long kElementsAhead = 8;
constexpr int kStepsPerItem = 3;

} // namespace

void Lookahead::bind(const t_atom *atoms, t_atom_long count)
{
    atoms_ = atoms;
    count_ = count;
    next_ = 0;
    reached_ = 0;
    for (Lane &lane : lanes_) {
        lane.element = -1;
        lane.depth = 0;
    }
}

void Lookahead::unbind(const t_atom *atoms)
{
    if (atoms_ == atoms)
        bind(nullptr, 0);
}

/* Lanes on elements the writer has reached are of no more use: they are
   freed for the elements further on. */
void Lookahead::reached(t_atom_long index)
{
    reached_ = index;
    if (next_ <= index)
        next_ = index + 1;
    for (Lane &lane : lanes_)
        if (lane.element <= index)
            start(lane);
}

/* Puts the lane on the next element not yet walked, if it is near enough;
   otherwise leaves it idle. */
void Lookahead::start(Lane &lane)
{
    lane.depth = 0;
    lane.element = -1;
    while (next_ < count_ && next_ <= reached_ + kElementsAhead) {
        const t_atom &a = atoms_[next_++];
        if (a.a_type == ATOMTYPE_OBJ && a.a_w.w_obj) {
            __builtin_prefetch(a.a_w.w_obj);
            lane.element = next_ - 1;
            lane.stack[lane.depth++] = {a.a_w.w_obj, 0, Record::Object};
            return;
        }
    }
}

inline void Lookahead::expand(Lane &lane, const Node &node, KindMemo &kinds)
{
    /* A full stack drops what it cannot hold: the writer reads it anyway. */
    auto push = [&lane](const void *at, Record record, t_atom_long count = 0) {
        __builtin_prefetch(at);
        if (lane.depth < kDepth)
            lane.stack[lane.depth++] = {at, count, record};
    };
    switch (node.record) {
    case Record::Object: {
        auto *o = static_cast<t_object *>(const_cast<void *>(node.at));
        switch (kinds.of(o)) {
        case Kind::Dictionary: {
            const auto *d = reinterpret_cast<const t_dictionary *>(o);
            if (!d->d_locking && d->d_entries)
                push(d->d_entries, Record::List);
            break;
        }
        case Kind::AtomArray: {
            const auto *array = reinterpret_cast<const t_atomarray *>(o);
            if (array->av && array->ac > 0 && array->ac < kLongArray)
                push(array->av, Record::Atoms, array->ac);
            break;
        }
        case Kind::String:
            if (const char *text = reinterpret_cast<const t_string *>(o)->s_text)
                __builtin_prefetch(text);
            break;
        default:
            break;
        }
        break;
    }
    case Record::List:
        if (const t_llelem *head = static_cast<const t_linklist *>(node.at)->l_head)
            push(head, Record::Link);
        break;
    case Record::Link: {
        const auto *link = static_cast<const t_llelem *>(node.at);
        if (link->l_next)
            push(link->l_next, Record::Link);
        if (link->l_thing)
            push(link->l_thing, Record::Entry);
        break;
    }
    case Record::Entry: {
        const t_atom &value = static_cast<const t_dictionary_entry *>(node.at)->e_value;
        if (value.a_type == ATOMTYPE_OBJ && value.a_w.w_obj)
            push(value.a_w.w_obj, Record::Object);
        break;
    }
    case Record::Atoms: {
        const auto *atoms = static_cast<const t_atom *>(node.at);
        for (t_atom_long i = node.count - 1; i >= 0; --i)
            if (atoms[i].a_type == ATOMTYPE_OBJ && atoms[i].a_w.w_obj)
                push(atoms[i].a_w.w_obj, Record::Object);
        break;
    }
    }
}

void Lookahead::step_lanes(KindMemo &kinds)
{
    for (int i = 0; i < kStepsPerItem; ++i) {
        Lane &lane = lanes_[turn_];
        turn_ = (turn_ + 1) & (kLanes - 1);
        if (lane.depth > 0) {
            const Node node = lane.stack[--lane.depth];
            expand(lane, node, kinds);
        } else if (lane.element >= 0) {
            start(lane);
        }
    }
}

} // namespace vyl::json
