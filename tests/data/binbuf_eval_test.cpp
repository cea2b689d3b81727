// Evaluation of binbufs and atom arrays: receivers named by symbols and
// dollar arguments, selectors chosen from the first atom, $-substitution and
// its errors, the message stack limit, the evaluation counter across
// threads, the typed message builder, and a binbuf changed by a message of
// its own evaluation.
#include <set>
#include <thread>

#include "binbuf_support.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"

namespace {

using namespace binbuf_fixtures;

// Builds an array of longs. Which entry $1 means depends on the call: binbuf_eval and atombuf_eval
// count from entry 0, while binbuf_make takes entry 1 and leaves 0 as a filler.
std::vector<t_atom> arguments(const std::vector<t_atom_long> &values)
{
    std::vector<t_atom> atoms;
    for (t_atom_long v : values) {
        t_atom a;
        atom_setlong(&a, v);
        atoms.push_back(a);
    }
    return atoms;
}

class BinbufEval : public BinbufTest {
protected:
    // Bound for the length of each test, so the texts can name r1 and r2 as receivers.
    BoundReceiver r1{"r1"};
    BoundReceiver r2{"r2"};

    // Evaluates text once and frees the binbuf before returning. The arguments come by value
    // because the evaluator takes a pointer it could write through.
    void *evaluate(const std::string &text, std::vector<t_atom> args = {}, void *receiver = nullptr)
    {
        t_binbuf *b = from_text(text);
        void *result = binbuf_eval(b, static_cast<short>(args.size()), args.data(), receiver);
        freeobject(b);
        return result;
    }
};

// A comma starts another message to the same receiver, and a semicolon makes the next atom name a
// new one. $1 is 7, so r2 gets an int.
TEST_F(BinbufEval, SendsEachMessageToItsReceiver)
{
    std::vector<t_atom> args = arguments({7});
    EXPECT_EQ(evaluate("r1 set 1 2, bang; r2 $1", args), ANSWER);
    EXPECT_EQ(received(), (std::vector<Message>{{"r1", "set", {"long:1", "long:2"}},
                                                {"r1", "bang", {}},
                                                {"r2", "int", {"long:7"}}}));
    EXPECT_TRUE(console_texts(POST_KIND_ERROR).empty());
}

// A leading symbol becomes the selector and leaves the atoms. A number alone is sent as int or
// float, and a number with more after it as list.
TEST_F(BinbufEval, ChoosesTheSelectorFromTheFirstAtom)
{
    struct Case {
        const char *text;
        Message sent;
    };
    for (const Case &c : {Case{"r1 5", {"r1", "int", {"long:5"}}}, Case{"r1 5 6", {"r1", "list", {"long:5", "long:6"}}},
                          Case{"r1 2.5", {"r1", "float", {"float:2.5"}}},
                          Case{"r1 2.5 x", {"r1", "list", {"float:2.5", "sym:x"}}},
                          Case{"r1 go 1 b", {"r1", "go", {"long:1", "sym:b"}}}}) {
        received().clear();
        evaluate(c.text);
        EXPECT_EQ(received(), std::vector<Message>{c.sent}) << c.text;
    }
}

// The first messages carry no receiver name because r1 is passed in. After the semicolon that no
// longer holds, and r2 has to be named.
TEST_F(BinbufEval, GivenReceiverTakesMessagesUntilTheFirstSemicolon)
{
    evaluate("bang, 3; r2 4", {}, r1.object());
    EXPECT_EQ(received(), (std::vector<Message>{{"r1", "bang", {}}, {"r1", "int", {"long:3"}},
                                                {"r2", "int", {"long:4"}}}));
}

TEST_F(BinbufEval, SubstitutesDollarArgumentsAndDollarSymbols)
{
    t_atom args[2];
    atom_setsym(args, gensym("r2"));
    atom_setfloat(args + 1, 1.5);
    // $1 serves both as a receiver and as part of a name: with r2 given, $1-in becomes r2-in. The
    // second message starts with the float 1.5, so it is sent as a list.
    t_binbuf *b = from_text("$1 bang; r1 $2 $1-in $0-x");
    binbuf_eval(b, 2, args, nullptr);
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[0], (Message{"r2", "bang", {}}));
    const Message &m = received()[1];
    ASSERT_EQ(m.atoms.size(), 3u);
    EXPECT_EQ(m.selector, "list");
    EXPECT_EQ(m.atoms[0], "float:1.5");
    EXPECT_EQ(m.atoms[1], "sym:r2-in");
    // The number put in for $0 changes with every evaluation, so only the form of the symbol is
    // checked.
    EXPECT_EQ(m.atoms[2].substr(0, 4), "sym:");
    EXPECT_NE(m.atoms[2].find("-x"), std::string::npos);
    freeobject(b);
}

