// "pack" and its alias "list": what each message stores into which
// element and converts to the element's kind, which inlet sends, the
// message form when the first element is a symbol, "nth", "send" to a
// named object and the preset store.
#include "wiring.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"

namespace {

using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

// Runs scripts of messages against pack boxes and compares what leaves the outlet, then checks the
// inlet count, "send" and the preset store. The main test is driven by a table: a case names the
// box, the messages with the inlet each goes to, and the rows expected after the last one. Since
// rows are compared only at the end of a script, a step that should stay silent is proved by the
// absence of its row.
class Pack : public objectstest::Wired {};

// Inlets count from 0 at the left, so inlet 1 belongs to the second element.
struct Step {
    long inlet;
    const char *message;
};

struct Case {
    const char *box;
    std::vector<Step> steps;
    Rows sent;
};

// Values fill the elements from the inlet they arrive at, and extras are dropped: "7 8 9" into
// inlet 1 of "pack 1 2" keeps only the 7. A value of the wrong kind is converted, so 2.9 becomes 2
// in an int and a number becomes the empty symbol in a symbol element, which leaves a trailing
// space in the text. Only the left inlet sends. "nth" counts from 1, and 0 or 3 on a two-element
// box sends nothing.
const Case kCases[] = {
    {"pack 0 0. foo", {{0, "7 8 9"}}  /* 9 into the symbol: the empty symbol */, {{"out", "7 8. "}}},
    {"pack i f", {{1, "3"}, {0, "bang"}}, {{"out", "0 3."}}},
    {"pack foo 1", {{0, "bang"}}, {{"out", "foo 1"}}},
    {"pack", {{1, "4"}, {0, "2.9"}}, {{"out", "2 4"}}},
    {"pack 1 2", {{0, "set 4 5"}, {0, "bang"}}, {{"out", "4 5"}}},
    {"pack 1 2", {{1, "7 8 9"}, {0, "bang"}}, {{"out", "1 7"}}},
    {"pack 0 foo 0", {{1, "bar 5.5"}, {0, "bang"}}, {{"out", "0 bar 5"}}},
    {"pack 0 foo", {{1, "3"}, {0, "symbol x"}, {0, "bang"}}, {{"out", "0 "}, {"out", "0 "}}},
    {"pack 0 0", {{0, "1 2 3"}, {1, "bang"}, {1, "list 5"}}, {{"out", "1 2"}}},
    {"pack 1 2.5", {{0, "nth 2"}, {0, "nth 3"}, {0, "nth 0"}, {0, "nth 1"}}, {{"out", "2.500000"}, {"out", "1"}}},
    {"pack foo 2", {{0, "nth 1"}, {0, "bar 9"}}, {{"out", "foo"}, {"out", "bar 9"}}},
    {"list 1 2", {{0, "3"}}, {{"out", "3 2"}}},
};

} // namespace

TEST_F(Pack, StoresConvertsAndSendsFromTheLeft)
{
    for (const Case &c : kCases) {
        vyl::console::clear();
        t_object *x = box(c.box);
        ASSERT_NE(x, nullptr) << c.box;
        // This holds for the "list 1 2" case too, as the alias makes an object of class "pack".
        EXPECT_EQ(object_classname(x), gensym("pack"));
        wire(x, {"out"});
        for (const Step &s : c.steps)
            send_to_inlet(x, s.inlet, s.message);
        EXPECT_EQ(rows(), c.sent) << c.box;
    }
}

TEST_F(Pack, MakesOneInletPerElement)
{
    // Without arguments there are two elements, but a single argument gives just one.
    for (auto [text, inlets] : {std::pair<const char *, long>{"pack 0 0. foo", 3}, {"pack", 2}, {"pack 5", 1}}) {
        t_object *x = box(text);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(inlet_count(x), inlets) << text;
    }
}

TEST_F(Pack, SendGoesToTheNamedObject)
{
    t_object *target = box("print target");
    gensym("packtest_target")->s_thing = target;
    t_object *numbers = box("pack 1 2.5");
    t_object *message = box("pack foo 3");
    send(numbers, "send packtest_target");
    send(message, "send packtest_target");
    send(numbers, "send packtest_nothing");
    // A number is no receiver's name, so this posts the error, while the unbound name before it
    // leaves no row. That makes three rows for four sends.
    send(numbers, "send 4");
    gensym("packtest_target")->s_thing = nullptr;
    const Rows posted = rows();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0], (objectstest::Row{"target", "1 2.5"}));
    EXPECT_EQ(posted[1], (objectstest::Row{"target", "foo 3"}));
    EXPECT_EQ(posted[2].second, "missing or incorrect arguments to send");
}

TEST_F(Pack, PresetAppendsTheElementsToAnOpenStore)
{
    t_object *x = box("pack 4 bar");
    ASSERT_NE(x, nullptr);
    send(x, "preset"); // no store open: nothing
    t_binbuf *store = binbuf_new();
    // The open store is found through this symbol's s_thing. It is bound for just one message, so
    // later tests find no store open.
    _sym_(_preset)->s_thing = reinterpret_cast<t_object *>(store);
    send(x, "preset");
    _sym_(_preset)->s_thing = nullptr;
    std::vector<t_atom> got;
    long typeindex = 0, valueoffset = 0;
    t_atom a;
    // The two positions start at 0 and are moved on by each call; a nonzero result means there are
    // no more atoms.
    while (!binbuf_getatom(store, &typeindex, &valueoffset, &a))
        got.push_back(a);
    // The entry starts with the object, its class name and "list", followed by the elements. Only
    // this beginning is fixed here, so more atoms may follow.
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(atom_getobj(&got[0]), static_cast<void *>(x));
    EXPECT_EQ(atom_getsym(&got[1]), gensym("pack"));
    EXPECT_EQ(atom_getsym(&got[2]), _sym_(list));
    EXPECT_EQ(atom_getlong(&got[3]), 4);
    EXPECT_EQ(atom_getsym(&got[4]), gensym("bar"));
    object_free(store);
}
