// A page without a web process: script contexts of the script engine
// alone, given page objects through the page bindings, with a link that
// records each message sent to the application.
#ifndef VYL_TESTS_WEBPAGE_PAGE_FIXTURE_H
#define VYL_TESTS_WEBPAGE_PAGE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "page_bindings.h"
#include "script_values.h"
#include "value_walk.h"

namespace pagetest {

using vyl::web::Value;
using vyl::web::ValueList;

// The text of a value, JSON-like, for comparing tables.
inline std::string text_of(const Value &value)
{
    // Each case returns, so the line after the switch is reached just for a type outside the list.
    // Lists and dictionaries call this function again for their items.
    switch (value.type()) {
    case Value::Type::null:
        return "null";
    case Value::Type::boolean:
        return value.as_boolean() ? "true" : "false";
    case Value::Type::integer:
        return std::to_string(value.as_integer());
    case Value::Type::real: {
        char number[64];
        // The trailing "d" tells a real from an integer: 0.5 reads "0.5d", and a real 2 would read
        // "2d" where the integer reads "2". %g keeps six significant digits, so 2147483648 reads
        // "2.14748e+09d".
        std::snprintf(number, sizeof number, "%gd", value.as_real());
        return number;
    }
    case Value::Type::text:
        return "\"" + value.as_text() + "\"";
    case Value::Type::bytes:
        return "bytes";
    case Value::Type::dictionary: {
        std::string text = "{";
        // The text holds just the opening brace before the first entry, so a size above 1 means
        // that a comma is due.
        for (const auto &[key, item] : value.as_dictionary())
            text += (text.size() > 1 ? ", " : "") + key + ": " + text_of(item);
        return text + "}";
    }
    case Value::Type::list: {
        std::string text = "[";
        for (const Value &item : value.as_list())
            text += (text.size() > 1 ? ", " : "") + text_of(item);
        return text + "]";
    }
    }
    return "?";
}

class PageTest : public ::testing::Test {
protected:
    // Numbers are drawn for the process: each test starts as a fresh one.
    void SetUp() override
    {
        // Both counters are static and outlive the fixture; the tests expect their first number to
        // be 0, whatever ran before.
        vyl::web::VylAPIObject::next_query = 0;
        vyl::web::VylObject::next_callback = 0;
        add_frame(1, true);
    }
    void TearDown() override
    {
        // The bindings release the frame while the fixture's reference still keeps its context
        // alive; the reference is dropped after that.
        for (auto &[frame, context] : contexts_) {
            bindings_.context_released(frame);
            g_object_unref(context);
        }
    }

    // The caller chooses the frame number, while run() and context() take the position in
    // contexts_: after add_frame(2, false), frame 2 is at index 1. The returned pointer is
    // borrowed, since TearDown drops the reference.
    JSCContext *add_frame(std::uint64_t frame, bool main)
    {
        JSCContext *context = jsc_context_new();
        vyl::web::PageLink link;
        // The frame is captured by value because the link is used after this call has returned.
        // Both lists grow together, so senders_[i] is the frame that sent sent_[i].
        link.send = [this, frame](const std::string &name, ValueList arguments) {
            sent_.push_back(name + " " + text_of(Value::list(std::move(arguments))));
            senders_.push_back(frame);
        };
        link.main_frame = main;
        bindings_.context_created(frame, context, link);
        contexts_.emplace_back(frame, context);
        return context;
    }

    JSCContext *context(size_t i = 0) const { return contexts_[i].second; }

    // The script's result as JSON ("undefined" when it has none), or
    // "throws: message".
    std::string run(const std::string &script, size_t frame = 0)
    {
        JSCContext *in = context(frame);
        JSCValue *result = jsc_context_evaluate(in, script.c_str(), -1);
        std::string text;
        // A script that throws still gives a result, an undefined one, so the exception is looked
        // at first. It stays on the context until cleared, and would otherwise be reported again
        // by the next run().
        if (JSCException *exception = jsc_context_get_exception(in)) {
            text = std::string("throws: ") + jsc_exception_get_message(exception);
            jsc_context_clear_exception(in);
        } else if (jsc_value_is_undefined(result)) {
            text = "undefined";
        } else {
            // A value with no JSON form, such as a function, gives a null string here and reads
            // "?".
            char *json = jsc_value_to_json(result, 0);
            text = json ? json : "?";
            g_free(json);
        }
        g_object_unref(result);
        return text;
    }

    bool deliver(const std::string &name, ValueList arguments)
    {
        return bindings_.message_received(name, arguments);
    }

    std::vector<std::string> take_sent()
    {
        // The senders go with the messages, so a test that wants senders_ must read it before this
        // call.
        senders_.clear();
        return std::exchange(sent_, {});
    }

    vyl::web::PageBindings bindings_;
    std::vector<std::pair<std::uint64_t, JSCContext *>> contexts_;
    std::vector<std::string> sent_;
    std::vector<std::uint64_t> senders_;
};

} // namespace pagetest

#endif
