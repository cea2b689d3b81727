// "bag", "change", "bangbang", "active" and "random": what each message
// stores and sends, in which order, and the seeded sequences of random.
#include "wiring.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"

namespace {

using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

// Makes each object from its box text, wires its outlets to prints, sends it messages and compares
// the console rows with a literal list, so that both the outlet and the order of sending are
// checked. The console is the state that the steps of a test share: rows pile up until it is
// cleared, so an expected list covers everything sent since the last clear. Two helpers serve the
// repeated cases, a run of bangs and a list spread over the inlets.
class Small : public objectstest::Wired {};

std::vector<std::string> draws(t_object *x, int count)
{
    // Clearing first makes the answer hold this run alone, so two runs can be compared directly. x
    // must already be wired to a print, or its numbers leave no text.
    vyl::console::clear();
    for (int i = 0; i < count; i++)
        send(x, "bang");
    return objectstest::texts();
}

// A list as a patch cord delivers it: spread over the inlets.
void send_list(t_object *x, const char *text)
{
    std::vector<t_atom> atoms = objectstest::atoms_of(text);
    // For "5 1" the 1 has to reach the right inlet before the 5 reaches the left one, since the
    // left inlet acts at once on the flag it finds.
    stdlist(x, _sym_(list), short(atoms.size()), atoms.data());
}

} // namespace

TEST_F(Small, BagAddsRemovesAndReportsNewestFirst)
{
    t_object *once = box("bag");
    ASSERT_NE(once, nullptr);
    wire(once, {"out"});
    send(once, "3");       // removing: nothing held
    send_list(once, "5 1"); // 5 with the add flag on
    send(once, "3");
    send(once, "3");       // held once only
    send(once, "2.9");     // 2
    send(once, "bang");
    send(once, "length");
    send_to_inlet(once, 1, "0");
    send(once, "3");       // removes 3
    send(once, "bang");
    send(once, "cut");     // the oldest, 5
    send(once, "bang");
    send(once, "clear");
    send(once, "cut");
    send(once, "length");
    // The first bang gives 2, 3, 5 and the length 3. With 3 removed the next gives 2, 5; cut then
    // sends 5 and leaves 2. The cut after clear adds no row, so the last one is the length 0.
    EXPECT_EQ(rows(), (Rows{{"out", "2"}, {"out", "3"}, {"out", "5"}, {"out", "3"}, {"out", "2"}, {"out", "5"},
                            {"out", "5"}, {"out", "2"}, {"out", "0"}}));

    vyl::console::clear();
    t_object *many = box("bag dup");
    wire(many, {"out"});
    send_to_inlet(many, 1, "1");
    send(many, "3");
    send(many, "3");
    send_to_inlet(many, 1, "0");
    // With dup the bag holds 3 twice, and a removal takes out a single copy, hence the length 1.
    send(many, "3");
    send(many, "length");
    EXPECT_EQ(rows(), (Rows{{"out", "1"}}));
}

TEST_F(Small, BagSendsToANamedObject)
{
    t_object *target = box("print target");
    gensym("smalltest_target")->s_thing = target;
    t_object *x = box("bag");
    send_list(x, "1 1");
    send(x, "2");
    send(x, "send smalltest_target");
    send(x, "send smalltest_target length");
    send(x, "send smalltest_target other");
    send(x, "send 3");
    // The symbol outlives this test, so it lets go of the target before an ASSERT below can return
    // early.
    gensym("smalltest_target")->s_thing = nullptr;
    const Rows posted = rows();
    ASSERT_EQ(posted.size(), 4u);
    // The contents come as 2 and 1, newest first, then the length 2. The message "other" adds no
    // row.
    EXPECT_EQ(Rows(posted.begin(), posted.begin() + 3), (Rows{{"target", "2"}, {"target", "1"}, {"target", "2"}}));
    EXPECT_EQ(posted[3].second, "missing or incorrect arguments to send");
}

