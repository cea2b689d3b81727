// The "expr" box: inlets made from the variables, the slot rules of each
// message, output, creation failures, assistance, and the exported
// expr_new/expr_eval pair.
#include "expr_fixtures.h"
#include "vyl/internal/console.h"

namespace {

using namespace exprtest;

// Sends messages to "expr" boxes and compares what the recorders on their outlets heard. A value
// sent to a box lands in a slot and stays there until replaced; an int, float or bang at the left
// inlet also evaluates, while the other inlets and "set" only store. The last two tests skip the
// box and call expr_new and expr_eval directly, where the slots of one object likewise persist
// between calls.
class ExprObject : public ExprTest {
protected:
    // box appends to this list, so with several boxes in one test the recorders follow the order
    // of creation, and heard() refers to the first.
    std::vector<Recorder *> outlets;

    const std::vector<std::string> &heard() { return *outlets.at(0)->heard; }

    // Inlets count from zero at the left, so n = 1 reaches the slot of variable number 2.
    static void to_inlet(t_object *x, long n, const std::string &text) { send(inlet_nth(x, n), text); }
};

TEST_F(ExprObject, InletsFollowTheVariables)
{
    t_object *x = box("expr", "$i1 + $f3", &outlets);
    ASSERT_NE(x, nullptr);
    // The highest variable number decides the count: $f3 gives three inlets although slot 2 is
    // unused.
    EXPECT_EQ(inlet_count(x), 3);
    to_inlet(x, 1, "int 5");    // "in1": the unused slot 1 takes nothing
    to_inlet(x, 2, "float 2.5"); // "ft2"
    send(x, "int 1");
    to_inlet(x, 2, "int 4");     // an int at a float inlet arrives as a float
    send(x, "bang");
    // First 1 + 2.5 = 3.5, then the stored 1 with the new 4 gives 5. Only the int and the bang at
    // the left produced output.
    EXPECT_EQ(heard(), (std::vector<std::string>{"float 3.5", "float 5"}));
    EXPECT_TRUE(errors().empty());

    // One inlet remains even without variables, so that the box can still be triggered.
    EXPECT_EQ(inlet_count(box("expr", "1 + 2")), 1);
    EXPECT_EQ(inlet_count(box("expr", "$s2[0] + $i4")), 4);
}

TEST_F(ExprObject, WithoutVariablesEveryInputEvaluates)
{
    t_object *x = box("expr", "6 * 7", &outlets);
    // No slot exists to take the numbers, so their values are ignored and each message simply
    // evaluates.
    for (const char *message : {"int 1", "float 1.5", "bang"})
        send(x, message);
    EXPECT_EQ(heard(), (std::vector<std::string>{"int 42", "int 42", "int 42"}));
}

TEST_F(ExprObject, TheLeftInletConvertsToItsSlot)
{
    t_object *i = box("expr", "$i1", &outlets);
    send(i, "float 2.7");
    // Conversion cuts toward zero, so -2.7 becomes -2 where rounding down would give -3.
    send(i, "float -2.7");
    t_object *f = box("expr", "$f1", &outlets);
    send(f, "int 3");
    EXPECT_EQ(*outlets[0]->heard, (std::vector<std::string>{"int 2", "int -2"}));
    EXPECT_EQ(*outlets[1]->heard, std::vector<std::string>{"float 3"});
}

TEST_F(ExprObject, SetStoresWithoutOutput)
{
    t_object *x = box("expr", "$i1 * 100 + $i2 * 10 + $i3", &outlets);
    send(x, "set 1 2 3");
    EXPECT_TRUE(heard().empty());
    send(x, "bang");
    // A shorter "set" changes only the slots it has values for: the first becomes 4 and the others
    // keep 2 and 3, giving 423.
    send(x, "set 4.9");
    send(x, "bang");
    EXPECT_EQ(heard(), (std::vector<std::string>{"int 123", "int 423"}));
}

TEST_F(ExprObject, SlotRulesRefuseWhatASlotCannotHold)
{
    t_object *x = box("expr", "$i1 + $s2[0] + $i3", &outlets);
    t_object *y = box("expr", "$i1 + $f2", &outlets);
    struct Case {
        t_object *target;
        const char *message;
        const char *error;
    };
    // The number in the message counts from zero, while the error counts from one: "in9" is
    // reported as inlet 10. The y case is needed because x has no float slot to refuse a symbol.
    for (const Case &c : {Case{x, "in9 1", "expr_integer: inlet out of range 10"},
                          Case{x, "ft9 1.5", "expr_flt: inlet out of range 10"},
                          Case{x, "sm9 foo", "list: inlet out of range 10"},
                          Case{x, "in1 5", "expr_integer: bad type for inlet 2"},
                          Case{x, "ft1 1.5", "expr_flt: bad type for inlet 2"},
                          Case{x, "sm1 3", "list: inlet 2 expects a symbol"},
                          Case{x, "sm2 foo", "list: bad type for inlet 3"},
                          Case{y, "sm1 foo", "list: bad type for inlet 2"}}) {
        vyl::console::clear();
        send(c.target, c.message);
        EXPECT_EQ(errors(), std::vector<std::string>{c.error}) << c.message;
    }
    // Watches the outlet of x, the first box made: neither refused nor stored values may evaluate.
    EXPECT_TRUE(heard().empty());
}

TEST_F(ExprObject, ASymbolAtTheLeftOfANumberSlotStillEvaluates)
{
    t_object *x = box("expr", "$i1 + 1", &outlets);
    send(x, "int 4");
    send(x, "symbol foo");
    EXPECT_EQ(errors(), std::vector<std::string>{"set: bad type for inlet 1"});
    // The refused symbol leaves the 4 in its slot, so the second evaluation repeats 4 + 1 = 5.
    EXPECT_EQ(heard(), (std::vector<std::string>{"int 5", "int 5"}));
}

TEST_F(ExprObject, ASymbolInletNamesTheTable)
{
    Table foo("foo", {5, 6});
    Table bar("bar", {7});
    t_object *x = box("expr", "$i1 + $s2[1]", &outlets);
    to_inlet(x, 1, "symbol foo");
    send(x, "int 1");
    // The same slot as the second inlet, reached this time by a message to the box itself.
    send(x, "sm1 bar");
    send(x, "int 1");
    // foo[1] is 6, giving 7. bar has a single element, so index 1 wraps to 0 and reads 7, giving
    // 8.
    EXPECT_EQ(heard(), (std::vector<std::string>{"int 7", "int 8"}));
}

TEST_F(ExprObject, SignalVariablesCannotBeEvaluated)
{
    t_object *x = box("expr", "$~2 + 1", &outlets);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{"bad type (14) inlet = 2"});
    // Creation succeeds, but the slot whose type was refused gets no inlet.
    EXPECT_EQ(inlet_nth(x, 1), nullptr);
    // Drops the creation error, so the final list holds just one error for each bang.
    vyl::console::clear();
    send(x, "bang");
    t_object *y = box("expr", "$~1", &outlets);
    ASSERT_NE(y, nullptr);
    send(y, "bang");
    EXPECT_EQ(errors(), (std::vector<std::string>{"ex_eval: unexpected type 20", "ex_eval: unexpected type 20"}));
    EXPECT_TRUE(heard().empty());
}

