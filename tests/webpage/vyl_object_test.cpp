// The page object "vyl" in script contexts of the engine alone: what each
// function sends and refuses, the callbacks the application's answers run,
// and the page functions the box calls by name.
#include "page_fixture.h"

using namespace pagetest;

using VylObject = PageTest;

// A call that takes a callback sends the callback's number first; outlet, send and setDict expect
// no answer and carry no number.
TEST_F(VylObject, AskingCallsAreNumberedAndSendOnlyWhenTheirArgumentsFit)
{
    // The second frame shows that the numbers belong to the process, not to a context: the main
    // frame uses 0 and 1, and this one goes on from 2 to 8.
    add_frame(2, false);
    // The extra arguments 1 and 's' are not in the message, which is just [0, "d"]; they stay in
    // the page until the answer comes.
    run("function f() {}"
        "vyl.getDict('d', f, 1, 's'); vyl.bindInlet('foo', f);");
    // The contexts share no globals, so f has to be declared again in this one.
    run("function f() {} vyl.getVylVersion(function () {}); vyl.getDraggedFiles(f); vyl.getDroppedFiles(f);"
        "vyl.openFileDialog(f); vyl.openFolderDialog(f); vyl.getTheme(f); vyl.onThemeChange(f);"
        "vyl.outlet(5); vyl.outlet('a', [1], {k: true}); vyl.send('x', 2); vyl.setDict('d', []);"
        "vyl.setDict('d', {a: 1})", 1);
    EXPECT_EQ(take_sent(), (std::vector<std::string>{
                               "vyl_getDict_call [0, \"d\"]",
                               "vyl_bindInlet_call [1, \"foo\"]",
                               "vyl_getVylVersion_call [2]",
                               "vyl_getDraggedFiles_call [3]",
                               "vyl_getDroppedFiles_call [4]",
                               "vyl_openFileDialog_call [5]",
                               "vyl_openFolderDialog_call [6]",
                               "vyl_getTheme_call [7]",
                               "vyl_onThemeChange_call [8]",
                               "vyl_outlet_call [5]",
                               "vyl_outlet_call [\"a\", [1], {k: true}]",
                               "vyl_send_call [\"x\", 2]",
                               "vyl_setDict_call [\"d\", []]",
                               "vyl_setDict_call [\"d\", {a: 1}]",
                           }));
    // Each of these has an empty or missing name, a callback that isn't a function, or a value of
    // the wrong kind.
    const char *nothing[] = {
        "vyl.getDict('', function () {})", "vyl.getDict('d', 5)", "vyl.getDict('d')", "vyl.bindInlet(3, function () {})",
        "vyl.getTheme()",                  "vyl.getTheme(1)",     "vyl.outlet()",     "vyl.send(5)",
        "vyl.send()",                      "vyl.setDict('d', 5)", "vyl.setDict('', {})",
    };
    // A refused call gives undefined and doesn't throw, so the page gets no sign of it; the empty
    // list below shows that nothing was sent.
    for (const char *script : nothing)
        EXPECT_EQ(run(script), "undefined") << script;
    EXPECT_TRUE(take_sent().empty());
    // The assignment is ignored without an error, so the page still finds the object under its
    // name.
    EXPECT_EQ(run("vyl = 1; typeof vyl"), "\"object\"");
}

