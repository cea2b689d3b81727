// The expression language case by case: each expression text runs through
// expr_new/expr_eval and through an "expr" box made from the same atoms,
// and must give the same value of the same kind, or fail, with exactly the
// errors listed.
#include <cmath>

#include "expr_fixtures.h"
#include "vyl/internal/console.h"

namespace {

using namespace exprtest;

// Spells each expected result as text such as "int 7" or "float 2.5", so that one string
// comparison checks the value and its kind together. Every test passes a table of rows to run,
// which sends each row through both routes and clears the console before each of them, so errors
// never carry over from one route or row to the next. The objects a row makes stay alive until the
// fixture's TearDown frees them.
std::string I(t_atom_long n) { return "int " + std::to_string(n); }
// Goes through describe so that expected and actual floats are printed by the same "%.17g".
// Seventeen digits tell any two different doubles apart, so the comparison is exact, with no
// tolerance; F(1.0) gives "float 1", which does not match "int 1".
std::string F(double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    return describe(a);
}
const std::string kNone = "none";   // compiles, evaluation fails
const std::string kFails = "fails"; // does not compile
const std::string kDivide = "divide by zero detected";

struct ExprCase {
    std::string text;
    // Split at white space by atoms_of: "3 0.5" becomes an integer atom and a float atom. Left
    // empty, no values are supplied and the variables read as zero.
    std::string inputs; // atoms for the variables, in order
    std::string result;
    // Compared as a whole list, so order and count matter; an empty list demands that nothing was
    // reported.
    std::vector<std::string> errors;
};

class ExprCases : public ExprTest {
protected:
    // Through expr_new and expr_eval.
    std::string through_interface(const ExprCase &c)
    {
        std::vector<t_atom> atoms = atoms_of(c.text);
        t_atom types[EXPR_VARIABLES];
        // keep passes a null through without recording it, so a failed compilation can still be
        // tested on the next line, while a real object is freed with the test.
        t_object *e = keep(expr_new(static_cast<long>(atoms.size()), atoms.data(), types));
        if (!e)
            return kFails;
        std::vector<t_atom> inputs = atoms_of(c.inputs);
        t_atom result{};
        // A zero return means there is no value. That is a different outcome from a text that does
        // not compile, hence the two separate words.
        if (!expr_eval(e, static_cast<long>(inputs.size()), inputs.data(), &result))
            return kNone;
        return describe(result);
    }

    // Through a box: the inputs are set, then a bang evaluates.
    std::string through_box(const ExprCase &c)
    {
        std::vector<Recorder *> outlets;
        t_object *x = box("expr", c.text, &outlets);
        if (!x)
            return kFails;
        // "set" fills the slots without output, so the bang below is the only message that can
        // evaluate. With no inputs it is skipped and the slots keep their starting values.
        if (!c.inputs.empty())
            send(x, "set " + c.inputs);
        send(x, "bang");
        // The list belongs to the recorder, which lives until TearDown, so the reference stays
        // valid here. Evaluation that fails sends nothing, and an empty list therefore stands for
        // "none".
        const auto &heard = *outlets.at(0)->heard;
        return heard.empty() ? kNone : heard.at(0);
    }

