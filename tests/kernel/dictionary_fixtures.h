// Pieces of the dictionary tests: an owning handle that frees a dictionary
// at the end of its scope, the keys in insertion order, and chains of
// nested dictionaries.
#ifndef VYL_TESTS_DICTIONARY_FIXTURES_H
#define VYL_TESTS_DICTIONARY_FIXTURES_H

#include <memory>
#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/atomarray.h"
#include "vyl/dictionary.h"
#include "vyl/string_object.h"

namespace dicttest {

// Copying and rendering hold the lock of every dictionary on the path from
// the top to the one being worked on, as nested calls would.  The thread
// checker tracks at most 64 held locks per thread and stops the program
// beyond that, so under it the deep-nesting tests stay below that depth.
#if defined(__SANITIZE_THREAD__)
constexpr bool kLockCountIsLimited = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kLockCountIsLimited = true;
#else
constexpr bool kLockCountIsLimited = false;
#endif
#else
constexpr bool kLockCountIsLimited = false;
#endif

inline long deep_nesting(long wanted)
{
    return kLockCountIsLimited ? 40 : wanted;
}

struct Free {
    void operator()(t_dictionary *d) const { object_free(d); }
};
using Dict = std::unique_ptr<t_dictionary, Free>;

inline Dict make()
{
    return Dict(dictionary_new());
}

inline t_symbol *s(const char *name)
{
    return gensym(name);
}

inline std::vector<std::string> ordered_keys(t_dictionary *d)
{
    long count = 0;
    t_symbol **keys = nullptr;
    std::vector<std::string> names;
    if (dictionary_getkeys_ordered(d, &count, &keys) != 0)
        return names;
    for (long i = 0; i < count; ++i)
        names.emplace_back(keys[i]->s_name);
    dictionary_freekeys(d, count, keys);
    return names;
}

// A dictionary holding `depth` levels under the key "next", the innermost
// one holding the long `depth` under "leaf".
inline t_dictionary *nested_chain(long depth)
{
    t_dictionary *top = dictionary_new();
    t_dictionary *current = top;
    for (long i = 0; i < depth; ++i) {
        t_dictionary *inner = dictionary_new();
        dictionary_appenddictionary(current, gensym("next"), reinterpret_cast<t_object *>(inner));
        current = inner;
    }
    dictionary_appendlong(current, gensym("leaf"), depth);
    return top;
}

// How many levels of "next" lead down to the one holding "leaf".
inline long chain_depth(t_dictionary *d)
{
    long depth = 0;
    t_object *next = nullptr;
    while (dictionary_getdictionary(d, gensym("next"), &next) == 0) {
        d = reinterpret_cast<t_dictionary *>(next);
        ++depth;
    }
    t_atom_long leaf = -1;
    dictionary_getlong(d, gensym("leaf"), &leaf);
    return leaf == depth ? depth : -1;
}

} // namespace dicttest

#endif
