// The "if" box: outlets and inlets from its text, which message goes where,
// operands stored by type, and the texts it refuses.
#include "expr_fixtures.h"
#include "vyl/internal/console.h"

namespace {

using namespace exprtest;

// Sends messages to an if box and reads the recorder on each outlet, so that silence on one side
// is checked as well as output on the other. Operands keep their values between messages, which
// makes the order of the sends part of each test. The left inlet stores and then evaluates, while
// the other inlets and "set" only store. Errors are compared as whole texts.
class IfObject : public ExprTest {
protected:
    std::vector<Recorder *> outlets;

    const std::vector<std::string> &heard(size_t outlet) { return *outlets.at(outlet)->heard; }
};

TEST_F(IfObject, Out2SendsFromTheRightOutlet)
{
    t_object *x = box("if", "$i1 > 10 then out2 bang", &outlets);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(outlet_count(x), 2);
    send(x, "int 11");
    send(x, "int 3");
    EXPECT_TRUE(heard(0).empty());
    EXPECT_EQ(heard(1), std::vector<std::string>{"bang"});
}

TEST_F(IfObject, TheRightInletOnlyStores)
{
    t_object *x = box("if", "$i1 == $i2 then bang else 0", &outlets);
    ASSERT_EQ(inlet_count(x), 2);
    ASSERT_EQ(outlet_count(x), 1);
    // The text has an else branch, so any evaluation would send something. The empty outlet
    // therefore proves that this inlet only stored the 5.
    send(inlet_nth(x, 1), "int 5");
    EXPECT_TRUE(heard(0).empty());
    send(x, "int 5");
    send(x, "int 4");
    // $i1 cuts 5.9 to 5, which equals the stored 5.
    send(x, "float 5.9");
    EXPECT_EQ(heard(0), (std::vector<std::string>{"bang", "int 0", "bang"}));
}

TEST_F(IfObject, SendReachesTheNamedReceivers)
{
    Recorder *foo = keep(new_recorder());
    gensym("foo")->s_thing = &foo->ob;
    t_object *x = box("if", "$i1 then send foo 1 else send foo $i1 $f2", &outlets);
    send(x, "int 1");
    send(inlet_nth(x, 1), "float 2.5");
    send(x, "int 0");
    gensym("foo")->s_thing = nullptr;
    // One item goes out as a plain int, several as a list. The second message takes 0 from the
    // left inlet and 2.5 from the right one, and nothing reaches the box's own outlet.
    EXPECT_EQ(*foo->heard, (std::vector<std::string>{"int 1", "list 0 2.5"}));
    EXPECT_TRUE(heard(0).empty());
}

TEST_F(IfObject, MessagesTakeTheOperands)
{
    t_object *x = box("if", "$i1 > 0 then $i1 $f3 $s2", &outlets);
    // The highest operand number sets the inlet count, whatever order the text uses.
    ASSERT_EQ(inlet_count(x), 3);
    // Items fill operands by position: 3 is $i1, foo is $s2 and 1.5 is $f3. The output follows the
    // order of the text instead, giving 3 1.5 foo.
    send(x, "set 3 foo 1.5");
    EXPECT_TRUE(heard(0).empty());
    send(x, "bang");
    send(x, "symbol 4 bar 2.5");
    EXPECT_EQ(heard(0), (std::vector<std::string>{"list 3 1.5 foo", "list 4 2.5 bar"}));
}

TEST_F(IfObject, AFloatOperandTakesIntegersAsFloats)
{
    t_object *x = box("if", "$f2 > 1.5 then bang", &outlets);
    send(inlet_nth(x, 1), "int 2");
    send(x, "bang");
    // The number in "ft1" counts inlets from 0, so this sets $f2. 1.25 is not above 1.5, and the
    // second bang stays silent.
    send(x, "ft1 1.25");
    send(x, "bang");
    EXPECT_EQ(heard(0), std::vector<std::string>{"bang"});
}

TEST_F(IfObject, TypeConflictsLeaveTheOperand)
{
    t_object *x = box("if", "$i1 > 0 then bang", &outlets);
    send(x, "int 1");
    send(x, "symbol foo");
    EXPECT_EQ(errors(), std::vector<std::string>{"type conflict, 0, if 1, in 3"});
    // The symbol is refused but the box still evaluates, with $i1 at its earlier 1, hence the
    // second bang.
    EXPECT_EQ(heard(0), (std::vector<std::string>{"bang", "bang"}));
}

TEST_F(IfObject, OperandNineOnlyThroughLists)
{
    t_object *x = box("if", "$i9 == 9 then bang", &outlets);
    ASSERT_EQ(inlet_count(x), 9);
    // Neither "in9" nor "ft9" reaches $i9, and neither posts an error. Only the ninth item of a
    // list does.
    send(x, "in9 9");
    send(x, "ft9 9.");
    send(x, "bang");
    EXPECT_TRUE(heard(0).empty());
    send(x, "set 0 0 0 0 0 0 0 0 9");
    send(x, "bang");
    EXPECT_EQ(heard(0), std::vector<std::string>{"bang"});
    EXPECT_TRUE(errors().empty());
}

TEST_F(IfObject, RefusedTexts)
{
    for (const char *text : {"", "$i1 > 1", "then bang", "$i1 > 1 else bang"}) {
        vyl::console::clear();
        EXPECT_EQ(box("if", text), nullptr) << text;
        EXPECT_EQ(errors(), std::vector<std::string>{"if: missing then"}) << text;
    }
    vyl::console::clear();
    // Here "then" is present, so the error comes from the incomplete condition and lacks the "if:"
    // prefix.
    EXPECT_EQ(box("if", "$i1 > then bang"), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{"missing operand"});
}

TEST_F(IfObject, Assistance)
{
    t_object *x = box("if", "$i1 > $i2 then out2 bang");
    char text[512];
    // The first number is 1 for an inlet and 2 for an outlet, the second is an index from 0, so
    // index 1 describes $i2.
    object_method(x, gensym("assist"), nullptr, reinterpret_cast<void *>(1), reinterpret_cast<void *>(1), text);
    EXPECT_STREQ(text, "int = $i2, float = $f2");
    object_method(x, gensym("assist"), nullptr, reinterpret_cast<void *>(2), reinterpret_cast<void *>(1), text);
    EXPECT_STREQ(text, "Message marked \"out2\"");
}

} // namespace