TEST_F(BinbufEval, DollarZeroSymbolsDifferBetweenEvaluations)
{
    t_binbuf *b = from_text("r1 $0-x");
    binbuf_eval(b, 0, nullptr, nullptr);
    binbuf_eval(b, 0, nullptr, nullptr);
    ASSERT_EQ(received().size(), 2u);
    const std::string first = received()[0].selector;
    const std::string second = received()[1].selector;
    EXPECT_NE(first, second);
    // The symbol comes first in its message and so is the selector. stol reads its leading digits
    // and stops at the dash, which leaves the counter; it goes up by one per evaluation.
    EXPECT_EQ(std::stol(second), std::stol(first) + 1);
    freeobject(b);
}

TEST_F(BinbufEval, DollarZeroIsAlwaysOutOfRangeAndStandsIn)
{
    // A lone $0 is an error and stays as the symbol $0. $5 and $3-x go past the single argument
    // but find the padding, so they give 0 and 0-x without an error.
    evaluate("r1 go $0 $5 $3-x", arguments({1}));
    EXPECT_EQ(console_texts(POST_KIND_ERROR), std::vector<std::string>{"\"$\" variable out of range"});
    EXPECT_EQ(received(), (std::vector<Message>{{"r1", "go", {"sym:$0", "long:0", "sym:0-x"}}}))
        << "missing arguments are padded with 0";
}

TEST_F(BinbufEval, ReceiverErrorsSkipOnlyTheirMessage)
{
    struct Case {
        const char *text;
        std::string error;
    };
    // The arguments are 0 and 5, so $1 is 5, which can't name a receiver, and $3 is out of range.
    // In the last case the comma ends the bad message without a receiver to carry on, so r1 after
    // it is read as a name.
    for (const Case &c : {Case{"nobody 1 2; r1 9", "nobody: no such object"},
                          Case{"$3 x; r1 9", "$3: argument out of range"}, Case{"$1 x; r1 9", "5: not a symbol"},
                          Case{"$4-q x; r1 9", "$4-q: argument out of range"}, Case{"5 x; r1 9", "5: not a symbol"},
                          Case{"nobody, r1 9", "nobody: no such object"}}) {
        SCOPED_TRACE(c.text);
        vyl::console::clear();
        received().clear();
        t_binbuf *b = from_text(c.text);
        std::vector<t_atom> args = arguments({0, 5});
        binbuf_make(b, 2, args.data(), nullptr);
        EXPECT_EQ(console_texts(POST_KIND_ERROR), std::vector<std::string>{c.error});
        EXPECT_EQ(received(), (std::vector<Message>{{"r1", "int", {"long:9"}}}));
        freeobject(b);
    }
}

// Never called; only its address is used.
void not_an_object() {}

TEST_F(BinbufEval, ASymbolBoundToSomethingOtherThanAnObjectIsNoReceiver)
{
    // Some names hold a function or plain data for whoever knows them; a
    // message to such a name must not read it as an object.
    alignas(16) static char bytes[64] = {};
    t_symbol *names[] = {gensym("bound_to_function"), gensym("bound_to_bytes")};
    names[0]->s_thing = reinterpret_cast<t_object *>(reinterpret_cast<void *>(as_method(not_an_object)));
    // The array is aligned to 16, so one byte further is surely an odd address.
    names[1]->s_thing = reinterpret_cast<t_object *>(bytes + 1);
    for (t_symbol *name : names) {
        SCOPED_TRACE(name->s_name);
        vyl::console::clear();
        received().clear();
        evaluate(std::string(name->s_name) + " foo 1; r1 9");
        EXPECT_EQ(console_texts(POST_KIND_ERROR),
                  std::vector<std::string>{std::string(name->s_name) + ": no such object"});
        EXPECT_EQ(received(), (std::vector<Message>{{"r1", "int", {"long:9"}}}));
        // Symbols outlive the test, so the binding is taken off again.
        name->s_thing = nullptr;
    }
}

