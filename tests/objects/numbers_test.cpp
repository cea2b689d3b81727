// The number holders "int", "float", "accum", "swap" and "fswap": what each
// message stores and sends, the rounding of accum's integer mode, swap's
// output order, and "send" to a named object.  Outlets are wired to prints
// named after them, so the console's rows show what left which outlet.
#include "wiring.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"

namespace {

using objectstest::Row;
using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

// Sends text messages to number boxes and compares the console rows they leave. Where outlets are
// wired, a row pairs the outlet's name with the value it sent. Rows stand in the order sent and
// pile up until the console is cleared, so one comparison at the end covers a whole run of
// messages. A message that only stores leaves no row and is seen through what a later bang sends.
class Numbers : public objectstest::Wired {};

} // namespace

TEST_F(Numbers, IntStoresSendsAndSetsSilently)
{
    t_object *i = box("i 4");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(object_classname(i), gensym("int"));
    wire(i, {"out"});
    send(i, "bang");
    send(i, "7");
    // The fraction is cut toward zero, so -2.9 is sent as -2; rounding down would give -3.
    send(i, "-2.9");
    // The 11 is stored without a row and "set 12" replaces it before the next bang, so the
    // expected rows go from -2 straight to 12.
    send_to_inlet(i, 1, "11");
    send(i, "set 12");
    send(i, "bang");
    EXPECT_EQ(rows(), (Rows{{"out", "4"}, {"out", "7"}, {"out", "-2"}, {"out", "12"}}));
}

TEST_F(Numbers, FloatHolderStoresSendsAndSetsSilently)
{
    for (const char *name : {"f 1.5", "float 1.5"}) {
        // The second name is checked against the same four rows, so those of the first must go.
        vyl::console::clear();
        t_object *f = legacy(name);
        ASSERT_NE(f, nullptr) << name;
        wire(f, {"out"});
        send(f, "bang");
        send(f, "3");
        send_to_inlet(f, 1, "2.25");
        send(f, "bang");
        send(f, "set 0.5");
        send(f, "bang");
        EXPECT_EQ(rows(), (Rows{{"out", "1.500000"}, {"out", "3.000000"}, {"out", "2.250000"}, {"out", "0.500000"}}))
            << name;
    }
}

TEST_F(Numbers, SendGoesToTheObjectANameIsBoundTo)
{
    t_object *target = box("print target");
    // "send" finds its receiver through the symbol's s_thing, so binding the print here is all
    // that makes the name work.
    gensym("numberstest_target")->s_thing = target;
    t_object *i = box("int 5");
    t_object *f = legacy("float");
    // Without a value, "send" passes on the stored 5; with one, as in the next line, it passes on
    // that value.
    send(i, "send numberstest_target");
    send(i, "send numberstest_target 9");
    send(f, "send numberstest_target 3");
    send(f, "send numberstest_target 0.1");
    send(i, "send numberstest_nothing 4"); // bound to nothing: nothing happens
    send(i, "send");
    // The symbol outlives the test but the print does not, so the binding is undone before the
    // fixture frees the box.
    gensym("numberstest_target")->s_thing = nullptr;
    const Rows posted = rows();
    ASSERT_EQ(posted.size(), 5u);
    EXPECT_EQ(Rows(posted.begin(), posted.begin() + 4),
              (Rows{{"target", "5"}, {"target", "9"}, {"target", "3.000000"}, {"target", "0.100000"}}));
    EXPECT_EQ(posted[4].second, "missing or incorrect arguments to send");
    send(i, "bang");
    EXPECT_EQ(rows().size(), 5u) << "an unwired int sends nowhere";
}

