/*
 * Checking a dictionary against a template: every key of the template must
 * be present with a value; a template value "*" accepts anything, any other
 * must match atom for atom in type and in its raw 8-byte value (floats bit
 * for bit, symbols and objects by identity).
 */
#include <cstring>

#include "vyl/dictobj.h"
#include "vyl/memory.h"
#include "vyl/symbol.h"

namespace {

bool same_atom(const t_atom &a, const t_atom &b)
{
    return a.a_type == b.a_type && std::memcmp(&a.a_w, &b.a_w, sizeof a.a_w) == 0;
}

// A candidate value shorter than the template's cannot match it: the
// template's later atoms have nothing to be compared with.
bool value_matches(t_dictionary *templ, t_dictionary *candidate, t_symbol *key)
{
    long want_count = 0, have_count = 0;
    t_atom *want = nullptr, *have = nullptr;
    dictionary_getatoms(templ, key, &want_count, &want);
    if (dictionary_getatoms(candidate, key, &have_count, &have) != 0 || have_count < 1)
        return false;
    if (want_count >= 1 && want[0].a_type == ATOMTYPE_SYM && want[0].a_w.w_sym == gensym("*"))
        return true;
    if (have_count < want_count)
        return false;
    for (long i = 0; i < want_count; ++i)
        if (!same_atom(want[i], have[i]))
            return false;
    return true;
}

} // namespace

long dictobj_validate(t_dictionary *templ, t_dictionary *candidate)
{
    if (!templ || !candidate)
        return 0;
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(templ, &count, &keys) != 0)
        return 0;
    long valid = 1;
    for (long i = 0; i < count && valid; ++i)
        valid = value_matches(templ, candidate, keys[i]) ? 1 : 0;
    dictionary_freekeys(templ, count, keys);
    return valid;
}
