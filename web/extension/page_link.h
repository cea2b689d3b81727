/*
 * What a page object needs of the page it lives in: a way to send a
 * message to the application (always through the page's main frame), and
 * whether its context is the main frame's.  The page extension gives the
 * real page's; tests give their own.
 * Also the small helpers every page object uses on script values.
 */
#ifndef VYL_WEB_PAGE_LINK_H
#define VYL_WEB_PAGE_LINK_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <jsc/jsc.h>

#include "web_value.h"

namespace vyl::web {

struct PageLink {
    std::function<void(const std::string &name, ValueList arguments)> send;
    bool main_frame = true;
};

/* One counted reference to a GLib object (a script value or a context). */
template <typename T>
class GRef {
public:
    GRef() = default;
    explicit GRef(T *adopted) : object_(adopted) {}
    static GRef take(T *object) { return GRef(object ? static_cast<T *>(g_object_ref(object)) : nullptr); }
    GRef(const GRef &other) : object_(other.object_ ? static_cast<T *>(g_object_ref(other.object_)) : nullptr) {}
    GRef &operator=(GRef other)
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GRef()
    {
        if (object_)
            g_object_unref(object_);
    }
    T *get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T *object_ = nullptr;
};

using ScriptValue = GRef<JSCValue>;
using ScriptContext = GRef<JSCContext>;

/* A native function of a page object: called with the call's arguments,
   it returns nothing (the page sees undefined). */
using NativeFunction = std::function<void(GPtrArray *arguments)>;
/* A function value that calls the given one; it holds what that captures
   as long as the function value lives. */
JSCValue *native_function(JSCContext *context, const char *name, NativeFunction function);
/* Sets a property that the page cannot replace. */
void set_read_only(JSCValue *object, const char *name, JSCValue *value);

/* Argument i of a native call, or null past the end. */
inline JSCValue *argument(GPtrArray *arguments, guint i)
{
    return arguments && i < arguments->len ? static_cast<JSCValue *>(g_ptr_array_index(arguments, i)) : nullptr;
}
inline guint argument_count(GPtrArray *arguments) { return arguments ? arguments->len : 0; }
std::string script_text(JSCValue *value);

/* Script values made in the context from the entries from first on. */
std::vector<ScriptValue> script_arguments(JSCContext *context, const ValueList &entries, size_t first);
std::vector<JSCValue *> pointers_of(const std::vector<ScriptValue> &values);

/* Calls a function with the values, no receiver; true when it returned a
   boolean true.  An exception is cleared, the result is then false. */
bool call_function(JSCContext *context, JSCValue *function, const std::vector<JSCValue *> &values,
                   ScriptValue *result = nullptr);

} // namespace vyl::web

#endif
