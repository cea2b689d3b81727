/*
 * The page object "VylAPI" (vylapi_object.h).
 */
#include "vylapi_object.h"

#include <algorithm>
#include <utility>

#include "script_values.h"

namespace vyl::web {

// Gives a script context its "VylAPI" object, which sends numbered queries and keeps a list of
// message handlers. Native functions do the checking and the bookkeeping, and a script evaluated
// at installation wraps sendQuery in promises. A query's record waits in a table until answer
// finds it by number and calls one of its two callbacks. Other messages go through dispatch to the
// handlers whose type matches. Both paths work on copies of the stored entries, because page code
// may change the tables while it runs.
std::atomic<std::int32_t> VylAPIObject::next_query{0};

namespace {

const std::pair<const char *, const char *> kMessageTypes[] = {
    {"ALL", "all"}, {"BANG", "bang"}, {"DICT", "dict"}, {"NUMBER", "number"}, {"LIST", "list"}};
const std::pair<const char *, const char *> kPostLevels[] = {{"ERROR", "error"}, {"INFO", "info"}, {"WARN", "warn"}};

// The promise's resolve and reject become the record's onSuccess and onFailure. An argument that
// is not an array is wrapped, so getDict("a") sends ["a"]. These wrappers pass persistent as
// false, so the first answer ends the query. updateDict rejects at once and sends nothing.
const char kShim[] = R"js(
function sendQuery(request, persistent, args) {
    if (!Array.isArray(args))
        args = [args];
    return new Promise(function (resolve, reject) {
        VylAPI.sendQuery({request: request, persistent: persistent, args: args,
                          onSuccess: resolve, onFailure: reject});
    });
}
VylAPI.outlet = function () { return sendQuery("outlet", false, Array.prototype.slice.call(arguments)); };
VylAPI.outletBang = function () { return sendQuery("outlet", false, [VylAPI.MESSAGE_TYPES.BANG]); };
VylAPI.post = function () { return sendQuery("post", false, Array.prototype.slice.call(arguments)); };
VylAPI.getDict = function (name) { return sendQuery("getDict", false, name); };
VylAPI.setDict = function (name, content) { return sendQuery("setDict", false, [name, content]); };
VylAPI.updateDict = function (name, path, value) { return Promise.reject("updateDict not supported yet!"); };
)js";

// The array is taken by reference so that its length is deduced from the table. The caller owns
// the returned object.
template <size_t N>
JSCValue *string_table(JSCContext *context, const std::pair<const char *, const char *> (&pairs)[N])
{
    JSCValue *object = jsc_value_new_object(context, nullptr, nullptr);
    for (const auto &[name, text] : pairs) {
        ScriptValue value(jsc_value_new_string(context, text));
        set_read_only(object, name, value.get());
    }
    return object;
}

JSCContext *current_context()
{
    return jsc_context_get_current();
}

// This sets the exception in the calling context but does not leave the C++ function, so each
// caller returns right after it.
void throw_text(const char *text)
{
    if (JSCContext *context = current_context())
        jsc_context_throw(context, text);
}

// Adopts the new reference the getter returns, so callers need not release it.
ScriptValue property(JSCValue *object, const char *name)
{
    return ScriptValue(jsc_value_object_get_property(object, name));
}

} // namespace

std::shared_ptr<VylAPIObject> VylAPIObject::install(JSCContext *context, PageLink link)
{
    // Held by a shared pointer before add_functions asks for shared_from_this.
    std::shared_ptr<VylAPIObject> made(new VylAPIObject(std::move(link)));
    ScriptValue global(jsc_context_get_global_object(context));
    ScriptValue object(jsc_value_new_object(context, nullptr, nullptr));
    set_read_only(global.get(), "VylAPI", object.get());
    ScriptValue types(string_table(context, kMessageTypes));
    set_read_only(object.get(), "MESSAGE_TYPES", types.get());
    ScriptValue levels(string_table(context, kPostLevels));
    set_read_only(object.get(), "POST_LEVELS", levels.get());
    made->add_functions(context, object.get());
    // Must come after "VylAPI" is set on the global object, because the script assigns to it as it
    // runs. The -1 marks the text as null-terminated.
    ScriptValue ran(jsc_context_evaluate_with_source_uri(context, kShim, -1, "VylAPI/javascript", 1));
    // An error in the script must not stay behind as the context's pending exception.
    jsc_context_clear_exception(context);
    return made;
}

void VylAPIObject::add_functions(JSCContext *context, JSCValue *object)
{
    using Operation = void (VylAPIObject::*)(GPtrArray *);
    const std::pair<const char *, Operation> functions[] = {
        {"addHandler", &VylAPIObject::add_handler},       {"addHandlers", &VylAPIObject::add_handlers},
        {"removeHandler", &VylAPIObject::remove_handler}, {"removeHandlers", &VylAPIObject::remove_handlers},
        {"sendQuery", &VylAPIObject::send_query},
    };
    std::weak_ptr<VylAPIObject> self = shared_from_this();
    for (const auto &[name, operation] : functions) {
        // A plain copy for the lambda, since C++17 does not let one capture a structured binding.
        Operation call = operation;
        ScriptValue function(native_function(context, name, [self, call](GPtrArray *arguments) {
            if (std::shared_ptr<VylAPIObject> object = self.lock())
                ((*object).*call)(arguments);
        }));
        jsc_value_object_set_property(object, name, function.get());
    }
}