TEST_F(Numbers, AccumRoundsHalfAwayFromZeroInIntegerMode)
{
    t_object *a = box("accum");
    ASSERT_NE(a, nullptr);
    wire(a, {"out"});
    send(a, "2.6");
    // A half goes away from zero: -2.5 is sent as -3, where rounding half up would give -2.
    send(a, "-2.5");
    send_to_inlet(a, 1, "1");  // -1.5
    send(a, "bang");
    send(a, "2.6");
    send_to_inlet(a, 1, "1"); // 3.6
    send(a, "bang");
    // This step shows that rounding touches only what is sent. The kept 3.6 doubles to 7.2 and
    // goes out as 7; a kept 4 would go out as 8.
    send_to_inlet(a, 2, "2"); // 7.2
    send(a, "bang");
    send(a, "set 10.7"); // integer mode stores the long 10
    send(a, "bang");
    EXPECT_EQ(rows(), (Rows{{"out", "3"}, {"out", "-3"}, {"out", "-2"}, {"out", "3"}, {"out", "4"},
                            {"out", "7"}, {"out", "10"}}));
}

TEST_F(Numbers, AccumMadeWithAFloatWorksInFloats)
{
    t_object *a = box("accum 1.5");
    ASSERT_NE(a, nullptr);
    wire(a, {"out"});
    send(a, "bang");
    send_to_inlet(a, 1, "0.25");
    // The addition comes first: (1.5 + 0.25) * 2 = 3.5. Multiplying first would give 3.25.
    send_to_inlet(a, 2, "2");
    send(a, "bang");
    EXPECT_EQ(rows(), (Rows{{"out", "1.500000"}, {"out", "3.500000"}}));

    vyl::console::clear();
    EXPECT_EQ(objectstest::make("accum foo"), nullptr);
    const Rows posted = rows();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].second, "accum: bad input arg");
}

TEST_F(Numbers, SwapSendsRightOutletFirst)
{
    struct Case {
        const char *box;
        const char *message;
        Rows sent;
    };
    // The right outlet repeats what came in and the left one sends the stored value. Each side has
    // its own kind: "swap 1.5" sends an int 3 and a float 1.5, while "fswap 2" sends a float and
    // an int 2. A plain swap cuts 2.7 to 2, and a bang before any number sends 0 on the right.
    const Case cases[] = {
        {"swap 1.5", "3", {{"right", "3"}, {"left", "1.500000"}}},
        {"fswap", "3", {{"right", "3.000000"}, {"left", "0"}}},
        {"swap", "2.7", {{"right", "2"}, {"left", "0"}}},
        {"swap 4", "bang", {{"right", "0"}, {"left", "4"}}},
        {"fswap 2", "1.25", {{"right", "1.250000"}, {"left", "2"}}},
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        t_object *s = legacy(c.box);
        ASSERT_NE(s, nullptr) << c.box;
        wire(s, {"left", "right"});
        send(s, c.message);
        EXPECT_EQ(rows(), c.sent) << c.box << " given " << c.message;
    }
}

TEST_F(Numbers, SwapTakesItsRightValueFromTheRightInlet)
{
    t_object *s = legacy("swap");
    t_object *fs = legacy("swap 0.5");
    wire(s, {"sl", "sr"});
    // The right inlet only stores: the 8 leaves no row until the 1 on the left sends both values.
    send_to_inlet(s, 1, "8");
    send(s, "1");
    wire(fs, {"fl", "fr"});
    send_to_inlet(fs, 1, "2.5");
    send(fs, "1");
    EXPECT_EQ(rows(), (Rows{{"sr", "1"}, {"sl", "8"}, {"fr", "1"}, {"fl", "2.500000"}}));

    vyl::console::clear();
    EXPECT_NE(legacy("swap 1 2"), nullptr) << "too many arguments still make the object";
    const Rows posted = rows();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].second, "swap: too many arguments");
}

TEST_F(Numbers, RightInletsAreCold)
{
    for (t_object *x : {box("int"), box("accum"), legacy("float"), legacy("swap")}) {
        ASSERT_NE(x, nullptr);
        for (long inlet : {0L, 1L}) {
            // An object that ignored the question would leave 0 here and so fail at inlet 1.
            char cold = 0; // the caller starts from hot
            object_method(x, _sym_(inletinfo), nullptr, reinterpret_cast<void *>(inlet), &cold);
            EXPECT_EQ(cold, inlet ? 1 : 0) << object_classname(x)->s_name << " inlet " << inlet;
        }
    }
}
