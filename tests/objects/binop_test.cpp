// The binary operators: every operator with an integer and, where it has
// one, a floating-point argument, the right inlet, "set" and "bang", the
// divisors that may not be zero, the operators refused a float argument,
// and the table of long names the start-up enters.
#include <map>
#include <string>

#include "vyl/internal/binop_names.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "wiring.h"

namespace {

using objectstest::Row;
using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

class Binop : public objectstest::Wired {};

// One row of the table: a box is made from the first text, receives the second, and must print
// exactly the third.
struct Case {
    const char *box;
    const char *input; /* sent to the left inlet */
    const char *sent;  /* as print shows it */
};

// The argument's type picks the arithmetic, and a trailing dot is enough to make it a float: "- 3"
// sends 7 but "- 3." sends 7.000000. With an integer argument a float input is truncated first, so
// 2.9 into "+ 2" gives 2 + 2 = 4. A zero divisor acts as 1, hence 7 % 0 is 0 and 7.5 % 0. is 0.5.
// Remainders keep the sign of the left operand, and shift counts wrap at 64, so ">> 65" shifts by
// 1 and 8 becomes 4.
constexpr Case kCases[] = {
    {"+ 3", "10", "13"},        {"+ 1.5", "10", "11.500000"},   {"+ 2", "2.9", "4"},
    {"- 3", "10", "7"},         {"- 3.", "10", "7.000000"},     {"* 4", "-3", "-12"},
    {"* 0.5", "3", "1.500000"}, {"/ 2", "7", "3"},              {"/ 2", "-7", "-3"},
    {"/ 0", "7", "7"},          {"/ 4.", "10", "2.500000"},     {"/ -1", "5", "-5"},
    {"> 1.5", "2", "1"},        {"> 1.5", "1.5", "0"},          {"> 1", "1.9", "0"},
    {">= 2", "2", "1"},         {">= 2.5", "2", "0"},           {"< 2", "1", "1"},
    {"< 0.5", "0.25", "1"},     {"<= 2", "3", "0"},             {"<= 2.", "2", "1"},
    {"== 4", "4", "1"},         {"== 4.5", "4", "0"},           {"!= 4", "4", "0"},
    {"!= 4.5", "4", "1"},       {"&& 2", "3", "1"},             {"&& 0", "3", "0"},
    {"& 6", "3", "2"},          {"|| 0", "0", "0"},             {"|| 0", "5", "1"},
    {"| 6", "3", "7"},          {"% 3", "-7", "-1"},            {"% 3", "7", "1"},
    {"% 0", "7", "0"},          {"% 0.", "7.5", "0.500000"},    {"% 2.5", "-7", "-2.000000"},
    {">> 1", "-8", "-4"},       {">> 65", "8", "4"},            {"<< 64", "5", "5"},
    {"<< 2", "3", "12"},        {"+", "4", "4"},                {"+ foo", "4", "4"},
    // floats beyond the integer range saturate on the way in
    {"* 1", "100000000000000000000000000000.", "9223372036854775807"},
    {"* 1", "-100000000000000000000000000000.", "-9223372036854775808"},
};

} // namespace

TEST_F(Binop, EachOperatorComputesWithIntAndFloatArguments)
{
    for (const Case &c : kCases) {
        // Rows accumulate in the console, so the previous case's output has to go before the whole
        // list is compared.
        vyl::console::clear();
        t_object *x = box(c.box);
        ASSERT_NE(x, nullptr) << c.box;
        wire(x, {"out"});
        send(x, c.input);
        EXPECT_EQ(rows(), (Rows{{"out", c.sent}})) << c.box << " given " << c.input;
    }
}