// For example, VylAPI.getDict("a") arrives as a record with request "getDict" and args ["a"];
// under number 0 the message carries 0, "getDict" and ["a"].
void VylAPIObject::send_query(GPtrArray *arguments)
{
    JSCValue *record = argument(arguments, 0);
    if (!record || !jsc_value_is_object(record)) {
        throw_text("sendQuery: unexpected argument");
        return;
    }
    const std::int32_t number = next_query.fetch_add(1);
    ScriptValue request = property(record, "request");
    ScriptValue args = property(record, "args");
    // Stored before the message goes out, so that an answer can find it. The whole record is kept,
    // as its callbacks and its persistent flag are read only when an answer comes.
    queries_[number] = Query{ScriptContext::take(current_context()), ScriptValue::take(record)};
    link_.send("sendQueryToBrowser",
               {Value::integer(number), Value::text(script_text(request.get())), CefV8ValueToCefValue(args.get())});
}

void VylAPIObject::add_handler(GPtrArray *arguments)
{
    JSCValue *type = argument(arguments, 0);
    JSCValue *function = argument(arguments, 1);
    if (!type || !jsc_value_is_string(type) || !function || !jsc_value_is_function(function)) {
        throw_text("bad arguments for addHandler call");
        return;
    }
    // Nothing looks for an equal entry, so a function added twice for one type runs twice per
    // message. The context is kept because dispatch makes the arguments in it.
    handlers_.push_back({script_text(type), ScriptValue::take(function), ScriptContext::take(current_context())});
}

void VylAPIObject::add_handlers(GPtrArray *arguments)
{
    JSCValue *table = argument(arguments, 0);
    if (!table || !jsc_value_is_object(table)) {
        throw_text("bad argument for addHandlers call");
        return;
    }
    gchar **keys = jsc_value_object_enumerate_properties(table);
    // Each key is a message type. Entries that are not functions are skipped silently: {bang: f,
    // list: 3} adds only f. The key array is null when the table has no enumerable properties.
    for (gchar **key = keys; key && *key; key++) {
        ScriptValue function = property(table, *key);
        if (jsc_value_is_function(function.get()))
            handlers_.push_back({*key, function, ScriptContext::take(current_context())});
    }
    g_strfreev(keys);
}

// Drops every entry with both this type and this function, so one call undoes repeated additions.
// Without a match nothing changes.
void VylAPIObject::remove_handler(GPtrArray *arguments)
{
    JSCValue *type = argument(arguments, 0);
    JSCValue *function = argument(arguments, 1);
    if (!type || !jsc_value_is_string(type) || !function || !jsc_value_is_function(function)) {
        throw_text("bad arguments for removeHandler call");
        return;
    }
    const std::string name = script_text(type);
    // The context keeps one wrapper per script object: the same function
    // is the same wrapper.
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [&](const Handler &h) { return h.type == name && h.function.get() == function; }),
                    handlers_.end());
}

void VylAPIObject::remove_handlers(GPtrArray *arguments)
{
    JSCValue *type = argument(arguments, 0);
    // Only a call without arguments clears all handlers. An explicit undefined is still an
    // argument, fails the string test below and throws.
    if (!type) {
        handlers_.clear();
        return;
    }
    if (!jsc_value_is_string(type)) {
        throw_text("bad argument for removeHandlers call");
        return;
    }
    const std::string name = script_text(type);
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [&](const Handler &h) { return h.type == name; }),
                    handlers_.end());
}

bool VylAPIObject::message_received(const std::string &name, const ValueList &arguments)
{
    if (name == "sendQueryToRenderer") {
        answer(arguments);
        return true;
    }
    // The handlers' results are not looked at, and the message is reported as not handled.
    if (name == "OnAnything")
        dispatch(arguments);
    return false;
}

// Expects the number, a success flag and a value. An unknown number is ignored, and a flag that is
// absent or not a boolean counts as failure.
void VylAPIObject::answer(const ValueList &arguments)
{
    if (arguments.empty() || arguments[0].type() != Value::Type::integer)
        return;
    const std::int32_t number = arguments[0].as_integer();
    auto found = queries_.find(number);
    if (found == queries_.end())
        return;
    const Query query = found->second; // the page may send or answer more from inside the call
    const bool success = arguments.size() > 1 && arguments[1].type() == Value::Type::boolean && arguments[1].as_boolean();
    JSCContext *context = query.context.get();
    // Read before the callback runs, so the callback cannot change whether this answer ends the
    // query. Only a boolean true keeps it; a 1 does not.
    ScriptValue persistent = property(query.record.get(), "persistent");
    const bool stays = jsc_value_is_boolean(persistent.get()) && jsc_value_to_boolean(persistent.get());
    ScriptValue callback = property(query.record.get(), success ? "onSuccess" : "onFailure");
    if (context && jsc_value_is_function(callback.get())) {
        // An answer without a value hands the callback a script null.
        ScriptValue value(CefValueToCefV8Value(context, arguments.size() > 2 ? arguments[2] : Value()));
        call_function(context, callback.get(), {value.get()});
    }
    // Runs even when the record had no function to call. Erasing by number does no harm if the
    // page's callback already caused the entry to go.
    if (!stays)
        queries_.erase(number);
}

// The first argument selects the handlers and the rest become their arguments: "list", 1, 2 calls
// each "list" handler with (1, 2). A first argument that is not text gives an empty type.
void VylAPIObject::dispatch(const ValueList &arguments)
{
    const std::string type =
        !arguments.empty() && arguments[0].type() == Value::Type::text ? arguments[0].as_text() : std::string();
    const std::vector<Handler> handlers = handlers_; // a handler may add or remove handlers
    for (const Handler &handler : handlers) {
        if (handler.type != type || !handler.context)
            continue;
        // Made anew for each handler in its own context, so one handler changing an array does not
        // affect the next. A handler removed during this loop still runs this time, and one added
        // during it does not.
        const std::vector<ScriptValue> values = script_arguments(handler.context.get(), arguments, 1);
        call_function(handler.context.get(), handler.function.get(), pointers_of(values));
    }
}

} // namespace vyl::web
