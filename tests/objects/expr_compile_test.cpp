// Compiling text directly with ex_new: numbers as the lexer reads them,
// the limits that keep outside text from exhausting time or stack, the
// parser's echo, and compilations running side by side on threads.
#include <thread>

#include "expr_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/internal/expr.h"

namespace {

using namespace exprtest;

// Compiles raw C strings with ex_new and evaluates the result with ex_eval, without the trip
// through atoms, so tabs, control bytes and very long texts reach the lexer unchanged. A text is
// compiled into an owner, a bare "expr" object whose exp_stack then holds the compiled form that
// ex_eval walks. The two calls report failure in opposite ways: ex_new returns nonzero, ex_eval
// returns null. Errors are read back from the console afterwards.
class ExprCompile : public ExprTest {
protected:
    // The value of compiled text as "int n" / "float f", or "fails".
    std::string value_of(const std::string &text)
    {
        // A new owner for each text, so nothing from an earlier compilation can affect this one;
        // the fixture frees it.
        t_expr *x = owner();
        if (ex_new(x, text.c_str()))
            return "fails";
        EXPECT_NE(x->exp_stack, nullptr);
        t_ex_ex result{};
        if (!ex_eval(x, x->exp_stack, &result))
            return "none";
        t_atom a;
        // The texts evaluated in this file yield numbers only, so whatever is not an integer is
        // read as a float.
        if (result.ex_type == EX_INT)
            atom_setlong(&a, result.ex_cont.v_long);
        else
            atom_setfloat(&a, result.ex_cont.v_float);
        return describe(a);
    }
};

// The console puts the object's name before its error: the text does not
// say it again.
TEST_F(ExprCompile, AnErrorOfTheObjectNamesItOnce)
{
    EXPECT_EQ(value_of(""), "fails");
    std::vector<vyl::console::Row> errors;
    for (const auto &row : vyl::console::rows())
        if (row.kind == POST_KIND_ERROR)
            errors.push_back(row);
    // ASSERT stops the test here, because the lines below index the first error and follow its
    // name pointer.
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_NE(errors[0].refname, nullptr);
    EXPECT_EQ(std::string(errors[0].refname->s_name) + ": " + errors[0].text, "expr: empty expression");
}

TEST_F(ExprCompile, LexerCases)
{
    // Longer than the lexer's limit for one number. The error quotes only the first 999
    // characters, which is what substr rebuilds.
    const std::string ones(1200, '1');
    const std::string zeros(1200, '0');
    struct Case {
        std::string text;
        std::string result;
        std::vector<std::string> errors;
    };
    // There is no exponent notation, so "1e3" stops at the e, and a leading zero does not mean
    // octal, so "08" is 8. The last text has 993 characters and passes the length limit; its
    // value, 5 times 10 to the -991, is too small for a double and becomes 0 without an error.
    const std::vector<Case> cases = {
        {"1e3", "fails", {"expr: syntax error 1e"}},
        {"1E3", "fails", {"expr: syntax error 1E"}},
        {"0x1F", "int 31", {}},
        {"0x", "int 0", {}},
        {"0x.5", "fails", {"expr: syntax error 0x."}},
        {"08 + 1", "int 9", {}},
        {"1;2", "fails", {"';' not implemented"}},
        {".", "float 0", {}},
        {".5", "float 0.5", {}},
        {"5.", "float 5", {}},
        {"1..2", "fails", {"expr: syntax error 1.."}},
        {"1\t+\t2", "int 3", {}},
        {"1 \x01 2", "fails", {"syntax error \x01 2"}},
        {"1 \xc3\xa9", "fails", {"syntax error \xc3\xa9"}},
        {"1+2*3", "int 7", {}},
        {"$i1>=$i2", "int 1", {}},
        {"   ", "fails", {"empty expression"}},
        {"", "fails", {"empty expression"}},
        {ones, "fails", {"expr: syntax error " + ones.substr(0, 999)}},
        {"0." + zeros, "fails", {"expr: syntax error " + ("0." + zeros).substr(0, 999)}},
        {"0." + zeros.substr(0, 990) + "5", "float 0", {}},
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        EXPECT_EQ(value_of(c.text), c.result) << c.text;
        EXPECT_EQ(errors(), c.errors) << c.text;
    }
}

TEST_F(ExprCompile, NullTextFailsQuietly)
{
    t_expr *x = owner();
    EXPECT_EQ(ex_new(x, nullptr), 1);
    EXPECT_EQ(x->exp_stack, nullptr);
    EXPECT_TRUE(errors().empty());
    // A failed compilation leaves a null stack, so evaluating one must return null instead of
    // reading through it.
    EXPECT_EQ(ex_eval(x, nullptr, &x->exp_res), nullptr);
}

TEST_F(ExprCompile, NestingIsBounded)
{
    auto nested = [](int depth, const char *open, const char *close) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    // 256 levels is the deepest nesting of plain parentheses that passes; the first text in the
    // loop below has one more.
    EXPECT_EQ(value_of(nested(256, "(", ")")), "int 1");
    EXPECT_EQ(value_of(nested(100, "abs(", ")")), "int 1");
    EXPECT_TRUE(errors().empty());
    // The depth of 100000 would exhaust the stack of a parser that recursed without a bound. The
    // other texts show that signs and function calls count toward the limit too.
    for (const std::string &deep : {nested(257, "(", ")"), nested(100000, "(", ")"), nested(300, "-(", ")"),
                                    nested(2000, "sin(", ")")}) {
        vyl::console::clear();
        EXPECT_EQ(value_of(deep), "fails");
        EXPECT_EQ(errors(), std::vector<std::string>{"expression too complex"});
    }
}

TEST_F(ExprCompile, LongChainsAndLongTextsAreRefused)
{
    std::string chain = "1";
    for (int i = 0; i < 400; ++i)
        chain += "+1";
    // The leading 1 plus 400 more. This succeeds, so a flat chain of moderate length is not
    // mistaken for nesting.
    EXPECT_EQ(value_of(chain), "int 401");
    // Appends to the same chain, which ends with 20400 additions and no parentheses at all: depth
    // is not the only thing limited.
    for (int i = 0; i < 20000; ++i)
        chain += "+1";
    EXPECT_EQ(value_of(chain), "fails");
    EXPECT_EQ(errors(), std::vector<std::string>{"expression too complex"});

    vyl::console::clear();
    // A single number after 70000 blanks, so the length of the text alone causes the refusal.
    EXPECT_EQ(value_of(std::string(70000, ' ') + "1"), "fails");
    EXPECT_EQ(errors(), std::vector<std::string>{"expression too complex"});
}

TEST_F(ExprCompile, PrefixOrder)
{
    t_expr *x = owner();
    ASSERT_EQ(ex_new(x, "$i1 + 2 * 3"), 0);
    // The compiled form is prefix order, each operator ahead of its operands: + $i1 * 2 3, then an
    // end marker. The product comes second because it is the right operand of the sum.
    const t_ex_ex *n = x->exp_stack;
    EXPECT_EQ(n[0].ex_type, EX_OP);
    EXPECT_EQ(n[0].ex_cont.v_long, 0xb0011);
    EXPECT_EQ(n[1].ex_type, EX_IVAR);
    // Slots count from zero inside the compiler, so $i1 is stored as 0.
    EXPECT_EQ(n[1].ex_cont.v_long, 0);
    EXPECT_EQ(n[2].ex_cont.v_long, 0xc0014);
    EXPECT_EQ(n[3].ex_cont.v_long, 2);
    EXPECT_EQ(n[4].ex_cont.v_long, 3);
    EXPECT_EQ(n[5].ex_type, EX_END);
    EXPECT_EQ(x->exp_var[0].ex_type, EX_IVAR);
    // A type of 0 marks a slot that the text does not use.
    EXPECT_EQ(x->exp_var[1].ex_type, 0);
}

TEST_F(ExprCompile, ParseErrorsEchoTheList)
{
    EXPECT_EQ(value_of("2 * $f1 +"), "fails");
    std::vector<std::string> posts;
    for (const auto &row : vyl::console::rows())
        if (row.kind == POST_KIND_POST)
            posts.push_back(row.text);
    // The echo spells the parsed items with a blank after each and is followed by an empty post.
    EXPECT_EQ(posts, (std::vector<std::string>{"2 * $f1 + ", ""}));
}

// Each compilation keeps its own cursor: threads compiling different texts
// at once each get their own result.  (The owners are made on the main
// thread, as box objects are.)
TEST_F(ExprCompile, CompilationsOnThreadsDoNotMeet)
{
    constexpr int kThreads = 4, kRounds = 300;
    std::vector<std::vector<t_expr *>> owners(kThreads);
    // owner also appends to the fixture's list of objects to free, which has no lock; this is
    // another reason to finish it before the threads start.
    for (auto &list : owners)
        for (int i = 0; i < kRounds; ++i)
            list.push_back(owner());
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counters need no lock.
    std::vector<int> wrong(kThreads, 0);
    // t is captured by value because the loop changes it while the threads run. Each thread
    // expects its own number, for example 2 + 1000 * (2 + 1) = 3002 for thread 2, so text or
    // results leaking between threads show up as a wrong value.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::string text = std::to_string(t) + " + 1000 * (" + std::to_string(t) + " + 1)";
            for (t_expr *x : owners[t]) {
                t_ex_ex r{};
                if (ex_new(x, text.c_str()) || !ex_eval(x, x->exp_stack, &r) || r.ex_cont.v_long != t + 1000 * (t + 1))
                    ++wrong[t];
            }
        });
    // Joining comes before the counters are read and before TearDown frees the owners the threads
    // use.
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

} // namespace