TEST_F(Binop, RightInletStoresAndSetDoesNotSend)
{
    struct Right {
        const char *box, *right, *sent;
    };
    // Each result is 10 combined with the right value, e.g. 10 / 4 = 2.5. The zero rule holds for
    // inlet values too: "/ 5" given 0 on the right sends 10, where a zero that was ignored would
    // leave 2.
    for (const Right &c : {Right{"- 0", "3", "7"}, Right{"- 0.", "2.5", "7.500000"}, Right{"/ 5", "0", "10"},
                           Right{"/ 5.", "4", "2.500000"}, Right{"% 5", "0", "0"}, Right{"> 0.", "9.5", "1"}}) {
        vyl::console::clear();
        t_object *x = box(c.box);
        ASSERT_NE(x, nullptr);
        wire(x, {"out"});
        send_to_inlet(x, 1, c.right);
        EXPECT_TRUE(rows().empty()) << "the right inlet is cold";
        send(x, "set 10");
        EXPECT_TRUE(rows().empty()) << "set only stores";
        // Computes from both stored operands, the 10 from "set" and the value from the right
        // inlet.
        send(x, "bang");
        EXPECT_EQ(rows(), (Rows{{"out", c.sent}})) << c.box << " right " << c.right;
    }
}

TEST_F(Binop, FloatDivisionByZeroGivesInfinityWithoutAMessage)
{
    t_object *x = box("/ 0.");
    ASSERT_NE(x, nullptr);
    wire(x, {"out"});
    send(x, "1");
    // Exactly one row means the result came without any console message; it also guards the index
    // below.
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_NE(rows()[0].second.find("inf"), std::string::npos) << rows()[0].second;
}

TEST_F(Binop, IntegerOnlyOperatorsRefuseAFloatArgument)
{
    // The type decides, not the value: "1." is refused although it is whole.
    for (const char *text : {"&& 2.", "& 1.", "|| 0.5", "| 3.", ">> 1.", "<< 1."}) {
        vyl::console::clear();
        EXPECT_EQ(box(text), nullptr) << text;
        ASSERT_EQ(rows().size(), 1u) << text;
        EXPECT_EQ(rows()[0].second, "int only") << text;
    }
}

TEST_F(Binop, BothVariantsCarryTheSignAsClassNameAndAnswerOpname)
{
    for (const char *text : {"== 1", "== 1."}) {
        t_object *x = box(text);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(object_classname(x), gensym("=="));
        char name[16] = {};
        // The lookup yields an untyped method, so it is cast to the signature it is called with.
        auto opname = reinterpret_cast<long (*)(t_object *, char *)>(object_getmethod(x, gensym("opname")));
        ASSERT_NE(opname, nullptr);
        EXPECT_EQ(opname(x, name), 0);
        EXPECT_STREQ(name, "==");
        char text_out[512] = {};
        // The 2 asks for outlet text and the 0 for the first outlet, both passed as pointers
        // because the call takes untyped arguments.
        object_method(x, _sym_(assist), nullptr, reinterpret_cast<void *>(2), reinterpret_cast<void *>(0), text_out);
        EXPECT_STREQ(text_out, "Result = Left == Right");
    }
}

TEST_F(Binop, LongNamesAreWalkedInRegistrationOrder)
{
    std::vector<std::pair<std::string, std::string>> names;
    // The lambda captures nothing; the vector reaches it through the untyped last argument.
    binop_names_walk(
        [](const char *sign, const char *longname, void *arg) {
            static_cast<std::vector<std::pair<std::string, std::string>> *>(arg)->emplace_back(sign, longname);
        },
        &names);
    // Stops here on a wrong count, since the fixed index 14 below relies on it.
    ASSERT_EQ(names.size(), 17u);
    EXPECT_EQ(names.front(), (std::pair<std::string, std::string>{"+", "plus"}));
    EXPECT_EQ(names[14], (std::pair<std::string, std::string>{"%", "modulo"}));
    EXPECT_EQ(names.back(), (std::pair<std::string, std::string>{"<<", "shiftleft"}));
    t_object *x = box("% 2");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_class(x)->c_filename, gensym("modulo"));
}
