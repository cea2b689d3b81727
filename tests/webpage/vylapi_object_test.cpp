// The page object "VylAPI" in script contexts of the engine alone: what
// its functions send, what they refuse, how answers and the box's messages
// reach the page, and what the page cannot replace.
#include "page_fixture.h"

using namespace pagetest;

using VylAPIObject = PageTest;

// Each query sends its number, the request's name and the arguments as one list. The numbers run
// on across contexts: 0 comes from the main frame, 1 to 4 from the second.
TEST_F(VylAPIObject, QueriesAreNumberedForTheProcessAndSentWithTheirArguments)
{
    add_frame(2, false);
    EXPECT_EQ(run("VylAPI.sendQuery({request: 'outlet', args: [1, 'a']})"), "undefined");
    // outletBang is an outlet query with "bang" as its argument. The empty array passes as an
    // object with neither request nor args, so it is sent with an empty name and null, while a
    // plain 5 is refused below.
    EXPECT_EQ(run("VylAPI.getDict('d'); VylAPI.outletBang(); VylAPI.outlet(); VylAPI.sendQuery([])", 1), "undefined");
    EXPECT_EQ(take_sent(), (std::vector<std::string>{
                               "sendQueryToBrowser [0, \"outlet\", [1, \"a\"]]",
                               "sendQueryToBrowser [1, \"getDict\", [\"d\"]]",
                               "sendQueryToBrowser [2, \"outlet\", [\"bang\"]]",
                               "sendQueryToBrowser [3, \"outlet\", []]",
                               "sendQueryToBrowser [4, \"\", null]",
                           }));
    // Unlike the refused calls of "vyl", these throw, and the page can catch the message. None of
    // them sends anything.
    const struct {
        const char *script;
        const char *result;
    } refused[] = {
        {"VylAPI.sendQuery(5)", "throws: sendQuery: unexpected argument"},
        {"VylAPI.sendQuery()", "throws: sendQuery: unexpected argument"},
        {"VylAPI.addHandler('bang')", "throws: bad arguments for addHandler call"},
        {"VylAPI.addHandler(1, function () {})", "throws: bad arguments for addHandler call"},
        {"VylAPI.addHandlers('x')", "throws: bad argument for addHandlers call"},
        {"VylAPI.removeHandler('bang', 5)", "throws: bad arguments for removeHandler call"},
        {"VylAPI.removeHandlers(3)", "throws: bad argument for removeHandlers call"},
    };
    for (const auto &c : refused)
        EXPECT_EQ(run(c.script), c.result) << c.script;
    EXPECT_TRUE(take_sent().empty());
}

TEST_F(VylAPIObject, AnswersSettleThePromiseOnceUnlessPersistent)
{
    // getDict takes number 0, outlet 1 and the persistent query 2. updateDict takes none: its
    // promise is rejected in the page without a message.
    run("var seen = []; VylAPI.getDict('d').then(function (v) { seen.push(['ok', v]); },"
        " function (v) { seen.push(['no', v]); });"
        "VylAPI.outlet().catch(function (v) { seen.push(['rejected', v]); });"
        "VylAPI.updateDict('d', 'a', 1).catch(function (v) { seen.push(v); });"
        "VylAPI.sendQuery({request: 'post', persistent: true, onSuccess: function (v) { seen.push(['p', v]); }});");
    EXPECT_EQ(take_sent().size(), 3u) << "updateDict sends nothing";
    // An answer holds the query's number, whether it succeeded, and the value that the promise or
    // the callback gets.
    EXPECT_TRUE(deliver("sendQueryToRenderer", {Value::integer(0), Value::boolean(true),
                                                Value::dictionary({{"a", Value::integer(1)}})}));
    // Query 0 is already settled, so this second answer changes nothing in seen. The delivery
    // still gives true, as it does below for the unknown number 99 and for the malformed answer:
    // here the result doesn't tell whether a query was waiting.
    EXPECT_TRUE(deliver("sendQueryToRenderer", {Value::integer(0), Value::boolean(true), Value()}));
    EXPECT_TRUE(deliver("sendQueryToRenderer", {Value::integer(1), Value::boolean(false), Value()}));
    // The persistent query keeps its onSuccess after an answer, so both 7 and 8 reach it.
    EXPECT_TRUE(deliver("sendQueryToRenderer", {Value::integer(2), Value::boolean(true), Value::integer(7)}));
    EXPECT_TRUE(deliver("sendQueryToRenderer", {Value::integer(2), Value::boolean(true), Value::integer(8)}));
    EXPECT_TRUE(deliver("sendQueryToRenderer", {Value::integer(99), Value::boolean(true)}));
    EXPECT_TRUE(deliver("sendQueryToRenderer", {Value::text("0")}));
    // updateDict's rejection comes first because it needs no answer: it was settled while the
    // script ran, before the first delivery.
    EXPECT_EQ(run("seen"), R"(["updateDict not supported yet!",["ok",{"a":1}],["rejected",null],["p",7],["p",8]])");
}

