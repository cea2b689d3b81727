/*
 * Script values to and from page values (script_values.h).
 */
#include "script_values.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "value_walk.h"

namespace vyl::web {

namespace {

// Owns one reference to a script value.
struct Held {
    // Takes over a reference the caller already owns and adds none, because the JavaScriptCore
    // getters and constructors used here return a new one.
    explicit Held(JSCValue *v) : value(v) {}
    ~Held()
    {
        if (value)
            g_object_unref(value);
    }
    // A copy would release the same reference a second time.
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    JSCValue *value;
};

// NaN fails the truncation test and an infinity fails the range test, so both stay real. For
// example, 3.0 gives the integer 3, while 2.5 and 2147483648 give reals.
Value number_value(double n)
{
    const bool integral = std::trunc(n) == n && n >= -2147483648.0 && n <= 2147483647.0;
    // An integer cannot hold the sign of zero, so -0 has to travel as a real.
    if (integral && !(n == 0 && std::signbit(n)))
        return Value::integer(static_cast<std::int32_t>(n));
    return Value::real(n);
}

Value script_value(JSCValue *value, ValueWalk &walk);

Value array_value(JSCValue *array, ValueWalk &walk)
{
    Held length(jsc_value_object_get_property(array, "length"));
    const double size = jsc_value_to_double(length.value);
    ValueList list;
    // The end is tested before take(), so a finished array draws nothing more. Each item draws
    // once here and once again in script_value. When take() refuses, the list keeps just the items
    // made so far.
    for (guint i = 0; i < size && walk.take(); i++) {
        Held item(jsc_value_object_get_property_at_index(array, i));
        list.push_back(script_value(item.value, walk));
    }
    return Value::list(std::move(list));
}

Value object_value(JSCValue *object, ValueWalk &walk)
{
    ValueDictionary dictionary;
    gchar **keys = jsc_value_object_enumerate_properties(object);
    // The key array is null for an object without enumerable properties, which gives an empty
    // dictionary. When take() refuses, the loop ends early and the whole key array is still freed
    // below.
    for (gchar **key = keys; key && *key && walk.take(); key++) {
        Held item(jsc_value_object_get_property(object, *key));
        dictionary.emplace_back(*key, script_value(item.value, walk));
    }
    g_strfreev(keys);
    return Value::dictionary(std::move(dictionary));
}

Value script_value(JSCValue *value, ValueWalk &walk)
{
    if (!value || !walk.take())
        return Value();
    if (jsc_value_is_boolean(value))
        return Value::boolean(jsc_value_to_boolean(value));
    if (jsc_value_is_number(value))
        return number_value(jsc_value_to_double(value));
    if (jsc_value_is_string(value)) {
        gchar *text = jsc_value_to_string(value);
        Value made = Value::text(text ? text : "");
        g_free(text);
        return made;
    }
    // Null and undefined fail the object test. An ArrayBuffer and a Date pass it, so without their
    // own checks they would be walked as dictionaries.
    if (!jsc_value_is_object(value) || jsc_value_is_array_buffer(value) ||
        jsc_value_object_is_instance_of(value, "Date"))
        return Value();
    // The context keeps one wrapper per script object, so the wrapper's
    // address tells a value already on the walk's path.
    if (!walk.enter(value))
        return Value();
    Value made = jsc_value_is_array(value) ? array_value(value, walk) : object_value(value, walk);
    // Pairs with the successful enter above; a refused one has already returned. An object that
    // holds itself gets null at the inner place, while [x, x] converts x twice, since x has left
    // the path in between.
    walk.leave();
    return made;
}

JSCValue *script_from(JSCContext *context, const Value &value, ValueWalk &walk);

JSCValue *list_script(JSCContext *context, const ValueList &list, ValueWalk &walk)
{
    JSCValue *array = jsc_value_new_array(context, G_TYPE_NONE);
    // Unlike array_value, this loop does not ask take() itself: an entry that script_from refuses
    // is set as null, so the array keeps the list's length.
    for (guint i = 0; i < list.size(); i++) {
        Held item(script_from(context, list[i], walk));
        jsc_value_object_set_property_at_index(array, i, item.value);
    }
    return array;
}

JSCValue *dictionary_script(JSCContext *context, const ValueDictionary &dictionary, ValueWalk &walk)
{
    JSCValue *object = jsc_value_new_object(context, nullptr, nullptr);
    for (const auto &[key, entry] : dictionary) {
        Held item(script_from(context, entry, walk));
        // The object keeps its own hold on the entry, so Held can release this one at the end of
        // each round.
        jsc_value_object_set_property(object, key.c_str(), item.value);
    }
    return object;
}

JSCValue *script_from(JSCContext *context, const Value &value, ValueWalk &walk)
{
    if (!walk.take())
        return jsc_value_new_null(context);
    switch (value.type()) {
    case Value::Type::boolean:
        return jsc_value_new_boolean(context, value.as_boolean());
    case Value::Type::integer:
        return jsc_value_new_number(context, value.as_integer());
    case Value::Type::real:
        return jsc_value_new_number(context, value.as_real());
    case Value::Type::text:
        return jsc_value_new_string(context, value.as_text().c_str());
    case Value::Type::dictionary:
    case Value::Type::list: {
        // Simple values never enter the path. A refused container becomes null in its place, and
        // its neighbours are still converted.
        if (!walk.enter(&value))
            return jsc_value_new_null(context);
        JSCValue *made = value.type() == Value::Type::list ? list_script(context, value.as_list(), walk)
                                                           : dictionary_script(context, value.as_dictionary(), walk);
        walk.leave();
        return made;
    }
    case Value::Type::null:
    case Value::Type::bytes:
        break;
    }
    return jsc_value_new_null(context);
}

} // namespace

Value CefV8ValueToCefValue(JSCValue *value)
{
    // Each call starts a walk of its own, so the arguments of one page call are converted
    // independently.
    ValueWalk walk;
    return script_value(value, walk);
}

JSCValue *CefValueToCefV8Value(JSCContext *context, const Value &value)
{
    if (!context)
        return nullptr;
    ValueWalk walk;
    return script_from(context, value, walk);
}

} // namespace vyl::web
