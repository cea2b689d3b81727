/*
 * The web engine's start-up and shutdown: whether it can run here (tried
 * once), the one web context with its data and cache folders, proxy and
 * inspector port, the two schemes of the system's own pages, and GLib's
 * main context on the toolkit's message loop.
 */
#include "vyl/internal/web_engine.h"

#include "browser_client.h"
#include "engine_context.h"
#include "glib_pump.h"
#include "vyl/internal/jfont_juce.h"
#include "vyl/post.h"

#include <gtk/gtk.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace vyl::web {

namespace {

struct EngineState {
    bool permitted = false;
    bool checked = false;
    std::string reason; // why unavailable; empty when available
    int starts = 0;
    int port = 0;
    WebKitWebContext *context = nullptr;
    std::map<int, EngineCloser> closers;
    int next_closer = 1;
};

EngineState &state()
{
    static EngineState s;
    return s;
}

std::string extension_folder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
        .getParentDirectory()
        .getSiblingFile("lib/vyl/webextension")
        .getFullPathName()
        .toStdString();
}

std::string find_unavailable_reason()
{
    if (!state().permitted)
        return "headless run";
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "no X11 display";
    const std::string extension = extension_folder() + "/libvylwebextension.so";
    if (!std::filesystem::exists(extension))
        return "the page extension " + extension + " is missing";
    gdk_set_allowed_backends("x11");
    vyl::graphics::share_fontconfig(); // GTK's fonts keep fontconfig's caches to the end
    if (!gtk_init_check(nullptr, nullptr))
        return "no X11 display";
    return std::string();
}

std::string cache_folder()
{
    const char *cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/')
        return std::string(cache) + "/vyl/web";
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.cache/vyl/web";
}

// A page's request of one of the system's own addresses (an image, a
// frame) is a message to its view's owner; the answer is empty.
void answer_own_scheme(WebKitURISchemeRequest *request, gpointer)
{
    if (vyl::web::BrowserClient *client = vyl::web::BrowserClient::of(webkit_uri_scheme_request_get_web_view(request)))
        client->DispatchOwnUrl(webkit_uri_scheme_request_get_uri(request));
    GInputStream *empty = g_memory_input_stream_new();
    webkit_uri_scheme_request_finish(request, empty, 0, "text/plain");
    g_object_unref(empty);
}

bool is_proxy_uri(const std::string &address)
{
    GUri *uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    const bool good = uri && g_uri_get_host(uri) && *g_uri_get_host(uri);
    if (uri)
        g_uri_unref(uri);
    return good;
}

void set_proxy(WebKitWebsiteDataManager *data)
{
    const std::string address = web_engine_proxy_address();
    if (address.empty())
        return;
    if (!is_proxy_uri(address)) {
        error("jweb: proxy address '%s' in proxyurl.pref is not a URI", address.c_str());
        return;
    }
    WebKitNetworkProxySettings *proxy = webkit_network_proxy_settings_new(address.c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
    webkit_network_proxy_settings_free(proxy);
}

WebKitWebContext *make_context()
{
    if (state().port != 0) {
        // The inspector server listens where the engine reads it from, and
        // only on this machine.
        const std::string where = "127.0.0.1:" + std::to_string(state().port);
        setenv("WEBKIT_INSPECTOR_SERVER", where.c_str(), 1);
    }
    const std::string settings = vyl_cef_getsettingspath();
    const std::string cache = cache_folder();
    WebKitWebsiteDataManager *data = webkit_website_data_manager_new(
        "base-data-directory", settings.empty() ? nullptr : settings.c_str(), "base-cache-directory", cache.c_str(),
        nullptr);
    set_proxy(data);
    WebKitWebContext *context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_web_extensions_directory(context, extension_folder().c_str());
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    for (const char *scheme : {"vyl", "vylmessage"})
        webkit_web_context_register_uri_scheme(context, scheme, answer_own_scheme, nullptr, nullptr);
    return context;
}

void end_engine()
{
    EngineState &s = state();
    // Each browser still open closes first: its views keep the context.
    while (!s.closers.empty()) {
        auto first = s.closers.begin();
        EngineCloser closer = std::move(first->second);
        s.closers.erase(first);
        closer();
    }
    g_object_unref(s.context);
    s.context = nullptr;
    glib_pump_run(); // what the closing left to do runs now
    glib_pump_stop();
    s.starts = 0;
}

} // namespace

WebKitWebContext *engine_context()
{
    return state().context;
}

int engine_add_closer(EngineCloser closer)
{
    const int id = state().next_closer++;
    state().closers[id] = std::move(closer);
    return id;
}

void engine_remove_closer(int id)
{
    state().closers.erase(id);
}

} // namespace vyl::web

using namespace vyl::web;

void web_engine_permit(bool permitted)
{
    state().permitted = permitted;
}

bool vyl_cef_isavailable()
{
    EngineState &s = state();
    if (!s.checked) {
        s.checked = true;
        s.reason = find_unavailable_reason();
    }
    return s.reason.empty();
}

std::string web_engine_unavailable_reason()
{
    vyl_cef_isavailable();
    return state().reason;
}

int vyl_cef_startup()
{
    if (!vyl_cef_isavailable())
        return -1;
    EngineState &s = state();
    if (s.starts++ != 0)
        return 0;
    glib_pump_start();
    s.context = make_context();
    return 0;
}

int vyl_cef_shutdown(char force)
{
    EngineState &s = state();
    // Never tried, the engine never ran: ending it opens no display.
    if (!s.checked)
        return s.permitted ? 0 : -1;
    if (!vyl_cef_isavailable())
        return -1;
    if (s.starts == 0)
        return 0;
    if (!force && --s.starts != 0)
        return 0;
    end_engine();
    return 0;
}

void cweb_setremotedebuggingport(int port)
{
    state().port = port;
}

int cweb_getremotedebuggingport()
{
    return state().port;
}
