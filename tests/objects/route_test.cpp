// "route", "routepass" and "messfilt": which outlets send what for ints,
// floats, lists and other messages, the left-to-right order of matches,
// the argument inlets, pass mode and messfilt's limit of ten arguments.
#include "wiring.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"

namespace {

using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

// Makes a box from its text, gives each outlet a named receiver with wire, sends it input and
// compares the console rows with an expected list. A row pairs an outlet's name with the message
// printed there, so the order of rows is the order of sending. The table drives single messages
// through fresh boxes; the later tests keep one box and look at replaced matches and at messfilt.
class Route : public objectstest::Wired {};

struct RouteCase {
    const char *box;
    const char *input;
    Rows sent; /* outlets are printed as o1, o2 ... and the reject outlet "no" */
};

const RouteCase kRouteCases[] = {
    {"route 1 foo", "1", {{"o1", "bang"}}},
    {"routepass 1 foo", "1", {{"o1", "1"}}},
    {"route 1 foo", "2", {{"no", "2"}}},
    {"route foo", "foo 1 2", {{"o1", "1 2"}}},
    {"route foo", "foo bar 3", {{"o1", "bar 3"}}},
    {"route foo", "foo", {{"o1", "bang"}}},
    {"route foo", "foo 2.5", {{"o1", "2.500000"}}},
    {"routepass foo", "foo bar 3", {{"o1", "foo bar 3"}}},
    {"route foo", "bar 3", {{"no", "bar 3"}}},
    {"route 2 2", "2", {{"o1", "bang"}, {"o2", "bang"}}},
    {"route list", "1 2 3", {{"o1", "1 2 3"}}},
    {"route 3", "3.0 5", {{"o1", "5"}}},
    {"route 3", "3 5 6", {{"o1", "5 6"}}},
    {"routepass 3", "3 5 6", {{"o1", "3 5 6"}}},
    {"route 0.1", "0 5", {{"no", "0 5"}}},
    {"route 0.5", "0.5", {{"o1", "bang"}}},
    {"route 1", "1.0", {{"no", "1.000000"}}},
    {"route 1.", "1", {{"no", "1"}}},
    {"route int float", "4", {{"o1", "4"}}},
    {"route int float", "4.5", {{"o2", "4.500000"}}},
    {"route", "0", {{"o1", "bang"}}},
    {"route bang", "bang", {{"o1", "bang"}}},
};

} // namespace

TEST_F(Route, SendsEachMatchStrippedAndTheRestFromTheRight)
{
    for (const RouteCase &c : kRouteCases) {
        vyl::console::clear();
        t_object *x = box(c.box);
        ASSERT_NE(x, nullptr) << c.box;
        EXPECT_EQ(object_classname(x), gensym("route"));
        // "route 1 foo" has three atoms, so args is 2 and the names are o1, o2, no. A bare "route"
        // gives 0 but still has one match outlet.
        const long args = long(objectstest::atoms_of(c.box).size()) - 1;
        std::vector<const char *> names{"o1", "o2", "o3"};
        // A case with more than three arguments would get null names here, so extend the list
        // above first.
        names.resize(size_t(args > 0 ? args : 1));
        names.push_back("no");
        wire(x, names);
        send(x, c.input);
        EXPECT_EQ(rows(), c.sent) << c.box << " given " << c.input;
    }
}

TEST_F(Route, ArgumentInletsReplaceTheMatch)
{
    t_object *x = box("route foo 1 2");
    ASSERT_NE(x, nullptr);
    wire(x, {"o1", "o2", "o3", "no"});
    send_to_inlet(x, 1, "bar");
    send_to_inlet(x, 2, "7");
    // Only the selector becomes the match: a plain baz is enough for o3 below.
    send_to_inlet(x, 3, "baz 1 2");
    EXPECT_TRUE(rows().empty()) << "replacing sends nothing";
    send(x, "bar 1");
    send(x, "foo 1");
    send(x, "7");
    send(x, "baz");
    EXPECT_EQ(rows(), (Rows{{"o1", "1"}, {"no", "foo 1"}, {"o2", "bang"}, {"o3", "bang"}}));
    char help[64] = {};
    object_method(x, gensym("helpname"), help);
    EXPECT_STREQ(help, "route");
    char text[512] = {};
    object_method(x, _sym_(assist), nullptr, reinterpret_cast<void *>(1), reinterpret_cast<void *>(2), text);
    // The text follows the replaced value, 7, and not the 2 typed in the box.
    EXPECT_STREQ(text, "Change Selector for Match 7");
}

TEST_F(Route, MessfiltFiltersBySelectorFromTheRight)
{
    t_object *x = box("messfilt foo int foo");
    ASSERT_NE(x, nullptr);
    wire(x, {"o1", "o2", "o3", "no"});
    send(x, "foo 3");
    send(x, "foo bar 1");
    send(x, "5");
    send(x, "bar 2");
    // A list does not count as int, though it starts with one.
    send(x, "1 2");
    EXPECT_EQ(rows(), (Rows{{"o3", "3"}, {"o1", "3"}, {"o3", "bar 1"}, {"o1", "bar 1"}, {"o2", "5"}, {"no", "bar 2"},
                            {"no", "1 2"}}));
}

TEST_F(Route, MessfiltKeepsTenArguments)
{
    t_object *x = box("messfilt a b c d e f g h i j k");
    ASSERT_NE(x, nullptr);
    // Ten kept arguments plus the reject outlet; k is the eleventh and gets none.
    EXPECT_EQ(outlet_count(x), 11);
    wire(x, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "no"});
    send(x, "k");
    EXPECT_EQ(rows(), (Rows{{"no", "k"}}));
}
