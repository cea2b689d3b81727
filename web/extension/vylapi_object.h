/*
 * The page object "VylAPI", one per script context: queries to the box
 * that owns the page ("sendQueryToBrowser"), answered by success and
 * failure callbacks ("sendQueryToRenderer"), and page functions registered
 * as handlers of the messages the box receives ("OnAnything").  A short
 * script of its own ("VylAPI/javascript") adds the promise-returning
 * functions outlet, outletBang, post, getDict, setDict and updateDict, and
 * the page-global sendQuery.
 *
 * Query numbers are drawn from one counter of the process.  The object's
 * installed functions hold it weakly: once its owner lets it go, they do
 * nothing.  Main thread of the page's process.
 */
#ifndef VYL_WEB_VYLAPI_OBJECT_H
#define VYL_WEB_VYLAPI_OBJECT_H

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "page_link.h"

namespace vyl::web {

class VylAPIObject : public std::enable_shared_from_this<VylAPIObject> {
public:
    /* Installs the object on the context's window and runs its script. */
    static std::shared_ptr<VylAPIObject> install(JSCContext *context, PageLink link);

    /* True for "sendQueryToRenderer" (whether or not the query is ours). */
    bool message_received(const std::string &name, const ValueList &arguments);

    static std::atomic<std::int32_t> next_query;

private:
    struct Handler {
        std::string type;
        ScriptValue function;
        ScriptContext context;
    };
    struct Query {
        ScriptContext context;
        ScriptValue record;
    };

    explicit VylAPIObject(PageLink link) : link_(std::move(link)) {}
    void add_functions(JSCContext *context, JSCValue *object);

    void send_query(GPtrArray *arguments);
    void add_handler(GPtrArray *arguments);
    void add_handlers(GPtrArray *arguments);
    void remove_handler(GPtrArray *arguments);
    void remove_handlers(GPtrArray *arguments);
    void answer(const ValueList &arguments);
    void dispatch(const ValueList &arguments);

    PageLink link_;
    std::vector<Handler> handlers_;
    std::map<std::int32_t, Query> queries_;
};

} // namespace vyl::web

#endif
