// Script values of a page to and from the values that travel to the
// application, in a script context of the engine alone (no display).
#include "page_fixture.h"

using namespace pagetest;
using vyl::web::CefV8ValueToCefValue;
using vyl::web::CefValueToCefV8Value;

namespace {

class ScriptValues : public PageTest {
protected:
    // Evaluates the script in the main context and gives the text of the converted result. It
    // doesn't look for an exception, so a script that throws would read like one that gives
    // undefined: "null".
    std::string convert(const std::string &script)
    {
        JSCValue *value = jsc_context_evaluate(context(), script.c_str(), -1);
        std::string text = text_of(CefV8ValueToCefValue(value));
        g_object_unref(value);
        return text;
    }
};

} // namespace

TEST_F(ScriptValues, ScriptValuesBecomePageValuesByKind)
{
    // Whole numbers stay integers up to the 32-bit limits; 2147483648 is one past them and becomes
    // a real, as does -0, which an integer can't hold. Dates and buffers become null, a function
    // becomes the table of its own properties, and a property that isn't enumerable is left out.
    // An object that contains itself has null in that place, which ends the walk.
    const struct {
        const char *script;
        const char *value;
    } cases[] = {
        {"true", "true"},
        {"1", "1"},
        {"2.5", "2.5d"},
        {"-0", "-0d"},
        {"2147483647", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"2147483648", "2.14748e+09d"},
        {"'foo'", "\"foo\""},
        {"null", "null"},
        {"undefined", "null"},
        {"new Date(0)", "null"},
        {"new ArrayBuffer(4)", "null"},
        {"[1, 'a', [true]]", "[1, \"a\", [true]]"},
        {"({a: 1, b: {c: 'x'}})", "{a: 1, b: {c: \"x\"}}"},
        {"(function () { var f = function () {}; f.k = 3; return f; })()", "{k: 3}"},
        {"Object.defineProperty({a: 1}, 'hidden', {value: 2, enumerable: false})", "{a: 1}"},
        {"var o = {n: 1}; o.me = o; o", "{n: 1, me: null}"},
        {"var l = [1]; l.push(l); l", "[1, null]"},
    };
    // The cases share one context, so the globals o and l of the last two remain defined there.
    for (const auto &c : cases)
        EXPECT_EQ(convert(c.script), c.value) << c.script;
}

TEST_F(ScriptValues, DeepAndWideValuesStop)
{
    // A hundred arrays deep: the 64th level and below are null.
    std::string text = convert("var v = 1; for (var i = 0; i < 100; i++) v = [v]; v");
    // The 1 sits inside a hundred arrays, so it would show up if the walk went all the way down.
    // Each opening bracket stands for one level that was kept.
    EXPECT_EQ(text.find('1'), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '['), vyl::web::kValueMaxDepth);
    // A huge sparse array stops after its budget.
    JSCValue *value = jsc_context_evaluate(context(), "var big = []; big.length = 1e9; big", -1);
    // The array has a length of a billion but no elements, so the budget has to count the holes as
    // well; otherwise the walk would take a billion steps.
    Value converted = CefV8ValueToCefValue(value);
    g_object_unref(value);
    ASSERT_EQ(converted.type(), Value::Type::list);
    EXPECT_LT(converted.as_list().size(), static_cast<size_t>(vyl::web::kValueMaxCount));
}

TEST_F(ScriptValues, PageValuesBecomeScriptValues)
{
    const Value value = Value::dictionary({{"n", Value::integer(3)},
                                           {"d", Value::real(0.5)},
                                           {"t", Value::text("x")},
                                           {"b", Value::boolean(false)},
                                           {"z", Value()},
                                           {"bytes", Value::bytes({1})},
                                           {"l", Value::list({Value::integer(1), Value::list({})})}});
    // The bytes have no script form here and become null, so the way back can't restore them: the
    // second text has "bytes: null". The other entries survive the round trip in their order, with
    // 3 still an integer and 0.5 still a real.
    JSCValue *made = CefValueToCefV8Value(context(), value);
    char *json = jsc_value_to_json(made, 0);
    EXPECT_STREQ(json, R"({"n":3,"d":0.5,"t":"x","b":false,"z":null,"bytes":null,"l":[1,[]]})");
    g_free(json);
    EXPECT_EQ(text_of(CefV8ValueToCefValue(made)), "{n: 3, d: 0.5d, t: \"x\", b: false, z: null, bytes: null, l: [1, []]}");
    g_object_unref(made);
    // Without a context there is nothing to make a value in: the answer is a null pointer, not a
    // script value that holds null.
    EXPECT_EQ(CefValueToCefV8Value(nullptr, Value()), nullptr);
}
