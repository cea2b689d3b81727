// The values passed between the application and its pages' processes, in
// and out of the GVariant "av" a message carries.
#include <gtest/gtest.h>

#include "web_value.h"

using vyl::web::Value;
using vyl::web::ValueList;

namespace {

// A value out and back in again.
Value web_value_round_trip(const Value &value)
{
    // Sinking the floating reference makes it this function's own, so the single unref below frees
    // the variant. The value read back is used after that and must not depend on it.
    GVariant *variant = g_variant_ref_sink(vyl::web::value_list_to_variant({value}));
    Value back = vyl::web::value_from_message(variant);
    g_variant_unref(variant);
    // A message is a list, so the value travels as its one element and is unwrapped here. Any
    // other shape gives the null value.
    return back.type() == Value::Type::list && back.as_list().size() == 1 ? back.as_list()[0] : Value();
}

std::string web_variant_text(const ValueList &list)
{
    GVariant *variant = g_variant_ref_sink(vyl::web::value_list_to_variant(list));
    // TRUE prints type annotations, which tell an empty list (@av []) from other empty arrays.
    gchar *text = g_variant_print(variant, TRUE);
    std::string printed = text;
    g_free(text);
    g_variant_unref(variant);
    return printed;
}

// Wraps the integer 7 in that many lists: a depth of 0 gives 7, a depth of 2 gives [[7]].
Value web_nested_lists(int depth)
{
    Value value = Value::integer(7);
    for (int i = 0; i < depth; i++)
        value = Value::list({value});
    return value;
}

} // namespace

TEST(WebValue, EveryTypeComesBackAsItWent)
{
    // Includes the smallest 32-bit integer, empty text and empty bytes, which must not turn into
    // null, and a dictionary given with unsorted keys and one of them twice.
    const Value cases[] = {
        Value(),
        Value::boolean(true),
        Value::integer(-2147483647 - 1),
        Value::real(0.25),
        Value::text("grüße"),
        Value::text(""),
        Value::bytes({0, 1, 255}),
        Value::bytes({}),
        Value::dictionary({{"z", Value::integer(1)}, {"a", Value::text("x")}, {"z", Value()}}),
        Value::list({Value::integer(1), Value::list({Value::boolean(false)}), Value()}),
    };
    for (const Value &value : cases)
        EXPECT_EQ(web_value_round_trip(value), value) << static_cast<int>(value.type());
}

TEST(WebValue, EachValueIsTheVariantOfItsType)
{
    EXPECT_EQ(web_variant_text({Value(), Value::boolean(true), Value::integer(3), Value::real(1.5), Value::text("s"),
                                Value::bytes({1}), Value::dictionary({{"k", Value::integer(2)}}),
                                Value::list({})}),
              "[<@mv nothing>, <true>, <3>, <1.5>, <'s'>, <[byte 0x01]>, <{'k': <2>}>, <@av []>]");
}

TEST(WebValue, TextThatIsNotUtf8HasItsFaultyBytesReplaced)
{
    // The literal is split because "\xffb" would be read as one longer hexadecimal escape. The
    // faulty byte comes back as U+FFFD, three bytes in UTF-8, so three bytes become five.
    const Value back = web_value_round_trip(Value::text("a\xff" "b"));
    ASSERT_EQ(back.type(), Value::Type::text);
    EXPECT_EQ(back.as_text(), "a\xef\xbf\xbd" "b");
}

TEST(WebValue, MessagesOfAnotherTypeAreNull)
{
    EXPECT_EQ(vyl::web::value_from_message(nullptr), Value());
    for (const char *text : {"'av'", "[1, 2]", "@a{sv} {}", "(1, 'a')"}) {
        GVariant *other = g_variant_ref_sink(g_variant_parse(nullptr, text, nullptr, nullptr, nullptr));
        // A text that failed to parse would give null and pass as the case tested above.
        ASSERT_NE(other, nullptr) << text;
        EXPECT_EQ(vyl::web::value_from_message(other), Value()) << text;
        g_variant_unref(other);
    }
}

TEST(WebValue, UnknownTypesInsideAMessageAreNull)
{
    GVariant *message =
        g_variant_ref_sink(g_variant_parse(nullptr, "[<uint32 5>, <(1, 2)>, <['a']>, <7>]", nullptr, nullptr, nullptr));
    ASSERT_NE(message, nullptr);
    // Unknown elements turn into null in their places and are not dropped, so 7 is still the
    // fourth.
    EXPECT_EQ(vyl::web::value_from_message(message),
              Value::list({Value(), Value(), Value(), Value::integer(7)}));
    g_variant_unref(message);
}

TEST(WebValue, NestingDeeperThanTheLimitIsNull)
{
    // The message's list is the first level.
    const int limit = vyl::web::kValueMaxDepth;
    // The message's list is level 1 and the nested lists fill levels 2 to limit - 1, which puts
    // the integer exactly at the limit.
    EXPECT_EQ(web_value_round_trip(web_nested_lists(limit - 2)), web_nested_lists(limit - 2));
    Value deep = web_value_round_trip(web_nested_lists(limit + 5));
    int depth = 0;
    // Peels one list at a time and counts them. Lists at levels 2 to limit survive, which makes
    // limit - 1, and what lay below them is null.
    while (deep.type() == Value::Type::list) {
        ASSERT_EQ(deep.as_list().size(), 1u);
        deep = deep.as_list()[0];
        depth++;
    }
    EXPECT_EQ(deep, Value());
    EXPECT_EQ(depth, limit - 1);
}