TEST_F(Small, ChangePassesChangesAndReportsZeroCrossingsFirst)
{
    struct Case {
        const char *box;
        std::vector<const char *> inputs;
        Rows sent;
    };
    // Without a float argument inputs are cut to ints, so 2.7 after 2 is no change. With + or -
    // the left outlet sends 1 on a rise or -1 on a fall instead of the value: from 2, the inputs
    // 3, 1, 1, 4 rise twice. "set" stores silently, yet counts for the next comparison, so 0 after
    // "set 4" still reports "down". A bare "mode" goes back to sending values.
    const Case cases[] = {
        {"change", {"0", "2", "2", "2.7", "3", "0"},
         {{"up", "1"}, {"out", "2"}, {"out", "3"}, {"down", "1"}, {"out", "0"}}},
        {"change 1.5", {"1.5", "2.25", "-1"} /* an int stays an int */, {{"out", "2.250000"}, {"out", "-1"}}},
        {"change 2 +", {"3", "1", "1", "4"}, {{"out", "1"}, {"out", "1"}}},
        {"change 0 -", {"3", "1", "0"}, {{"up", "1"}, {"out", "-1"}, {"down", "1"}, {"out", "-1"}}},
        {"change", {"set 4", "4", "5", "mode +", "6", "mode", "7"}, {{"out", "5"}, {"out", "1"}, {"out", "7"}}},
        {"change", {"set 4", "0"}, {{"down", "1"}, {"out", "0"}}},
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        t_object *x = box(c.box);
        ASSERT_NE(x, nullptr) << c.box;
        wire(x, {"out", "up", "down"});
        for (const char *in : c.inputs)
            send(x, in);
        EXPECT_EQ(rows(), c.sent) << c.box;
    }
}

TEST_F(Small, BangbangFiresRightToLeft)
{
    t_object *x = box("b 3");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_classname(x), gensym("bangbang"));
    wire(x, {"left", "middle", "right"});
    for (const char *message : {"bang", "4", "foo 1"})
        send(x, message);
    const Rows once{{"right", "bang"}, {"middle", "bang"}, {"left", "bang"}};
    Rows expected;
    for (int i = 0; i < 3; i++)
        expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(rows(), expected);
    // The outlet count stops at 40, and 0 gives the same two outlets as no argument.
    for (auto [text, outlets] : {std::pair<const char *, long>{"bangbang 50", 40}, {"bangbang 0", 2}, {"bangbang", 2}})
        EXPECT_EQ(outlet_count(box(text)), outlets) << text;
}

TEST_F(Small, ActiveSendsWhetherTheValueIsNonZero)
{
    t_object *x = box("active");
    ASSERT_NE(x, nullptr);
    wire(x, {"out"});
    send(x, "1");
    send(x, "-7");
    send(x, "0");
    EXPECT_EQ(rows(), (Rows{{"out", "1"}, {"out", "1"}, {"out", "0"}}));
}

TEST_F(Small, RandomWithEqualSeedsGivesEqualSequencesInRange)
{
    t_object *a = box("random 100 7");
    t_object *b = box("random 100 7");
    t_object *other = box("random 100 8");
    ASSERT_NE(a, nullptr);
    for (t_object *x : {a, b, other})
        wire(x, {"out"});
    const std::vector<std::string> first = draws(a, 50);
    EXPECT_EQ(first, draws(b, 50));
    EXPECT_NE(first, draws(other, 50));
    for (const std::string &n : first) {
        EXPECT_GE(std::stoll(n), 0);
        EXPECT_LT(std::stoll(n), 100);
    }
    // a is 50 draws into its sequence here, so matching first again depends on the seed message
    // alone.
    send(a, "seed 7");
    EXPECT_EQ(draws(a, 50), first) << "reseeding restarts the sequence";

    t_object *one = box("random 1");
    wire(one, {"out"});
    EXPECT_EQ(draws(one, 20), std::vector<std::string>(20, "0"));

    t_object *wide = box("random 100000 3");
    wire(wide, {"out"});
    bool above_narrow = false;
    for (const std::string &n : draws(wide, 200)) {
        EXPECT_LT(std::stoll(n), 100000);
        above_narrow = above_narrow || std::stoll(n) >= 32767;
    }
    EXPECT_TRUE(above_narrow) << "the modulo branch reaches the whole range";

    t_object *c = box("random 1000");
    t_object *d = box("random 1000");
    wire(c, {"out"});
    wire(d, {"out"});
    EXPECT_NE(draws(c, 20), draws(d, 20)) << "tick seeds differ between objects";
    send_to_inlet(c, 1, "-5");
    EXPECT_EQ(draws(c, 5), std::vector<std::string>(5, "0")) << "a range below 1 gives 1";
}
