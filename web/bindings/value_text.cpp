/*
 * The text form of page values, as the console shows them (value_atoms.h):
 * JSON-like, strings quoted but nothing escaped, doubles with six decimals.
 */
#include <charconv>

#include "value_atoms.h"
#include "value_walk.h"

namespace vyl::web {

namespace {

// Lists and dictionaries hold values and a value can be either, so the three functions call one
// another. The one ValueWalk goes by reference through all of them and so sees the whole nesting.
void append_value(std::string &text, const Value &value, ValueWalk &walk);

void append_list(std::string &text, const ValueList &list, ValueWalk &walk)
{
    text += "[";
    for (size_t i = 0; i < list.size(); i++) {
        if (i > 0)
            text += ", ";
        append_value(text, list[i], walk);
    }
    text += "]";
}

// Entries come out in the dictionary's own order, as {"a" : 1, "b" : [2, 3]}; an empty one gives
// {}.
void append_dictionary(std::string &text, const ValueDictionary &dictionary, ValueWalk &walk)
{
    text += "{";
    bool first = true;
    for (const auto &[key, value] : dictionary) {
        if (!first)
            text += ", ";
        first = false;
        text += "\"" + key + "\" : ";
        append_value(text, value, walk);
    }
    text += "}";
}

void append_value(std::string &text, const Value &value, ValueWalk &walk)
{
    char number[400]; // the longest double in fixed notation fits
    switch (value.type()) {
    case Value::Type::null:
        text += "null";
        return;
    case Value::Type::boolean:
        text += value.as_boolean() ? "true" : "false";
        return;
    case Value::Type::integer:
        text += std::to_string(value.as_integer());
        return;
    // The number always has six decimals, so 0.5 prints as 0.500000.
    case Value::Type::real:
        // Never the user's decimal comma.
        text.append(number, std::to_chars(number, number + sizeof number, value.as_real(), std::chars_format::fixed, 6).ptr);
        return;
    case Value::Type::text:
        text += "\"" + value.as_text() + "\"";
        return;
    case Value::Type::bytes:
        text += "(binary)";
        return;
    case Value::Type::dictionary:
    case Value::Type::list:
        // Only containers ask the walk. A refused one prints as null in its place and the text
        // goes on after it; it returns here because leave() may follow only an enter() that
        // succeeded.
        if (!walk.take() || !walk.enter(&value)) {
            text += "null";
            return;
        }
        if (value.type() == Value::Type::list)
            append_list(text, value.as_list(), walk);
        else
            append_dictionary(text, value.as_dictionary(), walk);
        walk.leave();
        return;
    }
    text += "(unknown type)";
}

} // namespace

// Each call starts a walk of its own, so nothing carries over from one text to the next.
std::string CefValueToString(const Value &value)
{
    std::string text;
    ValueWalk walk;
    append_value(text, value, walk);
    return text;
}

// Wrapping the dictionary in a Value makes the outermost container pass the same walk check as the
// nested ones.
std::string CefDictionaryValueToString(const ValueDictionary &dictionary)
{
    return CefValueToString(Value::dictionary(dictionary));
}

std::string CefListValueToString(const ValueList &list)
{
    return CefValueToString(Value::list(list));
}

} // namespace vyl::web