TEST_F(BinbufEval, AMessageBeyondTheStackIsNeverSentInPart)
{
    std::string text = "r1 go";
    // The selector go and 4096 numbers are more than the message stack holds. The message is
    // dropped whole, and the bang after the comma still reaches r1.
    for (int i = 0; i < 4096; ++i)
        text += " 1";
    text += ", bang";
    evaluate(text);
    EXPECT_EQ(console_texts(POST_KIND_ERROR), std::vector<std::string>{"Message stack overflow"});
    EXPECT_EQ(received(), (std::vector<Message>{{"r1", "bang", {}}}));

    received().clear();
    vyl::console::clear();
    t_binbuf *b = from_text("r1 1 2 3, 4");
    // With a limit of 2 the three numbers overflow, while the single 4 fits.
    binbuf_eval_dynamic(b, 0, nullptr, nullptr, 2);
    EXPECT_EQ(console_texts(POST_KIND_ERROR), std::vector<std::string>{"Message stack overflow"});
    EXPECT_EQ(received(), (std::vector<Message>{{"r1", "int", {"long:4"}}}));
    received().clear();
    // A limit of 0 doesn't mean no room: both messages get through.
    binbuf_eval_dynamic(b, 0, nullptr, nullptr, 0);
    EXPECT_EQ(received().size(), 2u);
    freeobject(b);
}

TEST_F(BinbufEval, ObjectsInTheStreamAreBadArguments)
{
    t_binbuf *b = binbuf_new();
    std::vector<t_atom> atoms = symbols({"r1", "go", "x", ",", "bang"});
    // Puts an object where an argument should be. The go message is dropped with one error, and
    // ANSWER comes from the bang after the comma.
    atom_setobj(&atoms[2], b);
    atoms[3].a_type = ATOMTYPE_COMMA;
    binbuf_insq(b, static_cast<long>(atoms.size()), atoms.data(), 0, 0);
    EXPECT_EQ(binbuf_eval(b, 0, nullptr, nullptr), ANSWER);
    EXPECT_EQ(console_texts(POST_KIND_ERROR).size(), 1u);
    EXPECT_EQ(received(), (std::vector<Message>{{"r1", "bang", {}}}));
    freeobject(b);
}

TEST_F(BinbufEval, EmptyBinbufAndMakeWithoutPadding)
{
    t_binbuf *empty = binbuf_new();
    EXPECT_EQ(binbuf_eval(empty, 0, nullptr, nullptr), nullptr);
    freeobject(empty);
    t_binbuf *b = from_text("r1 $1 $2 $3-x");
    // Entry 0 is a filler, so $1 is 8 and nothing stands for $2 or $3. Without padding they become
    // the symbols $2 and 3-x, with one error each, where binbuf_eval would have put in 0.
    std::vector<t_atom> args = arguments({0, 8});
    binbuf_make(b, 2, args.data(), nullptr);
    EXPECT_EQ(console_texts(POST_KIND_ERROR), (std::vector<std::string>(2, "\"$\" variable out of range")));
    EXPECT_EQ(received(), (std::vector<Message>{{"r1", "list", {"long:8", "sym:$2", "sym:3-x"}}}));
    freeobject(b);
}

TEST_F(BinbufEval, ArrayEvaluatorFillsPlaceholdersAndWordsItsErrors)
{
    t_atombuf *x = nullptr;
    // #i1 becomes the long 0 and #f2 the float 0, while #x1 is no placeholder and stays a symbol.
    // The array evaluator doesn't pad either: $4 and $3-y are errors, worded differently from
    // those of binbufs.
    std::string text = "r1 go #i1 #f2 #x1 $1 $4 $3-y; r2 7";
    char *p = text.data();
    atombuf_text(&x, &p, static_cast<long>(text.size()));
    std::vector<t_atom> args = arguments({5});
    EXPECT_EQ(atombuf_eval(x, 1, args.data(), nullptr), ANSWER);
    EXPECT_EQ(console_texts(POST_KIND_ERROR), (std::vector<std::string>{"\"$\" variable out of range (4)",
                                                                 "\"$\" symbol variable out of range"}));
    EXPECT_EQ(received(), (std::vector<Message>{
                              {"r1", "go", {"long:0", "float:0", "sym:#x1", "long:5", "sym:$4", "sym:3-y"}},
                              {"r2", "int", {"long:7"}}}));
    // No atoms to evaluate gives null.
    EXPECT_EQ(aeval(0, x->a_argv, 0, nullptr, nullptr), nullptr);
    atombuf_free(x);
}

