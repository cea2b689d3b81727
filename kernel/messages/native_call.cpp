/*
 * The casts behind vyl/internal/native_call.h.  The mixed shapes are generated: a shape
 * code names the parameter types, a template turns it into the function type
 * and the loads of the arguments, and a table per argument count holds one
 * thunk per mix, indexed by the bit pattern of the doubles.
 */
#include "vyl/internal/native_call.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace vyl {
namespace native {

namespace {

template <unsigned long Code, std::size_t I>
using Param = std::conditional_t<((Code >> (4 * I)) & 0xF) == 2, double, t_ptr_int>;

template <typename T>
T load(const Arg &a)
{
    if constexpr (std::is_same_v<T, double>)
        return a.number;
    else
        return a.word;
}

template <unsigned long Code, std::size_t... I>
void *invoke_led(method fn, void *lead, const Arg *args, std::index_sequence<I...>)
{
    return call_as<void *>(fn, lead, load<Param<Code, I>>(args[I])...);
}

template <unsigned long Code, std::size_t... I>
void *invoke_bare(method fn, const Arg *args, std::index_sequence<I...>)
{
    return call_as<void *>(fn, load<Param<Code, I>>(args[I])...);
}

using Thunk = void *(*)(method, bool, void *, const Arg *);

template <unsigned long Code, std::size_t N>
void *thunk(method fn, bool has_lead, void *lead, const Arg *args)
{
    if (has_lead)
        return invoke_led<Code>(fn, lead, args, std::make_index_sequence<N>{});
    return invoke_bare<Code>(fn, args, std::make_index_sequence<N>{});
}

/* The shape code of N arguments whose doubles are the set bits of Mix. */
template <std::size_t N>
constexpr unsigned long code_of_mix(unsigned long mix)
{
    unsigned long code = 0;
    for (std::size_t i = 0; i < N; ++i)
        code |= ((mix >> i) & 1 ? 2UL : 1UL) << (4 * i);
    return code;
}

template <std::size_t N, std::size_t... Mix>
constexpr std::array<Thunk, sizeof...(Mix)> mixed_table(std::index_sequence<Mix...>)
{
    return {{&thunk<code_of_mix<N>(Mix), N>...}};
}

constexpr std::size_t kMaxMixed = 4;
constexpr std::size_t kMaxWords = 8;

const auto mixed1 = mixed_table<1>(std::make_index_sequence<2>{});
const auto mixed2 = mixed_table<2>(std::make_index_sequence<4>{});
const auto mixed3 = mixed_table<3>(std::make_index_sequence<8>{});
const auto mixed4 = mixed_table<4>(std::make_index_sequence<16>{});
const Thunk *const mixed[kMaxMixed + 1] = {nullptr, mixed1.data(), mixed2.data(), mixed3.data(), mixed4.data()};

/* Five to eight arguments are integers only. */
const Thunk words_only[kMaxWords + 1] = {
    nullptr, nullptr, nullptr, nullptr, nullptr,
    &thunk<code_of_mix<5>(0), 5>, &thunk<code_of_mix<6>(0), 6>,
    &thunk<code_of_mix<7>(0), 7>, &thunk<code_of_mix<8>(0), 8>,
};

unsigned long mix_of(const Arg *args, long count)
{
    unsigned long mix = 0;
    for (long i = 0; i < count; ++i)
        mix |= static_cast<unsigned long>(args[i].real) << i;
    return mix;
}

Thunk find_thunk(const Arg *args, long count)
{
    if (count < 1 || count > static_cast<long>(kMaxWords))
        return nullptr;
    unsigned long mix = mix_of(args, count);
    if (count <= static_cast<long>(kMaxMixed))
        return mixed[count][mix];
    return mix ? nullptr : words_only[count];
}

} // namespace

long shape_code(const Arg *args, long count)
{
    long code = 0;
    for (long i = 0; i < count && i < static_cast<long>(kMaxWords); ++i)
        code |= (args[i].real ? 2L : 1L) << (4 * i);
    return code;
}

bool call_mixed(method fn, bool has_lead, void *lead, const Arg *args, long count, void **result)
{
    if (count == 0) {
        /* With nothing to pass, a bare call still hands over one null word. */
        *result = call_as<void *>(fn, has_lead ? lead : nullptr);
        return true;
    }
    Thunk t = find_thunk(args, count);
    if (!t)
        return false;
    *result = t(fn, has_lead, lead, args);
    return true;
}

} // namespace native
} // namespace vyl