TEST_F(ExprObject, CreationFailures)
{
    EXPECT_EQ(box("expr", ""), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{"missing an expression"});
    vyl::console::clear();
    EXPECT_EQ(box("expr", "1 +"), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{"missing operand"});
}

TEST_F(ExprObject, TheTextIsRebuiltFromTheAtoms)
{
    // Floats keep six decimals.
    t_object *x = box("expr", "$f1 + 0.0000001", &outlets);
    // The constant is written back as 0.000000 when the text is rebuilt, so it compiles to zero,
    // and $f1 was never set.
    send(x, "bang");
    EXPECT_EQ(heard(), std::vector<std::string>{"float 0"});

    // Text beyond 255 characters is cut.
    std::string text = "1";
    // Makes 401 characters, well beyond the limit.
    for (int i = 0; i < 100; ++i)
        text += " + 1";
    vyl::console::clear();
    EXPECT_EQ(box("expr", text), nullptr);
    std::vector<std::string> posted = errors();
    // Guards the index below. Only the first error is compared, since the cut text may cause
    // others.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0], "expr: args truncated");
}

TEST_F(ExprObject, AssistanceAndColdInlets)
{
    t_object *x = box("expr", "$i1 + $i2");
    char text[512];
    // The first number selects the side, 1 for inlets and 2 for outlets; the second is the
    // position, counted from zero.
    object_method(x, gensym("assist"), nullptr, reinterpret_cast<void *>(1), reinterpret_cast<void *>(0), text);
    EXPECT_STREQ(text, " Evaluate Expression, int $i1, float $f1, table $s1");
    object_method(x, gensym("assist"), nullptr, reinterpret_cast<void *>(1), reinterpret_cast<void *>(1), text);
    EXPECT_STREQ(text, "int $i2, float $f2, table $s2");
    object_method(x, gensym("assist"), nullptr, reinterpret_cast<void *>(2), reinterpret_cast<void *>(0), text);
    EXPECT_STREQ(text, " Expression Result");
    char cold = 0;
    object_method(x, gensym("inletinfo"), nullptr, reinterpret_cast<void *>(1), &cold);
    // The second inlet stores its value without evaluating, which is what a cold inlet means.
    EXPECT_EQ(cold, 1);
}

