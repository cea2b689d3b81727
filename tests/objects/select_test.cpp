// "select" and "sel": the first matching value bangs its outlet, other
// input leaves the right; numbers across long and float with and without
// loose matching and the attribute "exact"; the value inlets; lists.
#include "wiring.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"

namespace {

using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

// Drives a table of single inputs through fresh select boxes, then replaces values through the
// inlets of longer-lived ones, reading the results as console rows of outlet name and message.
// Unlike route, a match sends a bare bang and stops at the first hit. Console rows pile up until
// cleared, so each table case clears them before it sends.
class Select : public objectstest::Wired {};

struct SelectCase {
    const char *box;
    const char *input;
    Rows sent; /* value outlets print as o1, o2 ...; the reject outlet "no" */
};

// An int value matches a float by truncation: 2.7 becomes 2, and 0.5 matches the default 0. A
// float value typed in the box does not match 2 for 2.5. Only the head of a number list counts,
// and an unmatched "5 1" leaves as 5 alone.
const SelectCase kSelectCases[] = {
    {"select 1 2", "2", {{"o2", "bang"}}},
    {"select 1 2", "3", {{"no", "3"}}},
    {"select 1 1", "1", {{"o1", "bang"}}},
    {"select 2", "2.7", {{"o1", "bang"}}},
    {"select 2 @exact 1", "2.7", {{"no", "2.700000"}}},
    {"select 2 @exact 1", "2.0", {{"o1", "bang"}}},
    {"select 2.5", "2", {{"no", "2"}}},
    {"select 2.5", "2.5", {{"o1", "bang"}}},
    {"select 2.5", "2.75", {{"no", "2.750000"}}},
    {"select 2.5 @exact 1", "2.5", {{"o1", "bang"}}},
    {"select", "0", {{"o1", "bang"}}},
    {"select", "0.5", {{"o1", "bang"}}},
    {"select", "-1.5", {{"no", "-1.500000"}}},
    {"select", "5 5", {{"o1", "bang"}}},
    {"select 1", "5 1", {{"no", "5"}}},
    {"select foo", "bang", {{"no", "symbol bang"}}},
    {"select foo bar", "symbol bar", {{"o2", "bang"}}},
    {"select foo", "symbol baz", {{"no", "symbol baz"}}},
    {"select foo", "foo 1 2", {{"o1", "bang"}}},
    {"select foo", "baz 1 2", {{"no", "baz 1 2"}}},
    {"select bang", "bang", {{"o1", "bang"}}},
    {"select foo", "foo 3", {{"o1", "bang"}}},
};

} // namespace

TEST_F(Select, BangsTheFirstMatchOrSendsTheInputFromTheRight)
{
    for (const SelectCase &c : kSelectCases) {
        vyl::console::clear();
        t_object *x = box(c.box);
        ASSERT_NE(x, nullptr) << c.box;
        // Attribute atoms make no outlets. For "select 2 @exact 1" the offset is 1, so the names
        // are o1 and no.
        long values = attr_args_offset(short(objectstest::atoms_of(c.box).size() - 1),
                                       objectstest::atoms_of(c.box).data() + 1);
        std::vector<const char *> names{"o1", "o2", "o3"};
        names.resize(size_t(values > 0 ? values : 1));
        names.push_back("no");
        wire(x, names);
        send(x, c.input);
        EXPECT_EQ(rows(), c.sent) << c.box << " given " << c.input;
    }
}

TEST_F(Select, ReplacingAValueTurnsLooseMatchingOnUnlessExact)
{
    t_object *x = box("select 2.5 7");
    ASSERT_NE(x, nullptr);
    wire(x, {"o1", "o2", "no"});
    send(x, "2");
    // The replacement goes to the second value, yet it also changes how the first one, 2.5, is
    // compared.
    send_to_inlet(x, 2, "8");
    EXPECT_EQ(rows(), (Rows{{"no", "2"}})) << "replacing sends nothing";
    // The same input was rejected before the replacement; now 2 matches 2.5.
    send(x, "2");
    send(x, "8");
    send(x, "7");
    EXPECT_EQ(rows(), (Rows{{"no", "2"}, {"o1", "bang"}, {"o2", "bang"}, {"no", "7"}}));

    vyl::console::clear();
    t_object *exact = box("select 2.5 7 @exact 1");
    wire(exact, {"o1", "o2", "no"});
    send_to_inlet(exact, 2, "bang");
    // With exact on, 2 still misses 2.5 after a replacement.
    send(exact, "2");
    send(exact, "bang");
    // Only foo is stored as the value, so a plain foo matches below.
    send_to_inlet(exact, 1, "foo 1");
    send(exact, "foo");
    EXPECT_EQ(rows(), (Rows{{"no", "2"}, {"o2", "bang"}, {"o1", "bang"}}));
}

TEST_F(Select, SelMadeByTheLegacyCreatorIsTheSameClass)
{
    t_object *x = legacy("sel 1 2");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_classname(x), gensym("select"));
    wire(x, {"o1", "o2", "no"});
    send(x, "1");
    send(x, "4");
    EXPECT_EQ(rows(), (Rows{{"o1", "bang"}, {"no", "4"}}));
    char text[512] = {};
    object_method(x, _sym_(assist), nullptr, reinterpret_cast<void *>(1), reinterpret_cast<void *>(2), text);
    EXPECT_STREQ(text, "Set Value (2) to Match");
}