TEST_F(BinbufEval, PaddedArgumentsHoldTheCounterAndNineEntries)
{
    std::vector<t_atom> given = arguments({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    t_atom padded[BINBUF_PADDED_ARGS];
    short count = 0;
    // Entry 0 takes the counter and entries 1 to 9 the arguments, so 10 and 11 are dropped and the
    // count is 10.
    argpad(11, given.data(), &count, padded);
    EXPECT_EQ(count, 10);
    EXPECT_GE(padded[0].a_w.w_long, 1000);
    EXPECT_EQ(describe(padded[9]), "long:9");
    argpad(2, given.data(), &count, padded);
    EXPECT_EQ(describe(padded[2]), "long:2");
    // The same array held 3 here after the first call, so the 0 shows that unused entries are
    // overwritten.
    EXPECT_EQ(describe(padded[3]), "long:0");
}

TEST_F(BinbufEval, EvaluationCounterNeverRepeatsAcrossThreads)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    // Sized before the threads start, so the outer vector never moves and each thread touches only
    // its own entry.
    std::vector<std::vector<t_atom_long>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&seen, t] {
            t_atom padded[BINBUF_PADDED_ARGS];
            short count;
            for (int i = 0; i < kEach; ++i) {
                argpad(0, nullptr, &count, padded);
                seen[t].push_back(padded[0].a_w.w_long);
            }
        });
    for (auto &t : threads)
        t.join();
    std::set<t_atom_long> all;
    for (const auto &values : seen)
        all.insert(values.begin(), values.end());
    // One value drawn twice, on the same thread or on two, would make the set smaller than 16000.
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
}

TEST_F(BinbufEval, EvaluationsOnSeveralThreadsKeepTheirOwnState)
{
    constexpr int kThreads = 6;
    std::vector<std::thread> threads;
    std::vector<std::string> texts(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&texts, t] {
            for (int i = 0; i < 200; ++i) {
                // Each thread parses a text with its own number in it. State shared between
                // parsers would mix the names or lose a separator.
                std::string source = "a" + std::to_string(t) + " $1 b, c;";
                t_binbuf *b = from_text(source);
                texts[t] = text_of(b);
                freeobject(b);
            }
        });
    for (auto &t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(texts[t], "a" + std::to_string(t) + " $1 b, c;\r");
}

TEST_F(BinbufEval, TypedMessageBuilderAppendsOneMessage)
{
    t_binbuf *b = binbuf_new();
    // l, f and s each take one argument and x takes none. Like binbuf_insert, the builder turns
    // #1-q into a dollar symbol and closes the message with a semicolon.
    binbuf_vinsert(b, "lfsx", 1, 0.1, gensym("#1-q"));
    std::vector<std::string> got = atoms_of(b);
    char single[64];
    // 0.1 is passed as a double but stored in single precision, so the expected text is made from
    // 0.1f, about 0.10000000149, and not from 0.1.
    std::snprintf(single, sizeof single, "float:%.17g", static_cast<double>(0.1f));
    EXPECT_EQ(got, (std::vector<std::string>{"long:1", single, "dollsym:1-q", "semi"}));
    freeobject(b);
}

// A receiver whose message rewrites the binbuf being evaluated.
t_binbuf *g_rewritten = nullptr;

// Replaces the contents of g_rewritten with 2000 symbols while that binbuf is being evaluated,
// then records the message like any other receiver. The global is needed because a message method
// isn't told which binbuf it came from.
void *rewrite_method(recorder *x, t_symbol *s, long ac, t_atom *av)
{
    std::string big;
    for (int i = 0; i < 2000; ++i)
        big += "q ";
    char *p = big.data();
    binbuf_text(g_rewritten, &p, static_cast<long>(big.size()));
    return record_message(x, s, ac, av);
}

TEST_F(BinbufEval, AMessageThatRewritesItsBinbufDoesNotDisturbTheWalk)
{
    t_class *c = class_new("binbuf_rewriter", nullptr, nullptr, sizeof(recorder), nullptr, 0, 0);
    // With ATOMTYPE_GIMME the method gets the selector, the count and the atoms, which is the
    // signature of rewrite_method.
    class_addmethod(c, as_method(rewrite_method), "bang", ATOMTYPE_GIMME, 0);
    auto *w = static_cast<recorder *>(object_alloc(c));
    w->name = "w";
    gensym("w")->s_thing = &w->ob;
    // w comes first, so the storage has been replaced before the message to r1 is reached. All 30
    // numbers must still arrive; a walk over the live storage would meet the q symbols or freed
    // memory.
    g_rewritten = from_text("w bang; r1 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30");
    binbuf_eval(g_rewritten, 0, nullptr, nullptr);
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[1].atoms.size(), 30u);
    // The rewrite itself holds: afterwards the binbuf has the 2000 new atoms.
    EXPECT_EQ(binbuf_countatoms(g_rewritten), 2000);
    // Unbound before w is freed, so the name doesn't keep pointing at a dead object.
    gensym("w")->s_thing = nullptr;
    freeobject(g_rewritten);
    freeobject(w);
}

} // namespace