    void run(const std::vector<ExprCase> &cases)
    {
        // The checks are EXPECT, not ASSERT, so one failing row does not hide the rows after it;
        // the text added to each check names the row.
        for (const ExprCase &c : cases) {
            vyl::console::clear();
            EXPECT_EQ(through_interface(c), c.result) << c.text;
            EXPECT_EQ(errors(), c.errors) << c.text;

            // A symbol cannot leave the box's outlet.
            bool symbol = c.result.rfind("symbol", 0) == 0;
            // The box evaluates just as the interface does and meets the same errors first; the
            // outlet's refusal of a symbol comes after them, so it is appended last.
            std::vector<std::string> box_errors = c.errors;
            if (symbol)
                box_errors.push_back("bang: unrecognized result 7");
            vyl::console::clear();
            EXPECT_EQ(through_box(c), symbol ? kNone : c.result) << c.text;
            EXPECT_EQ(errors(), box_errors) << c.text;
        }
    }
};

// Most rows give another value under a wrong grouping. "1 | 2 ^ 3 & 5" is 3 & 5 = 1, then 2 ^ 1 =
// 3, then 1 | 3 = 3, where plain left to right would give 0. "10 - 2 * 3 % 4" is 6 % 4 = 2, then
// 8, because * and % share a level and group from the left.
TEST_F(ExprCases, PrecedenceAndGrouping)
{
    run({
        {"1 - 2 - 3", "", I(-4), {}},
        {"8 / 2 / 2", "", I(2), {}},
        {"2 + 3 * 4", "", I(14), {}},
        {"-2 * 3", "", I(-6), {}},
        {"1 - -1", "", I(2), {}},
        {"2 * -3", "", I(-6), {}},
        {"( 1 + 2 ) * 3", "", I(9), {}},
        {"2 * ( 3 + 4 ) - 1", "", I(13), {}},
        {"((((7))))", "", I(7), {}},
        {"1 + 2 == 3", "", I(1), {}},
        {"1 | 2 ^ 3 & 5", "", I(3), {}},
        {"1 < 2 == 1", "", I(1), {}},
        {"1 << 2 + 1", "", I(8), {}},
        {"1 || 0 && 0", "", I(1), {}},
        {"6 & 3 == 3", "", I(0), {}},
        {"!0 + 1", "", I(2), {}},
        {"-(2 + 3)", "", I(-5), {}},
        {"10 - 2 * 3 % 4", "", I(8), {}},
    });
}

// Integer division truncates toward zero and the remainder takes the sign of the dividend: -7 / 2
// is -3 and -7 % 3 is -1. Remainder first cuts floats to integers, so 7.5 % 2 is 7 % 2 = 1, and
// 0.5 becomes a zero divisor. The last two rows divide the smallest 64-bit integer by -1: the
// quotient does not fit, which C++ leaves undefined, so the wrapped result is pinned here.
TEST_F(ExprCases, DivisionAndRemainder)
{
    run({
        {"7 / 2", "", I(3), {}},
        {"7 / 2.", "", F(3.5), {}},
        {"-7 / 2", "", I(-3), {}},
        {"-7 % 3", "", I(-1), {}},
        {"7 % -3", "", I(1), {}},
        {"7.5 % 2", "", I(1), {}},
        {"7 % 0.5", "", I(0), {kDivide}},
        {"5 % 0", "", I(0), {kDivide}},
        {"1 / 0", "", I(1), {kDivide}},
        {"1. / 0", "", F(1.0), {}},
        {"1 / 0.", "", F(1.0), {kDivide}},
        {"( -9223372036854775807 - 1 ) / -1", "", I(INT64_MIN), {}},
        {"( -9223372036854775807 - 1 ) % -1", "", I(0), {}},
    });
}

// Shift counts wrap at 64, so 65 acts as 1 and 1 << 65 is 2; C++ itself leaves such counts
// undefined. The bit operators cut floats first: 6.9 & 3 is 6 & 3 = 2. Note the difference in
// logic: 0.5 counts as false for &&, but !0.5 is 0, so ! sees it as true.
TEST_F(ExprCases, ShiftsBitsAndLogic)
{
    run({
        {"1 << 64", "", I(1), {}},
        {"1 << 65", "", I(2), {}},
        {"1 << 63", "", I(INT64_MIN), {}},
        {"-8 >> 1", "", I(-4), {}},
        {"-1 << 3", "", I(-8), {}},
        {"1.9 << 2", "", I(4), {}},
        {"6 & 3", "", I(2), {}},
        {"6 | 3", "", I(7), {}},
        {"6 ^ 3", "", I(5), {}},
        {"6.9 & 3", "", I(2), {}},
        {"~5", "", I(-6), {}},
        {"~2.7", "", I(-3), {}},
        {"0.5 && 1", "", I(0), {}},
        {"2 && 3", "", I(1), {}},
        {"1.5 || 0", "", I(1), {}},
        {"0 || 0", "", I(0), {}},
        {"!0.5", "", I(0), {}},
        {"!0.", "", I(1), {}},
        {"!7", "", I(0), {}},
    });
}

// One float operand is enough to make the answer a float. sqrt(-1) is not a number, which is
// unequal even to itself, so == gives 0, != gives 1 and < gives 0.
TEST_F(ExprCases, ComparisonsGiveTheKindOfTheirOperands)
{
    run({
        {"1 < 2", "", I(1), {}},
        {"1 < 2.", "", F(1.0), {}},
        {"2 >= 2", "", I(1), {}},
        {"2 > 2", "", I(0), {}},
        {"2 <= 1", "", I(0), {}},
        {"3 != 3", "", I(0), {}},
        {"1 == 1.0", "", F(1.0), {}},
        {"sqrt(-1) == sqrt(-1)", "", F(0.0), {}},
        {"sqrt(-1) != sqrt(-1)", "", F(1.0), {}},
        {"sqrt(-1) < 1", "", F(0.0), {}},
    });
}

// Integers wrap modulo 2 to the 64th: 18446744073709551617 is that power plus one and reads as 1.
// It fits no integer atom, so atoms_of hands it over as a symbol and the expression's own lexer
// has to read the digits.
TEST_F(ExprCases, LiteralsAndWrapAround)
{
    run({
        {"0x1F", "", I(31), {}},
        {"0XfF + 1", "", I(256), {}},
        {"0xFFFFFFFFFFFFFFFF", "", I(-1), {}},
        {"9223372036854775807 + 1", "", I(INT64_MIN), {}},
        {"18446744073709551617", "", I(1), {}},
        {"-9223372036854775807 - 2", "", I(INT64_MAX), {}},
        {"4294967296 * 4294967296", "", I(0), {}},
        {"1.5 + 1", "", F(2.5), {}},
        {"3. * 2", "", F(6.0), {}},
        {"- 2.5", "", F(-2.5), {}},
    });
}

// Upper case letters name the same kinds, and a slot with no input reads as zero. "$~1" is
// accepted when compiling and fails only on evaluation.
TEST_F(ExprCases, Variables)
{
    run({
        {"$i1 + $i2 * $i3", "1 2 3", I(7), {}},
        {"$f1 * 2", "1.25", F(2.5), {}},
        {"$i1 + $f2", "3 0.5", F(3.5), {}},
        {"$I1 - $F2", "3 0.5", F(2.5), {}},
        {"$i2", "", I(0), {}},
        {"$f3 + 1", "", F(1.0), {}},
        {"$~1", "", kNone, {"ex_eval: unexpected type 20"}},
    });
}

TEST_F(ExprCases, Functions)
{
    // Expected values are computed at run time because a decimal constant typed by hand could
    // differ in the last of the 17 digits compared.
    const double pi = std::acos(-1.0);
    // min and max keep the kind of the winning argument, but a tie between integer and float gives
    // a float. 20! is the last factorial that fits 64 bits; beyond it the product wraps. 66! holds
    // 64 factors of two and so wraps to exactly 0, while 65! holds 63 and does not. The huge
    // argument must also give 0 without looping that many times. random(5, 5) can be listed
    // because equal bounds leave one possible answer.
    run({
        {"min(1, 2)", "", I(1), {}},
        {"min(1, 1.)", "", F(1.0), {}},
        {"min(2.5, 3)", "", F(2.5), {}},
        {"max(2, 1.5)", "", I(2), {}},
        {"max(1, 1.)", "", F(1.0), {}},
        {"int(2.7)", "", I(2), {}},
        {"int(-2.7)", "", I(-2), {}},
        {"float(3)", "", F(3.0), {}},
        {"pow(2, 10)", "", I(1024), {}},
        {"pow(2, 0.5)", "", F(std::sqrt(2.0)), {}},
        {"sqrt(16)", "", F(4.0), {}},
        {"exp(0)", "", F(1.0), {}},
        {"log10(1000)", "", F(3.0), {}},
        {"ln(1)", "", F(0.0), {}},
        {"log(exp(2))", "", F(std::log(std::exp(2.0))), {}},
        {"sin(0) + cos(0)", "", F(1.0), {}},
        {"tan(1)", "", F(std::tan(1.0)), {}},
        {"asin(1)", "", F(pi / 2), {}},
        {"acos(1)", "", F(0.0), {}},
        {"atan(1)", "", F(pi / 4), {}},
        {"atan2(1, -1)", "", F(std::atan2(1.0, -1.0)), {}},
        {"sinh(1)", "", F(std::sinh(1.0)), {}},
        {"cosh(0)", "", F(1.0), {}},
        {"tanh(1)", "", F(std::tanh(1.0)), {}},
        {"fact(5)", "", I(120), {}},
        {"fact(5.9)", "", I(120), {}},
        {"fact(0)", "", I(1), {}},
        {"fact(-3)", "", I(0), {}},
        {"fact(20)", "", I(2432902008176640000), {}},
        {"fact(65) != 0", "", I(1), {}},
        {"fact(66)", "", I(0), {}},
        {"fact(9223372036854775807)", "", I(0), {}},
        {"random(5, 5)", "", I(5), {}},
        {"abs(-3)", "", I(3), {}},
        {"abs(-2.5)", "", F(2.5), {}},
        {"bitfill(3)", "", I(127), {}},
        {"bitfill(-3)", "", I(127), {}},
        {"bitfill(2.5)", "", I(0), {}},
        {"round(2.5)", "", F(3.0), {}},
        {"round(-2.5)", "", F(-3.0), {}},
        {"round(2)", "", F(2.0), {}},
        {"ceil(1.2)", "", F(2.0), {}},
        {"floor(-1.2)", "", F(-2.0), {}},
        {"fmod(7, 0)", "", F(0.0), {}},
        {"fmod(7.5, 2)", "", F(1.5), {}},
        {"min(max(1, 2), 3) + 1", "", I(3), {}},
        {"checksum(1, 2, 3)", "", I(0), {"checksum: no current object"}},
    });
}

// Many errors quote the text from where reading stopped. The blank at the end of "@ 2 " comes from
// rebuilding the text out of atoms, and "$i" leaves nothing but that blank, hence two spaces in
// its message. Names are case sensitive, so Min is unknown although min exists.
TEST_F(ExprCases, CompileErrors)
{
    run({
        {"1 @ 2", "", kFails, {"syntax error @ 2 "}},
        {"1 = 2", "", kFails, {" ="}},
        {"1e3", "", kFails, {"expr: syntax error 1e"}},
        {"1.2.3", "", kFails, {"expr: syntax error 1.2."}},
        {"0x1.5", "", kFails, {"expr: syntax error 0x1."}},
        {"$x1", "", kFails, {"syntax error $x1 "}},
        {"$i1.5", "", kFails, {"syntax error 1.5 "}},
        {"$i", "", kFails, {"syntax error  "}},
        {"$i0", "", kFails, {"inlet out of range: 0"}},
        {"$f10", "", kFails, {"inlet out of range: 10"}},
        {"$i1 + $f1", "", kFails, {"inlets can only have one type: $f1"}},
        {"size(\"\")", "", kFails, {"empty symbol: \"\") "}},
        {"size(\"", "", kFails, {"empty symbol: \" "}},
        {"size(\"1\")", "", kFails, {"bad symbol name: \"1\") "}},
        {"size(\"t", "", kFails, {"missing '\"'"}},
        {"( 1 + 2", "", kFails, {"open parenthesis not matched"}},
        {"t[1", "", kFails, {"open bracket not matched"}},
        {"(1]", "", kFails, {"parenthesis or brackets not matched"}},
        {"1 )", "", kFails, {"parenthesis or brackets not matched"}},
        {"foo + 1", "", kFails, {"bad string \"foo\""}},
        {"foo(1)", "", kFails, {"function foo not found"}},
        {"Min(1, 2)", "", kFails, {"function Min not found"}},
        {"(1, 2)", "", kFails, {"illegal comma"}},
        {"min(, 1)", "", kFails, {"illegal comma"}},
        {"min(1, )", "", kFails, {"illegal comma"}},
        {"1 +", "", kFails, {"missing operand"}},
        {"- - 1", "", kFails, {"missing operand"}},
        {"! ! 1", "", kFails, {"missing operand"}},
        {"1 * * 2", "", kFails, {"missing operand"}},
        {"* 2", "", kFails, {"not a unary operator"}},
        {"\"a\" + 1", "", kFails, {"symbols allowed for functions only"}},
        {"$s1 + 1", "", kFails, {"tables need left bracket"}},
        {"min()", "", kFails, {"missing argument"}},
        {"min(1)", "", kFails, {"function \"min\" needs 2 arguments"}},
        {"sin(1, 2)", "", kFails, {"function \"sin\" needs 1 arguments"}},
        {"()", "", kFails, {"empty \"()\""}},
        {"t[]", "", kFails, {"empty \"[]\""}},
        {"1 2", "", kFails, {"missing operation"}},
        {"1 ~ 2", "", kFails, {"missing operation"}},
        {"1 ( 2 )", "", kFails, {"missing operation"}},
    });
}

TEST_F(ExprCases, TableReads)
{
    Table t("t", {10, 20, 30, 40});
    // An empty table is still bound to its name, so it must read as 0 instead of being reported as
    // missing, and an index must not be reduced modulo its size of zero.
    Table e("e", {});
    // Indexes wrap at the size: t[5] is t[1] = 20. Fractions interpolate and the result is cut to
    // an integer: t[0.25] is 12.5, so 12, and t[4.5] wraps to 0.5, giving 15. The last element has
    // no right neighbour, so t[3.5] stays 40. Index -1 yields the table's name as a symbol, which
    // size accepts but another index refuses.
    run({
        {"t[1]", "", I(20), {}},
        {"t[5]", "", I(20), {}},
        {"t[1.5]", "", I(25), {}},
        {"t[0.25]", "", I(12), {}},
        {"t[3.5]", "", I(40), {}},
        {"t[4.5]", "", I(15), {}},
        {"t[-1]", "", "symbol t", {}},
        {"t[-3]", "", I(10), {}},
        {"t[-1.5]", "", I(10), {}},
        {"t[1 + 1] * 2", "", I(60), {}},
        {"$s1[2]", "t", I(30), {}},
        {"size(\"$s1\")", "t", I(4), {}},
        {"$s2[0]", "0", kNone, {"no string for inlet 2"}},
        {"e[0]", "", I(0), {}},
        {"e[-1]", "", I(0), {}},
        {"nosuch[0] + 1", "", kNone, {"no such table \"nosuch\""}},
        {"t[t[-1]]", "", kNone, {"bad argument for table \"t\""}},
    });
}

TEST_F(ExprCases, TableFunctions)
{
    Table t("t", {10, 20, 30, 40});
    Table e("e", {});
    // The end bound is exclusive: Sum from 1 to 3 is 20 + 30 = 50. A negative start reads from 0,
    // and an end of -1 makes Sum take the whole table. Avg divides by the width asked for, not by
    // the elements read: 0 to 8 is 100 / 8 = 12, and -2 to 2 is 30 / 4 = 7. Wrong arguments report
    // an error and count as 0, so evaluation goes on and the errors appear from left to right.
    run({
        {"size(\"t\")", "", I(4), {}},
        {"size(t[-1])", "", I(4), {}},
        {"sum(\"t\")", "", I(100), {}},
        {"Sum(\"t\", 1, 3)", "", I(50), {}},
        {"Sum(\"t\", 0, -1)", "", I(100), {}},
        {"Sum(\"t\", -5, 2)", "", I(30), {}},
        {"Sum(\"t\", 3, 1)", "", I(0), {}},
        {"avg(\"t\")", "", I(25), {}},
        {"Avg(\"t\", 0, 2)", "", I(15), {}},
        {"Avg(\"t\", 0, 8)", "", I(12), {}},
        {"Avg(\"t\", 0, -1)", "", I(0), {}},
        {"Avg(\"t\", -2, 2)", "", I(7), {}},
        {"size(\"nosuch\")", "", I(0), {}},
        {"sum(\"nosuch\") + avg(\"e\") + Avg(\"e\", 0, 2)", "", I(0), {}},
        {"store(\"e\", 0, 5)", "", I(5), {}},
        {"store(\"t\", 1, 2.5)", "", I(0), {"store: arguments have to be integer"}},
        {"Sum(\"t\", 1., 3)", "", I(0), {"Sum: boundries have to be int values"}},
        {"Avg(\"t\", 0, 1.5)", "", I(0), {"Avg: boundries have to be int values"}},
        {"size(1) + sum(2) + avg(3)", "", I(0),
         {"size: need a table name", "sum: need a table name", "avg: need a table name"}},
        {"Sum(1, 0, 1) + Avg(1, 0, 1) + store(1, 0, 1)", "", I(0),
         {"Sum: need a table name", "Avg: need a table name", "store: need a table name"}},
    });
    // The refused store must have left the elements untouched on both routes.
    EXPECT_EQ(t.values(), (std::vector<t_atom_long>{10, 20, 30, 40}));
}

} // namespace
