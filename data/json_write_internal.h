/*
 * Private pieces of the JSON writer's files: the text of floats and the
 * kinds of values a walk tells apart.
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

} // namespace vyl::json

#endif
