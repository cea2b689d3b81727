/*
 * The page object "vyl" (vyl_object.h).
 */
#include "vyl_object.h"

#include "script_values.h"

namespace vyl::web {

// Gives a script context its "vyl" object and carries messages both ways between the page and the
// application. A page call goes through the installed function to ask, set_dict or send_values,
// which check the arguments and send a named message over the link. An asking call first leaves
// its function in the callback table under a fresh number, and the message carries that number.
// Answers enter through message_received, which finds the record by number and runs it, or calls a
// global page function by name.
std::atomic<std::int32_t> VylObject::next_callback{0};

std::shared_ptr<VylObject> VylObject::install(JSCContext *context, PageLink link)
{
    // The shared pointer must exist before add_function runs, since that calls shared_from_this.
    // The caller has to keep the returned pointer: the installed functions do not keep the object
    // alive.
    std::shared_ptr<VylObject> made(new VylObject(std::move(link)));
    made->context_ = ScriptContext::take(context);
    // The plain constructor adopts the new reference this call returns, whereas take() above adds
    // one to a context that is only borrowed.
    ScriptValue global(jsc_context_get_global_object(context));
    ScriptValue object(jsc_value_new_object(context, nullptr, nullptr));
    set_read_only(global.get(), "vyl", object.get());
    // The second field says where the page's function stands: after a name (named), at the front
    // (callback_first), or nowhere (nothing).
    const std::pair<const char *, Asks> functions[] = {
        {"bindInlet", Asks::named},
        {"getDict", Asks::named},
        {"getDraggedFiles", Asks::callback_first},
        {"getDroppedFiles", Asks::callback_first},
        {"getTheme", Asks::callback_first},
        {"getVylVersion", Asks::callback_first},
        {"onThemeChange", Asks::callback_first},
        {"openFileDialog", Asks::callback_first},
        {"openFolderDialog", Asks::callback_first},
        {"outlet", Asks::nothing},
        {"send", Asks::nothing},
        {"setDict", Asks::nothing},
    };
    for (const auto &[name, asks] : functions)
        made->add_function(context, object.get(), name, asks);
    return made;
}

void VylObject::add_function(JSCContext *context, JSCValue *object, const char *name, Asks asks)
{
    std::weak_ptr<VylObject> self = shared_from_this();
    const std::string called = name;
    ScriptValue function(native_function(context, name, [self, called, asks](GPtrArray *arguments) {
        // The lock also keeps the object alive until the call is over.
        std::shared_ptr<VylObject> vyl = self.lock();
        if (!vyl)
            return;
        // The message name is built from the function's name, so getDict sends "vyl_getDict_call".
        // setDict is told apart by name because its two arguments need checks of their own.
        if (asks != Asks::nothing)
            vyl->ask("vyl_" + called + "_call", asks, arguments);
        else if (called == "setDict")
            vyl->set_dict(arguments);
        else
            vyl->send_values("vyl_" + called + "_call", arguments);
    }));
    jsc_value_object_set_property(object, name, function.get());
}

// For example, getDict("a", f, 7) records f and 7 and sends the number and "a". The extra 7 stays
// here until run_callback adds it to the call.
void VylObject::ask(const std::string &message, Asks asks, GPtrArray *arguments)
{
    const guint first = asks == Asks::named ? 1 : 0;
    JSCValue *function = argument(arguments, first);
    if (!function || !jsc_value_is_function(function))
        return;
    std::string name;
    if (asks == Asks::named) {
        name = script_text(argument(arguments, 0));
        if (name.empty())
            return;
    }
    JSCContext *current = jsc_context_get_current();
    if (!current)
        return;
    // Drawn after the checks, so a rejected call uses up no number.
    const std::int32_t number = next_callback.fetch_add(1);
    Callback record{ScriptContext::take(current), {}};
    // Starting at the function makes it the first recorded value, which run_callback relies on.
    for (guint i = first; i < argument_count(arguments); i++)
        record.values.push_back(ScriptValue::take(argument(arguments, i)));
    callbacks_.emplace(number, std::move(record)); // a number already held keeps its record
    ValueList entries{Value::integer(number)};
    if (asks == Asks::named)
        entries.push_back(Value::text(name));
    // The record is already in the table, so an answer finds it however soon it comes.
    link_.send(message, std::move(entries));
}

void VylObject::send_values(const std::string &message, GPtrArray *arguments)
{
    if (argument_count(arguments) < 1 || !jsc_context_get_current())
        return;
    // "send" needs a text as its first argument; "outlet" takes any values, but at least one.
    if (message == "vyl_send_call" && !jsc_value_is_string(argument(arguments, 0)))
        return;
    ValueList entries;
    for (guint i = 0; i < argument_count(arguments); i++)
        entries.push_back(CefV8ValueToCefValue(argument(arguments, i)));
    link_.send(message, std::move(entries));
}

void VylObject::set_dict(GPtrArray *arguments)
{
    const std::string name = script_text(argument(arguments, 0));
    JSCValue *contents = argument(arguments, 1);
    // Arrays and functions are objects too and pass this test, so the contents may travel as a
    // list.
    if (name.empty() || !contents || !jsc_value_is_object(contents) || !jsc_context_get_current())
        return;
    link_.send("vyl_setDict_call", {Value::text(name), CefV8ValueToCefValue(contents)});
}

bool VylObject::message_received(const std::string &name, const ValueList &arguments)
{
    if (name == "vyl_v8_callback")
        return run_callback(arguments);
    if (name == "vyl_remove_v8_callback") {
        if (!arguments.empty() && arguments[0].type() == Value::Type::integer)
            callbacks_.erase(arguments[0].as_integer());
        // Reported as not handled even when a record was erased.
        return false;
    }
    if (name == "vyl_v8_message")
        return run_page_function(arguments);
    return false;
}

// Expects the number, a boolean that says whether this is the last run, then the values. With f
// and 7 recorded under 5, the arguments 5, true, "x" call f("x", 7) and then drop record 5.
bool VylObject::run_callback(const ValueList &arguments)
{
    if (callbacks_.empty() || arguments.size() < 2 || arguments[0].type() != Value::Type::integer ||
        arguments[1].type() != Value::Type::boolean)
        return false;
    const std::int32_t number = arguments[0].as_integer();
    auto found = callbacks_.find(number);
    if (found == callbacks_.end())
        return false;
    const Callback record = found->second; // the callback may change the table
    JSCContext *context = record.context.get();
    const std::vector<ScriptValue> made = script_arguments(context, arguments, 2);
    // These pointers are borrowed from made and record, so both must outlive the call.
    std::vector<JSCValue *> values = pointers_of(made);
    for (size_t i = 1; i < record.values.size(); i++)
        values.push_back(record.values[i].get());
    const bool handled = call_function(context, record.values.front().get(), values);
    // Erases by number, not by the iterator found earlier, because the callback may have removed
    // the record itself.
    if (arguments[1].as_boolean())
        callbacks_.erase(number);
    return handled;
}

// Only the main frame's object runs it, once for the page.
bool VylObject::run_page_function(const ValueList &arguments)
{
    if (!link_.main_frame || !context_)
        return false;
    if (arguments.size() < 2 || arguments[0].type() != Value::Type::integer ||
        arguments[1].type() != Value::Type::text)
        return false;
    JSCContext *context = context_.get();
    ScriptValue global(jsc_context_get_global_object(context));
    ScriptValue function(jsc_value_object_get_property(global.get(), arguments[1].as_text().c_str()));
    if (!jsc_value_is_function(function.get()))
        return false;
    const std::vector<ScriptValue> made = script_arguments(context, arguments, 2);
    std::vector<JSCValue *> values = pointers_of(made);
    // Invoked as a method of the global object, which is therefore its receiver, unlike the
    // recorded callbacks.
    ScriptValue result(jsc_value_object_invoke_methodv(global.get(), arguments[1].as_text().c_str(),
                                                       static_cast<guint>(values.size()), values.data()));
    // A thrown exception is cleared so that it does not stay pending in the context. The message
    // still counts as handled, but no value goes back.
    if (jsc_context_get_exception(context)) {
        jsc_context_clear_exception(context);
        return true;
    }
    // The first argument is sent back unchanged beside the result. Undefined sends nothing, while
    // a script null is sent.
    if (result && !jsc_value_is_undefined(result.get()))
        link_.send("vyl_v8_message_return_value", {arguments[0], CefV8ValueToCefValue(result.get())});
    return true;
}

} // namespace vyl::web
