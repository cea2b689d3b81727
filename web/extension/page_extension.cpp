/*
 * The page extension that WebKit loads into each of its web processes:
 * the pages' side of the system.  It links no library of the system.
 * Loading it tells the engine that the pages' side is in place.  Each
 * page gets its page objects (page_bindings.h) in the script context of
 * each of its frames of its own origin, and the application's messages to
 * the page reach them; what
 * they send goes to the page's view in the application.
 */
#include <webkit2/webkit-web-extension.h>

#include <string>

#include "page_bindings.h"

namespace {

using vyl::web::PageBindings;
using vyl::web::PageLink;
using vyl::web::Value;
using vyl::web::ValueList;

const char kBindingsKey[] = "vyl-page-bindings";

void drop_bindings(gpointer bindings)
{
    delete static_cast<PageBindings *>(bindings);
}

PageBindings *bindings_of(WebKitWebPage *page)
{
    auto *bindings = static_cast<PageBindings *>(g_object_get_data(G_OBJECT(page), kBindingsKey));
    if (!bindings) {
        bindings = new PageBindings;
        g_object_set_data_full(G_OBJECT(page), kBindingsKey, bindings, drop_bindings);
    }
    return bindings;
}

// The objects live in the page's bindings, so the page outlives them.
void send_to_view(WebKitWebPage *page, const std::string &name, ValueList arguments)
{
    WebKitUserMessage *message = webkit_user_message_new(name.c_str(), vyl::web::value_list_to_variant(arguments));
    webkit_web_page_send_message_to_view(page, message, nullptr, nullptr, nullptr);
}

/* The scheme, host and port of an address; empty for none. */
std::string origin_of(const char *address)
{
    GUri *uri = address ? g_uri_parse(address, G_URI_FLAGS_NONE, nullptr) : nullptr;
    if (!uri)
        return "";
    const char *scheme = g_uri_get_scheme(uri), *host = g_uri_get_host(uri);
    std::string origin = std::string(scheme ? scheme : "") + "://" + (host ? host : "") + ":" +
                         std::to_string(g_uri_get_port(uri));
    g_uri_unref(uri);
    return origin;
}

/* Only the page's own frames get the page objects: a frame from another
   origin (an embedded page of a third party) could otherwise read and
   write the application's named dictionaries and send out of the box. */
bool trusted(WebKitWebPage *page, WebKitFrame *frame)
{
    if (webkit_frame_is_main_frame(frame))
        return true;
    const std::string own = origin_of(webkit_web_page_get_uri(page));
    return !own.empty() && origin_of(webkit_frame_get_uri(frame)) == own;
}

void window_object_cleared(WebKitScriptWorld *world, WebKitWebPage *page, WebKitFrame *frame, gpointer)
{
    if (world != webkit_script_world_get_default() || !trusted(page, frame))
        return;
    JSCContext *context = webkit_frame_get_js_context_for_script_world(frame, world);
    PageLink link;
    link.send = [page](const std::string &name, ValueList arguments) { send_to_view(page, name, std::move(arguments)); };
    link.main_frame = webkit_frame_is_main_frame(frame);
    bindings_of(page)->context_created(webkit_frame_get_id(frame), context, link);
    g_object_unref(context);
}

gboolean message_received(WebKitWebPage *page, WebKitUserMessage *message, gpointer)
{
    const Value arguments = vyl::web::value_from_message(webkit_user_message_get_parameters(message));
    static const ValueList none;
    bindings_of(page)->message_received(webkit_user_message_get_name(message),
                                        arguments.type() == Value::Type::list ? arguments.as_list() : none);
    return TRUE;
}

void page_created(WebKitWebExtension *, WebKitWebPage *page, gpointer)
{
    g_signal_connect(page, "user-message-received", G_CALLBACK(message_received), nullptr);
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension *extension)
{
    g_signal_connect(extension, "page-created", G_CALLBACK(page_created), nullptr);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(window_object_cleared),
                     nullptr);
}