TEST_F(VylObject, AnswersRunTheCallbackWithTheExtrasAndOneTimeCallbacksGo)
{
    // The calls take the numbers 0 to 3 in this order: getDict 0, bindInlet 1, onThemeChange 2,
    // getTheme 3. The deliveries below use these numbers.
    run("var calls = [];"
        "vyl.getDict('d', function () { calls.push(Array.prototype.slice.call(arguments)); }, 1, 's');"
        "vyl.bindInlet('foo', function () { calls.push(['foo'].concat(Array.prototype.slice.call(arguments))); return true; });"
        "vyl.onThemeChange(function () { return 3; });"
        "vyl.getTheme(function () { throw new Error('no'); });");
    // An answer holds the callback's number, a flag that makes this its last call, and then the
    // arguments. The callback gets those first and its own extras after them: {"a":1}, 1, "s". It
    // returns nothing, so the delivery gives false although it ran.
    EXPECT_FALSE(deliver("vyl_v8_callback", {Value::integer(0), Value::boolean(true), Value::dictionary({{"a", Value::integer(1)}})}));
    // The flag of the first answer removed callback 0, so this one finds nothing to run, and calls
    // holds a single entry for getDict.
    EXPECT_FALSE(deliver("vyl_v8_callback", {Value::integer(0), Value::boolean(true), Value()}));
    // With the flag false the callback stays, and the next line reaches it again. The delivery
    // gives true because the function returns true itself.
    EXPECT_TRUE(deliver("vyl_v8_callback", {Value::integer(1), Value::boolean(false), Value::integer(1), Value::integer(2)}));
    EXPECT_TRUE(deliver("vyl_v8_callback", {Value::integer(1), Value::boolean(false), Value::text("again")}));
    EXPECT_FALSE(deliver("vyl_v8_callback", {Value::integer(2), Value::boolean(false)})) << "3 is not true";
    EXPECT_FALSE(deliver("vyl_v8_callback", {Value::integer(3), Value::boolean(true)})) << "a callback that throws";
    // This also shows that the error thrown by getTheme's callback wasn't left on the context:
    // run() would report it here in place of the list.
    EXPECT_EQ(run("calls"), R"([[{"a":1},1,"s"],["foo",1,2],["foo","again"]])");
    // The removal itself gives false. Callback 1 returned true each time it ran, so the false on
    // the next line means that it is gone.
    EXPECT_FALSE(deliver("vyl_remove_v8_callback", {Value::integer(1)}));
    EXPECT_FALSE(deliver("vyl_v8_callback", {Value::integer(1), Value::boolean(false)}));
    // In turn: no arguments, no flag, the number as text, and the flag as an integer. Callback 2
    // is still registered, as its earlier answer had the flag false.
    const ValueList malformed[] = {{}, {Value::integer(2)}, {Value::text("2"), Value::boolean(false)},
                                   {Value::integer(2), Value::integer(0)}};
    for (const ValueList &arguments : malformed)
        EXPECT_FALSE(deliver("vyl_v8_callback", arguments));
}

TEST_F(VylObject, TheBoxCallsTheMainFramesFunctionsOnceAndHearsTheirValue)
{
    // The sub frame defines a function with the same name, so a call that went to the wrong
    // context would answer "sub frame".
    add_frame(2, false);
    run("var got = []; function answer(a, b) { got.push([a, b]); return {sum: a + b}; }"
        "function quiet() {} function fails() { throw new Error('x'); }");
    run("function answer() { return 'sub frame'; }", 1);
    // The message holds the box's own number, the function's name and its arguments. The number
    // comes back with the value, which lets the box match them: 7 goes in with 1 and 2, and [7,
    // {sum: 3}] comes out.
    EXPECT_TRUE(deliver("vyl_v8_message", {Value::integer(7), Value::text("answer"), Value::integer(1), Value::integer(2)}));
    // The senders are checked first because take_sent() clears them.
    EXPECT_EQ(senders_, std::vector<std::uint64_t>{1});
    EXPECT_EQ(take_sent(), std::vector<std::string>{"vyl_v8_message_return_value [7, {sum: 3}]"});
    EXPECT_EQ(run("got"), "[[1,2]]") << "called once, in the main frame";
    // A function that exists counts as handled even if it returns nothing or throws, but in both
    // cases no return value is sent. An unknown name, or a number given as text, isn't handled at
    // all.
    EXPECT_TRUE(deliver("vyl_v8_message", {Value::integer(8), Value::text("quiet")}));
    EXPECT_TRUE(deliver("vyl_v8_message", {Value::integer(9), Value::text("fails")}));
    EXPECT_FALSE(deliver("vyl_v8_message", {Value::integer(9), Value::text("nosuch")}));
    EXPECT_FALSE(deliver("vyl_v8_message", {Value::text("9"), Value::text("answer")}));
    EXPECT_TRUE(take_sent().empty());
}
