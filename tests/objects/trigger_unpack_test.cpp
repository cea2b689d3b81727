// "trigger" and "unpack": the entries their arguments make, the outlet
// types, what each kind of input sends from each outlet and in what order,
// and unpack's stored elements.
#include "wiring.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"

namespace {

using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

// Checks both classes through tables of box text, message and expected rows, each row naming an
// outlet by its position and giving what it sent. One helper does the whole round for a case: it
// makes the object by either creation path, gives each outlet a print of its own, sends the
// message and hands back the rows. Tests that need several messages to one object, or its outlets
// and assist texts, make and wire the box themselves.
class TriggerUnpack : public objectstest::Wired {
protected:
    /* Makes `text`, wires its outlets left to right to prints o0, o1 ...,
       sends `message` and answers what the prints posted. */
    Rows run(const char *text, const char *message, bool legacy_made = false)
    {
        vyl::console::clear();
        t_object *x = legacy_made ? legacy(text) : box(text);
        EXPECT_NE(x, nullptr) << text;
        // EXPECT_NE only records the failure and goes on, so a null object has to leave here
        // before its outlets are counted.
        if (!x)
            return {};
        std::vector<std::string> names;
        for (long i = 0; i < outlet_count(x); i++)
            names.push_back("o" + std::to_string(i));
        // Pointers are taken in a second loop, once names has stopped growing. Growth moves the
        // strings, and a short string keeps its text inside itself, so an earlier c_str() would
        // dangle.
        std::vector<const char *> pointers;
        for (const std::string &n : names)
            pointers.push_back(n.c_str());
        wire(x, pointers);
        send(x, message);
        return rows();
    }
};

} // namespace

TEST_F(TriggerUnpack, TriggerSendsRightToLeftConvertingEachOutput)
{
    struct Case {
        const char *box;
        const char *message;
        Rows sent;
    };
    // Rows are listed in sending order, rightmost outlet first. An entry converts what it gets:
    // 2.5 leaves "i" as 2 and "f" as 2.500000, while "l" passes the whole message. A bang gives
    // number entries 0, and a constant such as 5 or foo is sent whatever comes in.
    const Case cases[] = {
        {"t b i f", "3", {{"o2", "3.000000"}, {"o1", "3"}, {"o0", "bang"}}},
        {"t l s", "bang", {{"o1", "bang"}, {"o0", "bang"}}},
        {"trigger", "7", {{"o1", "7"}, {"o0", "7"}}},
        {"t i f b", "bang", {{"o2", "bang"}, {"o1", "0.000000"}, {"o0", "0"}}},
        {"t l i f", "2.5 foo", {{"o2", "2.500000"}, {"o1", "2"}, {"o0", "2.5 foo"}}},
        {"t l", "foo 1 2", {{"o0", "foo 1 2"}}},
        {"t s", "foo 1", {{"o0", "foo 1"}}},
        {"t s", "bang", {{"o0", "bang"}}},
        {"t l f", "4", {{"o1", "4.000000"}, {"o0", "4"}}},
        {"t #1 #2", "2.5", {{"o1", "2.500000"}, {"o0", "2.500000"}}},
        {"t #1", "bar 3", {{"o0", "bar 3"}}},
        {"t 5 1.5 foo", "bang", {{"o2", "foo"}, {"o1", "1.500000"}, {"o0", "5"}}},
        {"t i l", "list", {}}, // an empty list sends nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.box, c.message), c.sent) << c.box << " given " << c.message;
}

TEST_F(TriggerUnpack, TriggerArgumentsAndTheirOutlets)
{
    t_object *t = box("t getstate foo i b");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(outlet_count(t), 4);
    char text[512];
    // The numbers count the order of sending, not the position: of four outlets the leftmost fires
    // last and so is number 4.
    const char *const assists[] = {"Output Order 4 (getstate)", "Output Order 3 (foo)", "Output Order 2 (int)",
                                   "Output Order 1 (bang)"};
    for (long i = 0; i < 4; i++) {
        object_method(t, _sym_(assist), nullptr, (void *)2, (void *)i, text);
        EXPECT_STREQ(text, assists[i]);
    }
    object_method(t, _sym_(assist), nullptr, (void *)1, (void *)0, text);
    EXPECT_STREQ(text, "Message to be Fanned to Multiple Outputs");
}

TEST_F(TriggerUnpack, UnpackSendsElementsRightToLeft)
{
    struct Case {
        const char *box;
        const char *message;
        Rows sent;
    };
    // A list shorter than the arguments leaves the outlets to the right silent, and a longer one
    // loses its tail: "foo 1 2 3" into two slots sends 1, then foo. Without arguments there are
    // two int slots.
    const Case cases[] = {
        {"unpack 0 0 0", "1 2", {{"o1", "2"}, {"o0", "1"}}},
        {"unpack 0 0", "foo 7", {{"o1", "7"}, {"o0", "foo"}}},
        {"unpack f 0", "1 2.5", {{"o1", "2"}, {"o0", "1.000000"}}},
        {"unpack", "4 5 6", {{"o1", "5"}, {"o0", "4"}}},
        {"unpack s i", "bar baz", {{"o1", "0"}, {"o0", "bar"}}},
        {"unpack 0 0", "foo 1 2 3", {{"o1", "1"}, {"o0", "foo"}}},
        {"unpack i f", "3.7", {{"o0", "3"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.box, c.message), c.sent) << c.box << " given " << c.message;
}

TEST_F(TriggerUnpack, UnpackMadeThroughTheLegacyCreatorIsTheSameClass)
{
    EXPECT_EQ(run("unpack 0 0", "foo 7", true), (Rows{{"o1", "7"}, {"o0", "foo"}}));
    t_object *made = legacy("unpack 1");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object_class(made), class_getifloaded(_sym_(box), gensym("unpack")));
}

TEST_F(TriggerUnpack, UnpackBangRepeatsTheStoredElements)
{
    t_object *u = box("unpack 1 sym 2.5");
    wire(u, {"a", "b", "c"});
    send(u, "bang");
    EXPECT_EQ(rows(), (Rows{{"c", "2.500000"}, {"b", "sym"}, {"a", "1"}}));
    vyl::console::clear();
    send(u, "7 8"); // a number in the symbol slot is stored, not sent
    EXPECT_EQ(rows(), (Rows{{"a", "7"}}));
    vyl::console::clear();
    send(u, "bang");
    // b stays silent on this bang as well, because its slot now holds the number 8 in place of
    // sym. The third slot got nothing from "7 8" and keeps 2.5.
    EXPECT_EQ(rows(), (Rows{{"c", "2.500000"}, {"a", "7"}}));
}
