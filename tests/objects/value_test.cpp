// "value": the common value of one name, stored by any object of the name
// and sent on bang by any other, the stored form of each message, and a
// bang whose own receiver stores a value of another size meanwhile.
#include "wiring.h"
#include "vyl/internal/console.h"

namespace {

using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

class Value : public objectstest::Wired {};

} // namespace

TEST_F(Value, OneStoresAnotherSends)
{
    t_object *a = box("value valuetest_x");
    t_object *b = box("v valuetest_x");
    ASSERT_TRUE(a && b);
    wire(b, {"b"});
    struct Case {
        const char *message;
        const char *sent;
    };
    const Case cases[] = {
        {"5", "5"},           {"2.5", "2.500000"},   {"1 2 3", "1 2 3"},  {"foo 1", "foo 1"},
        {"symbol s", "symbol s"}, {"bar", "bar"},    {"list 1 foo", "1 foo"},
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        send(a, c.message);
        EXPECT_TRUE(rows().empty()) << "storing sends nothing";
        send(b, "bang");
        EXPECT_EQ(rows(), (Rows{{"b", c.sent}})) << c.message;
    }
    vyl::console::clear();
    send(a, "list"); // an empty value
    send(b, "bang");
    EXPECT_TRUE(rows().empty());
}

TEST_F(Value, ArgumentsSetTheCommonValueAtCreation)
{
    t_object *first = box("value valuetest_y");
    send(first, "9");
    t_object *second = box("value valuetest_y 1 2 3");
    ASSERT_TRUE(first && second);
    wire(first, {"first"});
    send(first, "bang");
    EXPECT_EQ(rows(), (Rows{{"first", "1 2 3"}}));
}

TEST_F(Value, ConstructorErrors)
{
    EXPECT_EQ(objectstest::make("value"), nullptr);
    EXPECT_EQ(objectstest::make("value 3"), nullptr);
    t_object *held = box("print valuetest_taken");
    gensym("valuetest_taken")->s_thing = held;
    EXPECT_EQ(objectstest::make("value valuetest_taken"), nullptr);
    EXPECT_EQ(objectstest::make("send valuetest_taken"), nullptr);
    EXPECT_EQ(objectstest::make("receive valuetest_taken"), nullptr);
    gensym("valuetest_taken")->s_thing = nullptr;
    std::vector<std::string> texts;
    for (const auto &row : rows())
        texts.push_back(row.second);
    EXPECT_EQ(texts, (std::vector<std::string>{"value: new: missing or bad arguments",
                                               "value: new: missing or bad arguments",
                                               "valuetest_taken: already exists", "valuetest_taken: already exists",
                                               "valuetest_taken: already exists"}));
}

TEST_F(Value, ABangSendsTheValueAsItWasWhenAReceiverReplacesIt)
{
    t_object *a = box("value valuetest_z 1 2 3 4 5 6 7 8");
    t_object *b = box("value valuetest_z");
    ASSERT_TRUE(a && b);
    // The receiver of a's output stores a value of another size through b,
    // then the print wired after it still sees the atoms a sent.
    int stores = 0;
    outlet_add(outlet_nth(a, 0), box("print seen"));
    outlet_add(outlet_nth(a, 0), own(objectstest::new_action([&] {
                   ++stores;
                   send(b, "9");
               })));
    send(a, "bang");
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(rows(), (Rows{{"seen", "1 2 3 4 5 6 7 8"}}));
    vyl::console::clear();
    wire(b, {"after"});
    send(b, "bang");
    EXPECT_EQ(rows(), (Rows{{"after", "9"}}));
}

TEST_F(Value, TheBusGoesWithTheLastValue)
{
    t_object *a = box("value valuetest_gone 4");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(gensym("valuetest_gone")->s_thing, nullptr);
    owned.clear();
    object_free(a);
    EXPECT_EQ(gensym("valuetest_gone")->s_thing, nullptr);
    t_object *again = box("value valuetest_gone");
    wire(again, {"again"});
    send(again, "bang");
    EXPECT_TRUE(rows().empty()) << "a new bus starts empty";
}