TEST_F(ExprObject, TheInterfaceReportsTypesAndZeroesMissingAtoms)
{
    std::vector<t_atom> atoms = atoms_of("$i1 + $f2 + $s3[0] + $~4");
    t_atom types[EXPR_VARIABLES];
    // Marks every atom beforehand, so the loop below can show that expr_new writes a type for
    // unused slots too, as 0, and leaves the value part alone.
    for (t_atom &t : types)
        atom_setlong(&t, 99);
    t_object *e = keep(expr_new(static_cast<long>(atoms.size()), atoms.data(), types));
    ASSERT_NE(e, nullptr);
    const short expected[EXPR_VARIABLES] = {1, 2, 3, 4, 0, 0, 0, 0, 0};
    for (int i = 0; i < EXPR_VARIABLES; ++i) {
        EXPECT_EQ(types[i].a_type, expected[i]) << i;
        EXPECT_EQ(types[i].a_w.w_long, 99) << i;
    }

    std::vector<t_atom> sum = atoms_of("$i1 + $f2");
    // The type array is optional; null is accepted when the caller does not need it.
    t_object *x = keep(expr_new(static_cast<long>(sum.size()), sum.data(), nullptr));
    t_atom result{};
    std::vector<t_atom> one = atoms_of("5");
    // One atom for two variables: the second slot counts as zero, and the sum is still a float
    // because $f2 is one.
    ASSERT_EQ(expr_eval(x, 1, one.data(), &result), 1);
    EXPECT_EQ(describe(result), "float 5");
    // Slot 1 became an integer slot, which refuses a float from now on.
    std::vector<t_atom> two = atoms_of("5 2.5");
    // The refused atom does not fail the call: it still returns 1, and the slot keeps its zero, so
    // the sum stays 5.
    ASSERT_EQ(expr_eval(x, 2, two.data(), &result), 1);
    EXPECT_EQ(describe(result), "float 5");
}

TEST_F(ExprObject, TheInterfaceRefusesWhatItCannotUse)
{
    std::vector<t_atom> bad = atoms_of("1 +");
    EXPECT_EQ(expr_new(static_cast<long>(bad.size()), bad.data(), nullptr), nullptr);
    bool reported = false;
    // Searches all rows because the compile error and the parser's echo are posted as well.
    for (const auto &row : vyl::console::rows())
        reported = reported || (row.kind == POST_KIND_POST && row.text == "bad expression 1 + ");
    EXPECT_TRUE(reported);

    vyl::console::clear();
    // A valid object of another class, so the refusal must come from checking the class, not from
    // a null pointer.
    Recorder *r = keep(new_recorder());
    t_atom result;
    EXPECT_EQ(expr_eval(&r->ob, 0, nullptr, &result), 0);
    EXPECT_EQ(vyl::console::rows().at(0).text, "invalid object for expr_eval");
}

} // namespace
