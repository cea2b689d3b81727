/*
 * The helpers page objects share on script values (page_link.h).
 */
#include "page_link.h"

#include "script_values.h"

namespace vyl::web {

namespace {

void call_native(GPtrArray *arguments, gpointer data)
{
    (*static_cast<NativeFunction *>(data))(arguments);
}

void drop_native(gpointer data)
{
    delete static_cast<NativeFunction *>(data);
}

} // namespace

// The function moves to the heap and belongs to the script function made here; drop_native deletes
// it when the engine lets go of that. G_TYPE_NONE means the script gets undefined back.
JSCValue *native_function(JSCContext *context, const char *name, NativeFunction function)
{
    return jsc_value_new_function_variadic(context, name, G_CALLBACK(call_native), new NativeFunction(std::move(function)),
                                           drop_native, G_TYPE_NONE);
}

void set_read_only(JSCValue *object, const char *name, JSCValue *value)
{
    // Neither writable nor configurable is set, so a script can list the property but not assign
    // or delete it.
    jsc_value_object_define_property_data(object, name, JSC_VALUE_PROPERTY_ENUMERABLE, value);
}

std::string script_text(JSCValue *value)
{
    // Other types are not converted: the number 42 gives an empty text, not "42".
    if (!value || !jsc_value_is_string(value))
        return {};
    gchar *text = jsc_value_to_string(value);
    std::string made = text ? text : "";
    g_free(text);
    return made;
}

// Entries before first are skipped: three entries with first 1 give two values, and first at or
// past the end gives none.
std::vector<ScriptValue> script_arguments(JSCContext *context, const ValueList &entries, size_t first)
{
    std::vector<ScriptValue> values;
    for (size_t i = first; i < entries.size(); i++)
        values.emplace_back(CefValueToCefV8Value(context, entries[i]));
    return values;
}

// The pointers are borrowed, so the values must outlive their use.
std::vector<JSCValue *> pointers_of(const std::vector<ScriptValue> &values)
{
    std::vector<JSCValue *> pointers;
    for (const ScriptValue &value : values)
        pointers.push_back(value.get());
    return pointers;
}

bool call_function(JSCContext *context, JSCValue *function, const std::vector<JSCValue *> &values,
                   ScriptValue *result)
{
    if (!function || !jsc_value_is_function(function))
        return false;
    ScriptValue returned(jsc_value_function_callv(function, static_cast<guint>(values.size()),
                                                  const_cast<JSCValue **>(values.data())));
    // A thrown exception is cleared so that it does not linger in the context; it counts as not
    // handled and leaves result untouched.
    if (jsc_context_get_exception(context)) {
        jsc_context_clear_exception(context);
        return false;
    }
    // Only a real boolean true counts as handled; a returned 1 does not, though result still
    // receives it.
    const bool handled = returned && jsc_value_is_boolean(returned.get()) && jsc_value_to_boolean(returned.get());
    if (result)
        *result = returned;
    return handled;
}

} // namespace vyl::web
