/*
 * Private pieces of the JSON writer's files: the text of floats, the kinds
 * of values a walk tells apart, and the loading of records ahead of the
 * walk through long arrays of containers.
 */
#ifndef VYL_DATA_JSON_WRITE_INTERNAL_H
#define VYL_DATA_JSON_WRITE_INTERNAL_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "vyl/types.h"

namespace vyl::json {

/* "%0.15f" of the largest double: sign, 309 digits, point, 15 decimals. */
constexpr size_t kFloatTextMax = 400;

/* Writes a finite float as the writer shows it into text, which has room
   for kFloatTextMax bytes; returns the end of the text (no NUL). */
char *float_text(double value, char *text);

enum class Kind { Dictionary, AtomArray, String, OtherArray, Other };

/* Dictionary, AtomArray or String by the object's class; Other for any
   other class. */
Kind kind_of(t_object *o);

/* The kinds met in a walk, by method list: objects of the classes made
   by the kernel share their class's method list, so each of these
   classes is looked up once per walk rather than once per value. */
class KindMemo {
public:
    Kind of(t_object *o)
    {
        for (const Known &k : known)
            if (k.list == o->o_messlist)
                return k.kind;
        const Kind kind = kind_of(o);
        if (kind != Kind::Other && o->o_messlist)
            known[static_cast<size_t>(kind)] = {o->o_messlist, kind};
        return kind;
    }

private:
    struct Known {
        const t_messlist *list;
        Kind kind;
    };
    /* One slot for each of the kinds that kind_of finds by class. */
    std::array<Known, 3> known{{{nullptr, Kind::Other}, {nullptr, Kind::Other}, {nullptr, Kind::Other}}};
};

/* Writing a long array of containers (the boxes and lines of a patcher)
   is bound by memory latency: every record is reached through the one
   before.  The elements after the writer's are walked by a few lanes at
   once, each a small walk of its own that hands the records it will read
   next to the prefetcher and reads them only steps later, so that several
   chains of loads are under way while the writer formats.  Lanes follow
   only read-only dictionaries: what may change under a dictionary's lock
   is never read ahead of it. */
class Lookahead {
public:
    /* Arrays this long are walked ahead. */
    static constexpr t_atom_long kLongArray = 16;

    /* Follows the elements of atoms; forgets any array followed before. */
    void bind(const t_atom *atoms, t_atom_long count);
    /* Forgets atoms if it is the array followed. */
    void unbind(const t_atom *atoms);
    bool bound_to(const t_atom *atoms) const { return atoms_ == atoms; }
    /* The writer has reached element index of the array followed. */
    void reached(t_atom_long index);
    /* A few steps of the lanes, between two items the writer writes. */
    void step(KindMemo &kinds)
    {
        if (atoms_)
            step_lanes(kinds);
    }

private:
    enum class Record : uint8_t { Object, List, Link, Entry, Atoms };
    struct Node {
        const void *at;
        t_atom_long count; /* atoms */
        Record record;
    };
    static constexpr unsigned kLanes = 8; /* a power of two */
    static constexpr int kDepth = 24;
    struct Lane {
        t_atom_long element = -1;
        int depth = 0;
        Node stack[kDepth];
    };

    const t_atom *atoms_ = nullptr;
    t_atom_long count_ = 0, next_ = 0, reached_ = 0;
    unsigned turn_ = 0;
    std::array<Lane, kLanes> lanes_;

    void step_lanes(KindMemo &kinds);
    void start(Lane &lane);
    /* Inline: the lanes' one step, taken a few times for every item. */
    [[gnu::always_inline]] inline void expand(Lane &lane, const Node &node, KindMemo &kinds);
};

} // namespace vyl::json

#endif
