/*
 * The page object "vyl", one per script context: the page reads and
 * writes named dictionaries, sends values out of its box ("outlet") or to
 * the box's owner ("send"), binds functions to the box's messages, asks
 * for the version text, the dragged files, a file dialog and the colour
 * theme, and is told of theme changes.  Each asking call draws a callback
 * number (one counter for the process) and records the function with the
 * extra arguments that followed it; the application's "vyl_v8_callback"
 * later runs it.  The main frame's object also runs the page functions the
 * box names ("vyl_v8_message").  Installed functions hold the object
 * weakly.  Main thread of the page's process.
 */
#ifndef VYL_WEB_VYL_OBJECT_H
#define VYL_WEB_VYL_OBJECT_H

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "page_link.h"

namespace vyl::web {

class VylObject : public std::enable_shared_from_this<VylObject> {
public:
    static std::shared_ptr<VylObject> install(JSCContext *context, PageLink link);

    /* Whether the message counts as handled here. */
    bool message_received(const std::string &name, const ValueList &arguments);

    static std::atomic<std::int32_t> next_callback;

private:
    struct Callback {
        ScriptContext context;
        std::vector<ScriptValue> values; // the function, then the extras
    };
    enum class Asks { named, callback_first, nothing };

    explicit VylObject(PageLink link) : link_(std::move(link)) {}
    void add_function(JSCContext *context, JSCValue *object, const char *name, Asks asks);
    void ask(const std::string &message, Asks asks, GPtrArray *arguments);
    void send_values(const std::string &message, GPtrArray *arguments);
    void set_dict(GPtrArray *arguments);

    bool run_callback(const ValueList &arguments);
    bool run_page_function(const ValueList &arguments);

    PageLink link_;
    ScriptContext context_;
    std::map<std::int32_t, Callback> callbacks_;
};

} // namespace vyl::web

#endif