TEST_F(VylAPIObject, HandlersHearTheirOwnSelectorOnly)
{
    // The entry n isn't a function and is passed over without a throw; a throw would have ended
    // the script before the two handlers for 'twice' were added.
    run("var heard = [];"
        "function f() { heard.push(['f'].concat(Array.prototype.slice.call(arguments))); }"
        "VylAPI.addHandler('foo', f);"
        "VylAPI.addHandler('ALL', function () { heard.push('ALL'); });"
        "VylAPI.addHandlers({bang: function () { heard.push('bang'); }, n: 5});"
        "VylAPI.addHandler('twice', f); VylAPI.addHandler('twice', f);");
    EXPECT_FALSE(deliver("OnAnything", {Value::text("foo"), Value::integer(1), Value::real(2.5), Value::text("x")}));
    // The handler was added under 'ALL', and this selector is 'all': the case has to match. Nor
    // does that handler hear the other selectors, so 'ALL' never shows up in heard.
    deliver("OnAnything", {Value::text("all")});
    deliver("OnAnything", {Value::text("bang")});
    // The same function was added twice for this selector and is called twice, hence the two ["f"]
    // entries.
    deliver("OnAnything", {Value::text("twice")});
    // A selector that isn't text reaches no handler.
    deliver("OnAnything", {Value::integer(3)});
    EXPECT_EQ(run("heard"), R"([["f",1,2.5,"x"],"bang",["f"],["f"]])");
    // One removeHandler call takes away both entries of f under 'twice', and removeHandlers with a
    // name clears that selector. The handler for 'foo' stays, though it is the same function f.
    run("heard = []; VylAPI.removeHandler('twice', f); VylAPI.removeHandlers('bang');");
    deliver("OnAnything", {Value::text("twice")});
    deliver("OnAnything", {Value::text("bang")});
    deliver("OnAnything", {Value::text("foo")});
    EXPECT_EQ(run("heard"), R"([["f"]])");
    // Without an argument, removeHandlers clears the handlers of each selector.
    run("heard = []; VylAPI.removeHandlers();");
    deliver("OnAnything", {Value::text("foo")});
    EXPECT_EQ(run("heard"), "[]");
    // A handler that adds and removes handlers while it is called.
    run("VylAPI.addHandler('grow', function g() { heard.push('g'); VylAPI.removeHandlers(); VylAPI.addHandler('grow', g); });");
    // The handler empties the table it is being called from and adds itself again. The new entry
    // has to wait for the next message: two deliveries give two "g", not an endless round.
    deliver("OnAnything", {Value::text("grow")});
    deliver("OnAnything", {Value::text("grow")});
    EXPECT_EQ(run("heard"), R"(["g","g"])");
}

TEST_F(VylAPIObject, TheTablesAndTheObjectCannotBeReplacedButTheFunctionsCan)
{
    // The assignments are ignored without an error, both on the object and inside its tables: BANG
    // still reads "bang" and WARN still reads "warn".
    EXPECT_EQ(run("VylAPI = 1; VylAPI.MESSAGE_TYPES = 2; VylAPI.POST_LEVELS = 3; VylAPI.MESSAGE_TYPES.BANG = 'x';"
                  "VylAPI.POST_LEVELS.WARN = 'y';"
                  "[VylAPI.MESSAGE_TYPES, VylAPI.POST_LEVELS]"),
              R"([{"ALL":"all","BANG":"bang","DICT":"dict","NUMBER":"number","LIST":"list"},)"
              R"({"ERROR":"error","INFO":"info","WARN":"warn"}])");
    // The functions are ordinary properties, so a page may put its own in their place.
    EXPECT_EQ(run("VylAPI.outlet = 4; VylAPI.addHandler = 5; [VylAPI.outlet, VylAPI.addHandler]"), "[4,5]");
    // sendQuery is also a global function, apart from the one on VylAPI.
    EXPECT_EQ(run("typeof sendQuery"), "\"function\"");
}
