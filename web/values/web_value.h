/*
 * The values that pass between the application and its pages' processes:
 * null, boolean, 32-bit integer, double, text, bytes, a dictionary that
 * keeps its keys in order, and a list.  A message between the processes
 * carries one list, as a GVariant of type "av"; each value is one variant
 * of the type named beside it below.
 */
#ifndef VYL_WEB_VALUE_H
#define VYL_WEB_VALUE_H

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <glib.h>

namespace vyl::web {

class Value;
using ValueList = std::vector<Value>;
using ValueDictionary = std::vector<std::pair<std::string, Value>>; // in order, as given
using ValueBytes = std::vector<std::uint8_t>;

class Value {
public:
    enum class Type { null, boolean, integer, real, text, bytes, dictionary, list };

    Value() = default;                                    // null: "mv"
    static Value boolean(bool b) { return Value(b); }     // "b"
    static Value integer(std::int32_t i) { return Value(i); } // "i"
    static Value real(double d) { return Value(d); }      // "d"
    static Value text(std::string s) { return Value(std::move(s)); } // "s"
    static Value bytes(ValueBytes b) { return Value(std::move(b)); } // "ay"
    static Value dictionary(ValueDictionary d) { return Value(std::move(d)); } // "a{sv}"
    static Value list(ValueList l) { return Value(std::move(l)); } // "av"

    Type type() const { return static_cast<Type>(data_.index()); }
    bool as_boolean() const { return std::get<bool>(data_); }
    std::int32_t as_integer() const { return std::get<std::int32_t>(data_); }
    double as_real() const { return std::get<double>(data_); }
    const std::string &as_text() const { return std::get<std::string>(data_); }
    const ValueBytes &as_bytes() const { return std::get<ValueBytes>(data_); }
    const ValueDictionary &as_dictionary() const { return std::get<ValueDictionary>(data_); }
    const ValueList &as_list() const { return std::get<ValueList>(data_); }

    bool operator==(const Value &other) const { return data_ == other.data_; }
    bool operator!=(const Value &other) const { return !(*this == other); }

private:
    template <typename T>
    explicit Value(T value) : data_(std::move(value))
    {
    }
    std::variant<std::monostate, bool, std::int32_t, double, std::string, ValueBytes, ValueDictionary, ValueList> data_;
};

/* Values nested deeper than this many lists and dictionaries read as null. */
constexpr int kValueMaxDepth = 64;

/* The variant of a message's arguments ("av"), floating. Text that is not
   UTF-8 has its faulty bytes replaced. */
GVariant *value_list_to_variant(const ValueList &list);

/* The arguments of a message: its "av" as a list value; any other type
   (or none) is null. */
Value value_from_message(GVariant *arguments);

} // namespace vyl::web

#endif
