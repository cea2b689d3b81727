// Native calls: every supported argument shape reaches a function declared
// with exactly that parameter list, with and without a leading receiver,
// and unsupported shapes are refused without a call.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "vyl/internal/native_call.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"

using vyl::native::Arg;

namespace {

// What the called function saw, argument by argument.
struct Seen {
    // Tells which of the other two fields counts: number when true, word when false.
    bool real;
    double number;
    t_ptr_int word;
};

// The recorders write to globals because their parameter lists must match the tested shape exactly
// and leave no room for a context pointer.
std::vector<Seen> g_seen;
void *g_lead = nullptr;
int g_calls = 0;
// A non-null value to recognise as the return value; it is only compared and never dereferenced.
void *const RESULT = reinterpret_cast<void *>(0x5150);

// The overload is chosen by the declared type of the parameter, so the entry shows what type the
// called function was compiled for, not just the value it got.
void see(double d)
{
    g_seen.push_back({true, d, 0});
}
void see(t_ptr_int w)
{
    g_seen.push_back({false, 0.0, w});
}

// Each parameter list gives a separate function with exactly that signature. The fold over the
// comma operator runs left to right, so g_seen keeps the argument order. With an empty list the
// function takes the receiver alone.
template <typename... A>
void *recorder_led(void *lead, A... a)
{
    ++g_calls;
    g_lead = lead;
    (see(a), ...);
    return RESULT;
}

// The same without a receiver, so the first argument takes the first parameter position and g_lead
// stays as it was.
template <typename... A>
void *recorder_bare(A... a)
{
    ++g_calls;
    (see(a), ...);
    return RESULT;
}

// The parameter type of argument I in a shape code: digit 2 is a double.
template <unsigned long Code, std::size_t I>
using Param = std::conditional_t<((Code >> (4 * I)) & 0xF) == 2, double, t_ptr_int>;

// A shape code with its number of arguments and the two recorders compiled for it.
struct Shape {
    unsigned long code;
    long count;
    method led;
    method bare;
};

// Expands the indices into parameter types. Code 0x21 with the indices 0 and 1 gives t_ptr_int and
// then double, because argument 0 is in the lowest digit.
template <unsigned long Code, std::size_t... I>
Shape shape_of(std::index_sequence<I...>)
{
    return {Code, static_cast<long>(sizeof...(I)), as_method(&recorder_led<Param<Code, I>...>),
            as_method(&recorder_bare<Param<Code, I>...>)};
}

// N must be the number of hex digits in Code, since a digit left out would drop a parameter.
template <unsigned long Code, std::size_t N>
Shape make_shape()
{
    return shape_of<Code>(std::make_index_sequence<N>{});
}

// Every supported shape: all mixes of one to four integers and doubles,
// and five to eight integers.
std::vector<Shape> supported_shapes()
{
    return {
        make_shape<0x1, 1>(),        make_shape<0x2, 1>(),        make_shape<0x11, 2>(),
        make_shape<0x12, 2>(),       make_shape<0x21, 2>(),       make_shape<0x22, 2>(),
        make_shape<0x111, 3>(),      make_shape<0x112, 3>(),      make_shape<0x121, 3>(),
        make_shape<0x122, 3>(),      make_shape<0x211, 3>(),      make_shape<0x212, 3>(),
        make_shape<0x221, 3>(),      make_shape<0x222, 3>(),      make_shape<0x1111, 4>(),
        make_shape<0x1112, 4>(),     make_shape<0x1121, 4>(),     make_shape<0x1122, 4>(),
        make_shape<0x1211, 4>(),     make_shape<0x1212, 4>(),     make_shape<0x1221, 4>(),
        make_shape<0x1222, 4>(),     make_shape<0x2111, 4>(),     make_shape<0x2112, 4>(),
        make_shape<0x2121, 4>(),     make_shape<0x2122, 4>(),     make_shape<0x2211, 4>(),
        make_shape<0x2212, 4>(),     make_shape<0x2221, 4>(),     make_shape<0x2222, 4>(),
        make_shape<0x11111, 5>(),    make_shape<0x111111, 6>(),   make_shape<0x1111111, 7>(),
        make_shape<0x11111111, 8>(),
    };
}

// Distinct values per position, so that a swapped or shifted argument shows.
std::vector<Arg> args_for(unsigned long code, long count)
{
    std::vector<Arg> args(count);
    for (long i = 0; i < count; ++i) {
        // For code 0x21 and count 2 this gives the word 1000 and then the number 10.25. The
        // fraction is exact in binary, so the values can be compared with ==, and it would be lost
        // if the double passed through an integer.
        args[i].real = ((code >> (4 * i)) & 0xF) == 2;
        if (args[i].real)
            args[i].number = 0.25 + 10.0 * i;
        else
            args[i].word = 1000 + i;
    }
    return args;
}

void expect_seen(const std::vector<Arg> &args, unsigned long code)
{
    // Stops here when the sizes differ, because the loop indexes both vectors.
    ASSERT_EQ(g_seen.size(), args.size()) << std::hex << code;
    for (size_t i = 0; i < args.size(); ++i) {
        EXPECT_EQ(g_seen[i].real, args[i].real) << std::hex << code << " arg " << i;
        if (args[i].real)
            EXPECT_EQ(g_seen[i].number, args[i].number) << std::hex << code << " arg " << i;
        else
            EXPECT_EQ(g_seen[i].word, args[i].word) << std::hex << code << " arg " << i;
    }
}

class NativeCall : public ::testing::Test {
protected:
    // Tests also call this between two calls, so that each call is judged by its own record.
    void SetUp() override
    {
        g_seen.clear();
        g_lead = nullptr;
        g_calls = 0;
    }
};

TEST_F(NativeCall, EverySupportedShapeIsCalledWithItsArgumentsInOrder)
{
    int receiver = 0;
    for (const Shape &shape : supported_shapes()) {
        std::vector<Arg> args = args_for(shape.code, shape.count);
        // The library must reach the same code as the table, or the call below would be made with
        // another signature.
        ASSERT_EQ(vyl::native::shape_code(args.data(), shape.count), static_cast<long>(shape.code));

        SetUp();
        void *result = nullptr;
        ASSERT_TRUE(vyl::native::call_mixed(shape.led, true, &receiver, args.data(), shape.count, &result))
            << std::hex << shape.code;
        EXPECT_EQ(result, RESULT);
        EXPECT_EQ(g_lead, &receiver);
        expect_seen(args, shape.code);

        SetUp();
        // With false no receiver is passed, and the arguments start at the first parameter.
        ASSERT_TRUE(vyl::native::call_mixed(shape.bare, false, nullptr, args.data(), shape.count, &result));
        expect_seen(args, shape.code);
    }
}

TEST_F(NativeCall, NoArgumentsPassTheReceiverOrOneNullWord)
{
    int receiver = 0;
    void *result = nullptr;
    // Takes one pointer and nothing else, which fits both calls: the first fills it with the
    // receiver, the second with null.
    method one_word = as_method(&recorder_led<>);
    ASSERT_TRUE(vyl::native::call_mixed(one_word, true, &receiver, nullptr, 0, &result));
    EXPECT_EQ(g_lead, &receiver);
    // Set to something non-null first, so that the null below must have been written by the call.
    g_lead = &receiver;
    ASSERT_TRUE(vyl::native::call_mixed(one_word, false, &receiver, nullptr, 0, &result));
    EXPECT_EQ(g_lead, nullptr);
    EXPECT_EQ(g_calls, 2);
}

TEST_F(NativeCall, UnsupportedShapesAreRefusedWithoutACall)
{
    struct Case {
        unsigned long code;
        long count;
    };
    const Case cases[] = {
        {0x11112, 5},    // five arguments with a double
        {0x21111111, 8}, // eight with a double
        {0x111111111, 9} // more than eight
    };
    method any = as_method(&recorder_led<>);
    for (const Case &c : cases) {
        std::vector<Arg> args = args_for(c.code, c.count);
        // Filled in beforehand to show that a refused call leaves the result as it was.
        void *result = RESULT;
        EXPECT_FALSE(vyl::native::call_mixed(any, true, nullptr, args.data(), c.count, &result)) << c.count;
        EXPECT_EQ(result, RESULT);
    }
    // The recorder counts its calls, so zero proves that it was not entered for any of the cases.
    EXPECT_EQ(g_calls, 0);
}

TEST_F(NativeCall, ShapeCodePutsTheFirstArgumentInTheLowestDigit)
{
    Arg args[2];
    args[0].real = false;
    args[0].word = 7;
    args[1].real = true;
    args[1].number = 1.5;
    // The integer is digit 1 in the lowest place and the double is digit 2 in the next, so the
    // code reads from right to left.
    EXPECT_EQ(vyl::native::shape_code(args, 2), 0x21);
    EXPECT_EQ(vyl::native::shape_code(args, 0), 0);
}

// The receiver and eight words, each recorded as an integer so that its position can be checked.
void *nine_words(void *x, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6, void *a7, void *a8)
{
    g_lead = x;
    for (void *a : {a1, a2, a3, a4, a5, a6, a7, a8})
        see(reinterpret_cast<t_ptr_int>(a));
    return RESULT;
}

void *two_words(void *x, void *a1)
{
    g_lead = x;
    see(reinterpret_cast<t_ptr_int>(a1));
    return RESULT;
}

void *gimme(void *x, t_symbol *s, long ac, t_atom *av)
{
    g_lead = x;
    see(reinterpret_cast<t_ptr_int>(s));
    see(static_cast<t_ptr_int>(ac));
    see(reinterpret_cast<t_ptr_int>(av));
    return RESULT;
}

// Carries a small integer in a pointer; the called functions turn it back and never dereference
// it.
void *word(t_ptr_int w)
{
    return reinterpret_cast<void *>(w);
}

TEST_F(NativeCall, DirectCallShapes)
{
    int receiver = 0;
    void *w[8];
    for (int i = 0; i < 8; ++i)
        w[i] = word(i + 1);

    EXPECT_EQ(vyl::native::call_words(as_method(&nine_words), &receiver, w[0], w[1], w[2], w[3], w[4],
                                      w[5], w[6], w[7]),
              RESULT);
    EXPECT_EQ(g_lead, &receiver);
    ASSERT_EQ(g_seen.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g_seen[i].word, i + 1);

    // A function declared with fewer parameters takes its own and ignores the rest.
    SetUp();
    EXPECT_EQ(vyl::native::call_words(as_method(&two_words), &receiver, w[0], w[1], w[2], w[3], w[4],
                                      w[5], w[6], w[7]),
              RESULT);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].word, 1);

    SetUp();
    // Left unset, because gimme records only the address of the atoms and doesn't read them.
    t_atom atoms[2];
    t_symbol *selector = gensym("shape");
    EXPECT_EQ(vyl::native::call_gimme(as_method(&gimme), &receiver, selector, 2, atoms), RESULT);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].word, reinterpret_cast<t_ptr_int>(selector));
    EXPECT_EQ(g_seen[1].word, 2);
    EXPECT_EQ(g_seen[2].word, reinterpret_cast<t_ptr_int>(atoms));
}

} // namespace
